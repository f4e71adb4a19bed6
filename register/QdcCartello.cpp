/*
 * Prints the warning sign for a planned treatment. StampaCartello asks for the date to show, reads
 * the products planned for the model and day, finds their longest re-entry time, and condenses it
 * all into one row of FITO_APPO, which the report then reads. That row must be committed before
 * the report's query is opened. StampaCartelloRigaCorrente only supplies model and date from the
 * current row of the planned list.
 */
#include "QdcCartello.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "FitoAppoRows.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Messages.h"
#include "Report.h"
#include "RowTable.h"

using plat::DbError;
using plat::DbQuery;

QString CartelloNome(const QString& descrizione, const QString& bio, const QString& sqnpi) {
  // A flag counts only as the exact text TRUE. A single label also needs the other flag to be
  // empty, so TRUE with FALSE prints the bare name.
  const bool b = bio == "TRUE", s = sqnpi == "TRUE";
  if (b && s) return descrizione + " *** BIO - SQNPI *** ";
  if (b && sqnpi.isEmpty()) return descrizione + " *** BIO *** ";
  if (bio.isEmpty() && s) return descrizione + " *** SQNPI *** ";
  return descrizione;
}

QString CartelloRighe(const QStringList& voci) {
  // Joining first lets commas inside an item and between items be treated alike: "Rame, zolfo" and
  // "Olio" give three lines, the second keeping its leading blank.
  QString t = voci.join(",");
  t.remove('"');
  return t.replace(",", "\r\n");
}

QDate CartelloRientro(const QDate& trattamento, double giorniRientro) {
  // Half a day or more counts as a full one: 0.25 days keeps the treatment day, 1.5 adds two.
  return trattamento.addDays(qRound64(giorniRientro));
}

QString CartelloSQL() { return "SELECT a.* FROM FITO_APPO a WHERE a.ACCOUNT = :ACCOUNT"; }

bool StampaCartello(const QVariant& modello, const QDate& data, const std::function<void(plat::Report&)>& stampa) {
  QString risposta = data.isValid() ? data.toString("dd/MM/yyyy") : QString();
  // Cancelling does not stop the print. It counts as an empty entry and leads to the question
  // about a sign without date, where anything but Yes ends it.
  if (!plat::InputQuery("DATA PREVISTA TRATTAMENTO",
                        "Digitare la DATA di ESECUZIONE del TRATTAMENTO (Opzionale)\r\nEs. 01/08/2021\r\n", risposta))
    risposta.clear();
  risposta = risposta.trimmed();
  QDate dataTrattamento;
  if (risposta.isEmpty()) {
    if (plat::MessageDlg("Vuoi Creare un Cartello SENZA DATA?", plat::MsgType::Confirmation, plat::mbYesNo) !=
        plat::mbYes)
      return false;
  } else {
    dataTrattamento = QDate::fromString(risposta, "dd/MM/yyyy");
    if (!dataTrattamento.isValid()) {
      plat::ShowMessage("Data NON VALIDA " + risposta);
      return false;
    }
  }
  return GuardOr(false, [&] {
    QStringList nreg, nomi, principi;
    QVariant primo;
    QVariantList numeri;
    {
      DbQuery q;
      // The search uses the planned date passed in; the typed one only appears on the sign.
      accsql::Prepare(
          q,
          "SELECT fi.NUMERO_REGISTRAZIONE, a.FITOFARMACO, fi.PRINCIPIO_ATTIVO, fi.DESCRIZIONE, fi.BIO_CONSENTITO,"
          " fi.SQNPI_CONSENTITO FROM TRATTAMENTI_PROG a JOIN FITOFARMACI fi ON fi.ID = a.FITOFARMACO"
          " AND fi.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_TRATTAMENTO = :MODELLO AND a.DATA = :DATA"
          " ORDER BY a.ID",
          {{"MODELLO", modello}, {"DATA", data}});
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) {
        if (primo.isNull()) primo = q.FieldByName("FITOFARMACO").value();
        nreg << q.FieldByName("NUMERO_REGISTRAZIONE").asString();
        // nreg gets an entry for every row, even without a number, and so tells whether products
        // were found. numeri keeps only real numbers for the IN list.
        if (!q.FieldByName("NUMERO_REGISTRAZIONE").isNull()) numeri << q.FieldByName("NUMERO_REGISTRAZIONE").value();
        nomi << CartelloNome(q.FieldByName("DESCRIZIONE").asString(), q.FieldByName("BIO_CONSENTITO").asString(),
                             q.FieldByName("SQNPI_CONSENTITO").asString());
        principi << q.FieldByName("PRINCIPIO_ATTIVO").asString();
      }
    }
    // The longest re-entry time over every crop's rules of the products.
    double rientro = 0;
    // An empty list would produce "IN ()", which is not valid SQL; the re-entry time then stays 0.
    if (!numeri.isEmpty()) {
      DbQuery r;
      QStringList segnaposti;
      QVariantMap valori;
      for (int i = 0; i < numeri.size(); ++i) {
        // One named parameter per number: three products give ":N0, :N1, :N2", each with its value
        // under the same name.
        segnaposti << ":N" + QString::number(i);
        valori.insert("N" + QString::number(i), numeri[i]);
      }
      accsql::Prepare(r,
                      "SELECT MAX(TEMPO_DI_RIENTRO) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG IN (" +
                          segnaposti.join(", ") + ")",
                      valori);
      r.Open();
      // MAX over no matching rows still returns one row, holding NULL.
      rientro = r.Fields(0).isNull() ? 0 : r.Fields(0).asFloat();
    }
    {
      AtomicWork work;
      // The old rows go even when no product was found, and the commit below covers that case too.
      fitoapporows::Clear();
      if (!nreg.isEmpty()) {
        const bool conData = dataTrattamento.isValid();
        // The columns are borrowed, so their names do not tell what they hold. With 01/08/2021 and
        // 2 days, CERTIFICAZIONE gets the typed date, GG_LAVORO 2, QTA_TOT 48 hours and
        // AZIENDA_NOMI 03.08.2021. Without a date the last three are null.
        fitoapporows::Insert(
            {{"FITOFARMACO", primo},
             {"DATA", QDate::currentDate()},
             {"CERTIFICAZIONE", conData ? risposta : QString()},
             {"APPEZZA_NOMI", rowtable::Fitted({}, "FITO_APPO", "APPEZZA_NOMI", CartelloRighe(nomi))},
             {"NOTE", rowtable::Fitted({}, "FITO_APPO", "NOTE", CartelloRighe(principi))},
             {"GG_LAVORO", conData ? QVariant(rientro) : QVariant()},
             {"QTA_TOT", conData ? QVariant(rientro * 24) : QVariant()},
             {"AZIENDA_NOMI",
              conData ? QVariant(CartelloRientro(dataTrattamento, rientro).toString("dd.MM.yyyy")) : QVariant()}});
      }
      work.commit();
    }
    if (nreg.isEmpty()) {
      plat::ShowMessage("Nessun recor trovato");
      return false;
    }
    DbQuery& SQLFitoAppo = MDBReport->Q("SQLFitoAppo");
    // Closed and opened again so that the report sees the row just committed.
    SQLFitoAppo.Close();
    accsql::Prepare(SQLFitoAppo, CartelloSQL());
    SQLFitoAppo.Open();
    if (!MDBReport->LoadTemplate("ppFitoAppo", "CartelloFito.rtm")) return false;
    plat::Report& ppFitoAppo = MDBReport->report("ppFitoAppo");
    if (stampa)
      stampa(ppFitoAppo);
    else
      ppFitoAppo.Preview();
    return true;
  });
}

bool StampaCartelloRigaCorrente(const std::function<void(plat::Report&)>& stampa) {
  if (!MDBData || !MDBData->hasQuery("SQLTrattamenti_Program")) return false;
  DbQuery& tp = MDBData->Q("SQLTrattamenti_Program");
  // A closed or empty list has no current row to take model and date from.
  if (!tp.Active() || tp.IsEmpty()) return false;
  return StampaCartello(tp.FieldByName("TIPO_TRATTAMENTO").value(), tp.FieldByName("DATA").asDate(), stampa);
}

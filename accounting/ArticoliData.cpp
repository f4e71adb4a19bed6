#include "ArticoliData.h"

#include "AccountSql.h"
#include "ArticoliRules.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DocumentRows.h"
#include "Messages.h"
#include "VCLEdit.h"

using plat::DbQuery;

namespace conta {

namespace {
QVariant NullIfEmpty(const QString& s) {
  const QString t = s.trimmed();
  return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}
QVariant Flag(bool on) { return on ? QVariant("TRUE") : QVariant(QMetaType::fromType<QString>()); }

int FindArticolo(const QString& field, const QString& value) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT FIRST 1 ID FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND " + field + " = :V ORDER BY ID",
                  {{"V", value}});
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).asInteger();
}
}  // namespace

int SalvaArticolo(const ArticoloDati& a) {
  AtomicWork work;
  // The whole account is searched, not just the rows a filter shows, so a code
  // is never entered twice.
  int id = FindArticolo("CODICE", a.codice.trimmed());
  if (id == 0) id = FindArticolo("DESCRIZIONE", a.descrizione.trimmed());
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  if (id == 0) {
    q.setSQL("SELECT GEN_ID(GEN_ARTICOLI_ID, 1) FROM RDB$DATABASE");
    q.Open();
    id = q.Fields(0).asInteger();
    q.Close();
    // Identifiers up to 999 belong to the system; the insert trigger moves the
    // generator past an explicit larger one.
    if (id <= 999) id = 1000;
    accsql::Prepare(
        q,
        "INSERT INTO ARTICOLI (ID, ACCOUNT, CODICE, DESCRIZIONE, NOTE, PREZZO, COSTO, GIACENZA_INIZIALE, UM,"
        " ALIQUOTA_IVA, CATEGORIA, ABILITA_MAGAZZINO, VEDI_SU_APP, ABILITA_ATR) VALUES (:ID, :ACCOUNT, :CODICE,"
        " :DESCRIZIONE, :NOTE, :PREZZO, :COSTO, :GIAC, :UM, :IVA, :CATEGORIA, :MAG, :APP, :ATR)");
  } else {
    accsql::Prepare(
        q,
        "UPDATE ARTICOLI SET CODICE = :CODICE, DESCRIZIONE = :DESCRIZIONE, NOTE = :NOTE, PREZZO = :PREZZO,"
        " COSTO = :COSTO, GIACENZA_INIZIALE = :GIAC, UM = :UM, ALIQUOTA_IVA = :IVA, CATEGORIA = :CATEGORIA,"
        " ABILITA_MAGAZZINO = :MAG, VEDI_SU_APP = :APP, ABILITA_ATR = :ATR WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  }
  q.ParamByName("ID").setAsInteger(id);
  q.ParamByName("CODICE").setAsString(a.codice.trimmed());
  q.ParamByName("DESCRIZIONE").setAsString(a.descrizione.trimmed());
  q.ParamByName("NOTE").setValue(NullIfEmpty(a.note));
  q.ParamByName("PREZZO").setAsFloat(a.prezzo);
  q.ParamByName("COSTO").setAsFloat(a.costo);
  q.ParamByName("GIAC").setAsFloat(a.giacenzaIniziale);
  q.ParamByName("UM").setAsString(a.um);
  bool ok = false;
  const double iva = a.iva.trimmed().toDouble(&ok);
  q.ParamByName("IVA").setValue(ok ? QVariant(iva) : QVariant(QMetaType::fromType<double>()));
  q.ParamByName("CATEGORIA").setValue(NullIfEmpty(a.categoria));
  q.ParamByName("MAG").setValue(Flag(a.magazzino));
  q.ParamByName("APP").setValue(Flag(a.app));
  q.ParamByName("ATR").setValue(Flag(a.atr));
  q.ExecSQL();
  work.commit();
  return id;
}

void AllineaCaricoScarico(int articolo, bool movimenta) {
  AtomicWork work;
  std::vector<docrows::DocumentRow> changed;
  for (docrows::DocumentRow& r : docrows::ReadArticleRows(articolo)) {
    const QString azione = AzioneAllineata(r.tipoDoc, movimenta, r.azione);
    if (azione == r.azione) continue;
    r.azione = azione;
    changed.push_back(std::move(r));
  }
  docrows::Write(changed);
  work.commit();
}

bool ArticoloCancellabile(int articolo) {
  if (idBusyFitoFertiArt(QString::number(articolo), "ARTICOLO", true)) return false;
  if (articolo < 999) {
    plat::ShowMessage("Record non Modificabile");
    return false;
  }
  return true;
}

}  // namespace conta

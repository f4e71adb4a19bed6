/*
 * Holds the estate's rules apart from its window: what must be filled in, how labels follow the
 * kind of possession, and how amounts are spread over the plots. A split turns the cultivated
 * areas into percentages, the percentages into shares, and writes the shares to the plots in one
 * AtomicWork; a clear empties the same columns. The calculations work on plain values, while the
 * other functions read and write through the shared connection in MDBData.
 */
#include "PodereRules.h"

#include <QStringList>
#include <cmath>

#include "AccountSql.h"
#include "AlertRows.h"
#include "AppezzamentoRows.h"
#include "Alerts.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// The product as a 15-digit decimal, then to a whole unit, a half to even.
double roundShare(double v) {
  // Removes binary noise before rounding: 2.5000000000000004 becomes 2.5 and then 2, where
  // rounding it directly would give 3. 3.5 gives 4.
  const double d = QString::number(v, 'g', 15).toDouble();
  return std::nearbyint(d);
}

// IMPORTO_A_PAGARE is divided apart from these. The loop in SplitPodereOmogeneo counts to 5, so a
// name added here needs that bound changed too.
const char* kBlock[] = {"COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO", "AMMORTAMENTO_ANNO",
                        "PREZZO_VENDITA"};

}  // namespace

// Returns nothing when the areas do not add up to more than 0, as with an empty list. Percentages
// are cut, not rounded, to four decimals: for areas 1, 1, 1 each is 100000000 / 300 = 333333,
// hence 33.3333.
std::optional<QList<double>> SplitPercentages(const QList<double>& areas) {
  double sum = 0;
  for (double a : areas) sum += a;
  if (!(sum > 0)) return std::nullopt;
  QList<double> out;
  for (double a : areas) {
    // Cultivated areas carry two decimals: work in hundredths so the truncation is exact.
    const qint64 num = qRound64(a * 100) * 100 * 10000;
    const qint64 den = qRound64(sum * 100);
    out << double(num / den) / 10000.0;
  }
  return out;
}

// All but the last share are whole units; the last takes what is left, so cut percentages and
// cents are not lost. 100.55 over three times 33.3333 gives 34, 34 and 32.55.
QList<double> SplitShares(double total, const QList<double>& percentages) {
  QList<double> out;
  double given = 0;
  for (int i = 0; i < percentages.size(); ++i) {
    if (i == percentages.size() - 1) {
      out << std::round((total - given) * 10000) / 10000;
    } else {
      const double s = roundShare(total * percentages[i] / 100.0);
      given += s;
      out << s;
    }
  }
  return out;
}

// An amount of 0 counts as given, since only its presence is tested.
QString RentMissing(const RentTerms& t) {
  if (t.tipoPossesso.trimmed() != "AFFITTO") return {};
  QString lines;
  if (!t.importo) lines += "- € Affitto\r\n";
  if (!t.primoPagamento.isValid()) lines += "- Data del Primo Pagamento\r\n";
  if (!t.scadenza.isValid()) lines += "- Data Scadenza Contratto\r\n";
  if (t.periodicita.trimmed().isEmpty()) lines += "- Periodicità Pagamento\r\n";
  return lines;
}

QString PodereMissing(const EstateRecord& r) {
  QString lines;
  if (r.nome.trimmed().isEmpty()) lines += "- Descrizione\r\n";
  if (r.codice.trimmed().isEmpty()) lines += "- Codice\r\n";
  if (r.luogo <= 0) lines += "- Località\r\n";
  if (r.azienda <= 0) lines += "- Azienda\r\n";
  if (r.account.trimmed().isEmpty()) lines += "- Account\r\n";
  if (r.codNazComune.trimmed().isEmpty()) lines += "- Comune\r\n";
  return lines;
}

// Whatever is not PROPRIETA, blank and MISTO included, gets the rent wording without purchase
// costs.
PossessionLabels LabelsForPossession(const QString& tipoPossesso) {
  if (tipoPossesso.trimmed() == "PROPRIETA") return {"Rata €", "Venditore", "Scadenza Mutuo", true};
  return {"Affitto €", "Proprietario", "Scadenza Affitto", false};
}

// Lists the estate's plots, one numbered line each, such as "1 NORD". An empty text means no
// plots, and ClearPodereOmogeneo relies on that.
QString getNomiPoderi(int podere) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT NOME FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND PODERE = :PODERE ORDER BY NOME");
  q.ParamByName("PODERE").setAsInteger(podere);
  q.Open();
  QString out;
  int n = 0;
  for (q.First(); !q.Eof(); q.Next()) out += QString::number(++n) + " " + q.FieldByName("NOME").asString() + "\r\n";
  return out;
}

// Returns an empty text when the estate or its plots are not found, and throws DbError when the
// total cultivated area is 0, before any plot is written.
QString SplitPodereOmogeneo(const QString& podere) {
  const int id = podere.trimmed().toInt();
  // The block is read from the database: a pending change of the estate goes there first.
  DbQuery& shared = MDBData->Q("SQLPodere");
  if (shared.modified() && shared.FieldByName("ID").asInteger() == id) shared.Post();
  DbQuery est(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(est, "SELECT * FROM PODERE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  est.ParamByName("ID").setAsInteger(id);
  est.Open();
  DbQuery plots(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(plots,
      "SELECT ID, NOME, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND PODERE = :PODERE");
  plots.ParamByName("PODERE").setAsInteger(id);
  plots.Open();
  if (est.IsEmpty() || plots.IsEmpty()) return {};

  QList<int> ids;
  QStringList names;
  QList<double> areas;
  for (plots.First(); !plots.Eof(); plots.Next()) {
    ids << plots.FieldByName("ID").asInteger();
    names << plots.FieldByName("NOME").asString();
    areas << plots.FieldByName("SUPERFICIE_VITATA").asFloat();
  }
  const auto perc = SplitPercentages(areas);
  if (!perc)
    throw DbError("La superficie coltivata degli appezzamenti del podere è 0: "
                  "impossibile distribuire gli importi");

  auto shares = [&](const char* field) -> QList<QVariant> {
    QList<QVariant> out;
    // An amount that is null on the estate becomes null on each plot, not 0.
    const plat::DbField f = est.FieldByName(field);
    for (double s : SplitShares(f.asFloat(), *perc)) out << (f.isNull() ? QVariant() : QVariant(s));
    return out;
  };
  const QList<QVariant> importo = shares("IMPORTO_A_PAGARE");
  QList<QList<QVariant>> block;
  for (const char* f : kBlock) block << shares(f);

  QString result = "Appezzamenti Modificati:\r\n\r\n";
  // Opened after all reading and calculation, and committed once after the last plot.
  AtomicWork work;
  for (int i = 0; i < ids.size(); ++i) {
    QVariantMap cols{{"PODERE_OMOGENEO", "TRUE"}, {"IMPORTO_A_PAGARE", importo[i]}};
    for (const char* f : {"TIPO_POSSESSO", "FORNITORE", "DATA_PRIMO_PAG", "PERIODICITA_PAGAMENTO",
                          "DATA_SCAD_CONTR_MUTUO", "DATA_VENDITA"})
      cols.insert(f, est.FieldByName(f).value());
    for (int k = 0; k < 5; ++k) cols.insert(kBlock[k], block[k][i]);
    appezzamentorows::SetOnPlot(ids[i], cols);
    result += QString::number(i + 1) + " " + names[i] + "\r\n";
  }
  work.commit();
  // An open plots query would otherwise keep showing the old amounts.
  if (MDBData->Q("SQLAppezzamento").Active()) MDBData->Q("SQLAppezzamento").Refresh();
  return result;
}

// Empties the twelve columns a split fills. Database errors are shown here and end in an empty
// text, whereas SplitPodereOmogeneo lets them reach its caller.
QString ClearPodereOmogeneo(const QString& podere) {
  const int id = podere.trimmed().toInt();
  try {
    const QString names = getNomiPoderi(id);
    if (names.isEmpty()) return {};
    AtomicWork work;
    QVariantMap cols{{"PODERE_OMOGENEO", "FALSE"}};
    for (const char* f : {"TIPO_POSSESSO", "IMPORTO_A_PAGARE", "FORNITORE", "DATA_PRIMO_PAG", "PERIODICITA_PAGAMENTO",
                          "DATA_SCAD_CONTR_MUTUO", "COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO",
                          "DATA_VENDITA", "AMMORTAMENTO_ANNO", "PREZZO_VENDITA"})
      cols.insert(f, QVariant());
    appezzamentorows::SetOnEstate(id, cols);
    work.commit();
    return "Appezzamenti Modificati:\r\n\r\n" + names;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore Clear Podere: " + e.text());
    return {};
  }
}

// If the first call answers false, the alert rows stay.
bool EliminaAlertScadenza(const QString& table, int id, int tipoAlert) {
  if (!eliminaDocumentoeAlertdtpDATA(table, QString::number(id), tipoAlert, nullptr)) return false;
  alertrows::RemoveOfType(table, id, tipoAlert);
  return true;
}

// PROPRIETA and AFFITTO are also compared literally in LabelsForPossession and RentMissing, so a
// change of spelling must be made there too.
const QStringList& PossessiTerreno() {
  static const QStringList items = {"PROPRIETA", "COMODATO", "AFFITTO", "MISTO"};
  return items;
}

const QStringList& PeriodicitaPagamento() {
  static const QStringList items = {"MENSILE ", "ANNUALE"};
  return items;
}

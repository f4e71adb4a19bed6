/*
 * Reads planned treatments and the tables around them: choices for the filters, usage counts,
 * farms and plots, and the rows of a simulation. Each statement is limited to the current account
 * through :ACCOUNT, which these functions leave to accsql to bind. FattorieSimulazione and
 * ProdottiGrafico combine the smaller reads with area and stock figures, and ScriviGrafico hands
 * finished bars to the chart table. Nothing is kept between calls, so every call reads the data as
 * it stands.
 */
#include "QdcProgData.h"

#include <QDateTime>

#include "ChartRows.h"
#include "DbQuery.h"
#include "Giacenza.h"
#include "LandSums.h"
#include "VCLFill.h"

namespace qdcprog {

namespace {

// Distinct non-empty texts of the first column, in the statement's order.
QStringList valori(const QString& sql) {
  // The check in code comes on top of the DISTINCT: it drops empty texts and values that differ in
  // the database but read the same as text.
  plat::DbQuery q;
  accsql::Prepare(q, sql);
  q.Open();
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    const QString v = q.Fields(0).asString();
    if (!v.isEmpty() && !out.contains(v)) out << v;
  }
  return out;
}

// "0012-NAME" items of the rows' first two columns.
QStringList voci(accsql::Statement& q) {
  // Uses up the statement's rows, so the caller must have run it and cannot read them again
  // afterwards.
  QStringList out;
  while (q.next()) out << IdCode(q.value(0)) + "-" + q.value(1).toString();
  return out;
}

// " AND col IN (:p0, ...)" with the values bound; nothing matches an empty list.
QString inBind(const QString& col, const QList<int>& ids, const QString& pfx, QVariantMap& params) {
  // For column ID, ids 4 and 9 and prefix PO this returns " AND ID IN (:PO0, :PO1)" and adds PO0 =
  // 4 and PO1 = 9 to params. The text opens with AND, so it must follow an existing condition. The
  // prefix must not produce a name already in params, since insert would overwrite that value.
  if (ids.isEmpty()) return " AND FALSE";
  QStringList marks;
  for (int i = 0; i < ids.size(); ++i) {
    const QString name = pfx + QString::number(i);
    marks << ":" + name;
    params.insert(name, ids[i]);
  }
  return " AND " + col + " IN (" + marks.join(", ") + ")";
}

// The condition on LUOGO for the places; none for no place.
QString neiLuoghi(const QList<int>& luoghi, QVariantMap& p) {
  // The empty list is caught before inBind, which would turn it into a condition that matches
  // nothing; here no places means no restriction.
  return luoghi.isEmpty() ? QString() : inBind("LUOGO", luoghi, "LU", p);
}

}  // namespace

QStringList Mesi() { return valori("SELECT DISTINCT MESE FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT"); }

QStringList Anni() {
  return valori(
      "SELECT DISTINCT EXTRACT(YEAR FROM DATA) FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND DATA IS NOT NULL"
      " ORDER BY 1");
}

// Crops with the same name stay separate entries, told apart by their code and kept in a fixed
// order by the ID.
QStringList Colture() {
  accsql::Statement q("SELECT tc.ID, tc.NOME FROM TIPO_COLTURA tc WHERE tc.ACCOUNT = :ACCOUNT AND tc.ID IN"
                      " (SELECT TIPO_COLTURA FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT) ORDER BY tc.NOME, tc.ID");
  q.run();
  return voci(q);
}

// Lists the adversities found both in the plan and among the account's products; one written in
// the plan alone does not appear.
QStringList Avversita() {
  return valori("SELECT DISTINCT f.AVVERSITA FROM FITOFARMACI f WHERE f.ACCOUNT = :ACCOUNT AND"
                " f.AVVERSITA IN (SELECT p.AVVERSITA FROM TRATTAMENTI_PROG p WHERE p.ACCOUNT ="
                " :ACCOUNT) ORDER BY 1");
}

// The plan holds the product's ID, not its active substance, so the substance is reached through
// FITOFARMACI.
QStringList Principi() {
  return valori("SELECT DISTINCT f.PRINCIPIO_ATTIVO FROM FITOFARMACI f WHERE f.ACCOUNT = :ACCOUNT"
                " AND f.ID IN (SELECT p.FITOFARMACO FROM TRATTAMENTI_PROG p WHERE p.ACCOUNT ="
                " :ACCOUNT) ORDER BY 1");
}

int EventiDelProgrammato(int trattamentoProgrammato) {
  return accsql::Scalar("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND TRATTAMENTO_PROGRAMMATO = :TP",
                        {{"TP", trattamentoProgrammato}})
      .toInt();
}

int ProgrammatiDelModello(int modello) {
  return accsql::Scalar("SELECT COUNT(ID) FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND TIPO_TRATTAMENTO = :MOD",
                        {{"MOD", modello}})
      .toInt();
}

// Quotes are removed wherever they stand and blanks at both ends, so a stored "12" comes back as
// plain 12. The result is still one text, not a list of numbers.
QString LuoghiModello(int modello) {
  return accsql::Scalar("SELECT LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"ID", modello}})
      .toString()
      .remove('"')
      .trimmed();
}

// The places are tested inside the subquery, so a farm with several matching PODERE rows is listed
// once. Even with no places given, a farm without any PODERE row is left out.
QStringList AziendeDeiLuoghi(const QList<int>& luoghi) {
  QVariantMap p;
  const QString cond = neiLuoghi(luoghi, p);
  accsql::Statement az("SELECT a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT AND a.ID IN"
                       " (SELECT AZIENDA FROM PODERE WHERE ACCOUNT = :ACCOUNT" + cond +
                       ") ORDER BY a.NOME_BREVE, a.ID");
  az.run(p);
  return voci(az);
}

QStringList PoderiDeiLuoghi(const QList<int>& luoghi) {
  QVariantMap p;
  const QString cond = neiLuoghi(luoghi, p);
  accsql::Statement po("SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT" + cond + " ORDER BY NOME, ID");
  po.run(p);
  return voci(po);
}

QList<Appezzamento> AppezzamentiDeiLuoghi(const QList<int>& luoghi) {
  QVariantMap p;
  const QString cond = neiLuoghi(luoghi, p);
  accsql::Statement a("SELECT ID, NOME, SUPERFICIE_BUFFER FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT" + cond +
                      " ORDER BY NOME, ID");
  a.run(p);
  // The third member is true for a buffer surface above zero; a NULL surface converts to 0 and
  // gives false.
  QList<Appezzamento> out;
  while (a.next()) out.append({a.value(0), a.value(1).toString(), a.value(2).toDouble() > 0});
  return out;
}

// Unsold sprayers with equal description and water volume become one entry under the lowest ID:
// two alike with IDs 5 and 9 are offered once, as 5.
QList<Atomizzatore> Atomizzatori() {
  accsql::Statement q("SELECT MIN(ID), DESCRIZIONE, VOLUME_ACQUA_LT_HA FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"
                      " AND TIPO_ATTREZZATURA = 'ATOMIZZATORE' AND DATA_VENDITA IS NULL"
                      " GROUP BY DESCRIZIONE, VOLUME_ACQUA_LT_HA ORDER BY DESCRIZIONE");
  q.run();
  QList<Atomizzatore> out;
  while (q.next()) out.append({q.value(0), q.value(1).toString(), q.value(2).toDouble()});
  return out;
}

// The join repeats a PODERE row for each of its plots with the crop, so the count needs DISTINCT:
// one with three such plots counts as 1.
int PoderiConColtura(int azienda, const QVariant& coltura) {
  return accsql::Scalar("SELECT COUNT(DISTINCT a.ID) FROM PODERE a JOIN APPEZZAMENTO b ON b.PODERE = a.ID AND"
                        " b.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT AND a.AZIENDA = :AZ AND b.TIPO_COLTURA = :TC",
                        {{"AZ", azienda}, {"TC", coltura}})
      .toInt();
}

int AppezzamentiConColtura(int azienda, const QVariant& coltura) {
  return accsql::Scalar("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ AND"
                        " TIPO_COLTURA = :TC",
                        {{"AZ", azienda}, {"TC", coltura}})
      .toInt();
}

// An empty choice returns nothing, unlike the place lists above, where empty means all. The farm
// condition also lets a caller pass one list covering several farms and get back just this farm's
// part.
QList<std::pair<int, QString>> PoderiScelti(int azienda, const QList<int>& poderi) {
  QVariantMap pp{{"AZ", azienda}};
  const QString in = inBind("ID", poderi, "PO", pp);
  accsql::Statement q("SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ" + in + " ORDER BY ID");
  q.run(pp);
  QList<std::pair<int, QString>> out;
  while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString()});
  return out;
}

QList<AppezzamentoScelto> AppezzamentiScelti(int azienda, const QList<int>& appezzamenti) {
  QVariantMap pa{{"AZ", azienda}};
  const QString in = inBind("ID", appezzamenti, "AP", pa);
  accsql::Statement q("SELECT ID, NOME, LUOGO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ" + in +
                      " ORDER BY ID");
  q.run(pa);
  QList<AppezzamentoScelto> out;
  while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2)});
  // The place stays a QVariant so that a NULL can still be told from place 0.
  return out;
}

// Returns the model's planned rows for one crop, ordered by product and then date so that rows of
// the same product stand together. The left joins keep a row whether it names a plant protection
// product or a fertiliser.
std::vector<accsql::Row> RigheSimulazione(const QVariant& coltura, int modello, SimPeriodo periodo, const QDate& data) {
  QString periodoSql;
  QVariantMap pr{{"TC", coltura}, {"MOD", modello}};
  // With 15 May 2024, Giorno takes that day alone, Mese takes May of any year, and Anno takes the
  // whole of 2024.
  switch (periodo) {
    case SimPeriodo::Giorno:
      periodoSql = " AND p.DATA = :D";
      pr.insert("D", data);
      break;
    case SimPeriodo::Mese:
      periodoSql = " AND EXTRACT(MONTH FROM p.DATA) = :M";
      pr.insert("M", data.month());
      break;
    case SimPeriodo::Anno:
      periodoSql = " AND EXTRACT(YEAR FROM p.DATA) = :Y";
      pr.insert("Y", data.year());
      break;
  }
  // The dose for the crop is a subquery with FIRST 1, taking the lowest ID, because a join to
  // FITO_COLTURA would repeat the planned row for each matching registration, and its quantity
  // with it.
  return accsql::Rows(
      "SELECT p.DATA, p.FITOFARMACO, p.FERTILIZZANTE, p.AVVERSITA, p.QTA_HA, p.PERC_FITO_EROGATA,"
      " f.DESCRIZIONE AS F_DESC, f.UM_FITO AS F_UM, f.COSTO AS F_COSTO,"
      " fe.DESCRIZIONE AS FE_DESC, fe.UM AS FE_UM, fe.COSTO AS FE_COSTO, fe.DOSE_HA_MAX AS FE_DOSE,"
      " (SELECT FIRST 1 r.DOSE_HA_MAX FROM FITO_COLTURA r WHERE r.ACCOUNT = p.ACCOUNT"
      " AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE AND r.TIPO_COLTURA = p.TIPO_COLTURA ORDER BY r.ID) AS F_DOSE"
      " FROM TRATTAMENTI_PROG p"
      " LEFT JOIN FITOFARMACI f ON f.ID = p.FITOFARMACO AND f.ACCOUNT = p.ACCOUNT"
      " LEFT JOIN FERTILIZZANTI fe ON fe.ID = p.FERTILIZZANTE AND fe.ACCOUNT = p.ACCOUNT"
      " WHERE p.ACCOUNT = :ACCOUNT AND p.TIPO_COLTURA = :TC AND p.TIPO_TRATTAMENTO = :MOD" +
          periodoSql + " ORDER BY p.FERTILIZZANTE, p.FITOFARMACO, p.DATA",
      pr);
}

std::vector<accsql::Row> ProdottiDelGiorno(const QVariant& modello, const QVariant& data) {
  return accsql::Rows(
      "SELECT COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS FITO_NOME, p.QTA_HA, p.FITOFARMACO, p.FERTILIZZANTE"
      " FROM TRATTAMENTI_PROG p"
      " LEFT JOIN FITOFARMACI f ON f.ID = p.FITOFARMACO AND f.ACCOUNT = p.ACCOUNT"
      " LEFT JOIN FERTILIZZANTI fe ON fe.ID = p.FERTILIZZANTE AND fe.ACCOUNT = p.ACCOUNT"
      " WHERE p.ACCOUNT = :ACCOUNT AND p.TIPO_TRATTAMENTO = :MOD AND p.DATA = :D ORDER BY p.ID",
      {{"MOD", modello}, {"D", data}});
}

QString FitoAppoStampaSQL() {
  return "SELECT a.* FROM FITO_APPO a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.FITOFARMACO, a.AZIENDA, a.DATA";
}

QString AziendeSimulazioneSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE, ID";
}

}  // namespace qdcprog

namespace qdcprog {

// Builds one entry per farm, in the order given. The two counts cover all of the farm's PODERE
// rows and plots with the crop, whereas the ID and name lists hold just the chosen ones.
QList<SimFattoria> FattorieSimulazione(const QList<std::pair<int, QString>>& aziende, const QList<int>& poderi,
                                       const QList<int>& appezza, const QVariant& coltura) {
  // A null crop becomes an empty text; converting it directly would give "0", which reads as a
  // crop code.
  const QString tc = coltura.isNull() ? QString() : QString::number(coltura.toInt());
  QList<SimFattoria> fattorie;
  for (const auto& [id, item] : aziende) {
    SimFattoria f;
    f.id = id;
    f.nome = SimNomeAzienda(item);
    // The area is divided into hectares, 25000 becoming 2.5, and multiplied back for the row
    // length below, so ettari must be set first.
    f.ettari = getArea(tc, QString::number(id), "10000", appezza, {}) / 10000.0;
    f.filari = getFilariLength(tc, QString::number(id), "3100", f.ettari * 10000.0);
    f.nPoderi = PoderiConColtura(id, coltura);
    f.nAppezza = AppezzamentiConColtura(id, coltura);
    for (const auto& [po, nome] : PoderiScelti(id, poderi)) {
      f.poderi << po;
      f.nomiPoderi << nome;
    }
    for (const AppezzamentoScelto& a : AppezzamentiScelti(id, appezza)) {
      f.appezzamenti << a.id;
      f.nomiAppezza << a.nome;
      const int l = a.luogo.toInt();
      // Plots in places 3, 3 and 7 give 3 and 7. The null test is needed because toInt would turn
      // a missing place into 0.
      if (!a.luogo.isNull() && !f.luoghi.contains(l)) f.luoghi << l;
    }
    fattorie << f;
  }
  return fattorie;
}

}  // namespace qdcprog

namespace qdcprog {

QList<SimProdotto> ProdottiGrafico(const QVariant& modello, const QVariant& data, double ettari,
                                   const QString& azienda) {
  // A date far beyond any real entry, given to the stock function where it expects a day.
  const QDateTime sempre(QDate(9999, 12, 31), QTime(0, 0));
  QList<SimProdotto> prodotti;
  for (const accsql::Row& r : ProdottiDelGiorno(modello, data)) {
    // The plant protection product wins if a row names both. With neither, the stock is 0 and no
    // lookup is made.
    const bool fito = !r.value("FITOFARMACO").isNull();
    const int id = r.value(fito ? "FITOFARMACO" : "FERTILIZZANTE").toInt();
    const double giac = (fito || !r.value("FERTILIZZANTE").isNull())
                            ? getQTAProdottoDisponibile(sempre, fito ? "FITO" : "FERTI", id, azienda, false, false)
                            : 0;
    // The dose per hectare times the hectares gives the quantity needed: 2.5 on 4 hectares is 10.
    prodotti.append({r.value("FITO_NOME").toString(), r.value("QTA_HA").toDouble() * ettari, giac});
  }
  return prodotti;
}

}  // namespace qdcprog

namespace qdcprog {

// Copies the bars in their order and passes them to Replace in a single call, also when there are
// none. The start date is today for each row and does not come from the bar.
void ScriviGrafico(const QList<SimBarra>& barre) {
  std::vector<chartrows::ChartRow> chart;
  for (const SimBarra& b : barre) {
    chartrows::ChartRow c;
    c.id = b.id;
    c.dataInizio = QDate::currentDate();
    c.levelch = b.livello;
    c.nomech = b.nome;
    c.valore = b.valore;
    chart.push_back(c);
  }
  chartrows::Replace(chart);
}

}  // namespace qdcprog

#include "TreatmentData.h"

#include <QSet>

#include "AccountSql.h"

namespace tdata {

namespace {

QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }
double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
trows::Text testo(const QVariant& v) { return v.isNull() ? trows::Text() : trows::Text(v.toString()); }

}  // namespace

QList<tplan::Podere> Poderi(const QList<int>& poderi, const QList<int>& appezzamentiSpuntati) {
  const QSet<int> spuntati(appezzamentiSpuntati.begin(), appezzamentiSpuntati.end());
  QList<tplan::Podere> out;
  for (int id : poderi) {
    tplan::Podere p;
    p.id = id;
    const auto luogo = accsql::Rows(
        "SELECT p.LUOGO, l.NOME_BREVE FROM PODERE p LEFT JOIN LUOGO l ON l.ACCOUNT = p.ACCOUNT AND l.ID = p.LUOGO"
        " WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID",
        {{"ID", id}});
    if (!luogo.empty()) {
      if (!luogo[0].value("LUOGO").isNull()) p.luogo = luogo[0].value("LUOGO").toInt();
      p.nomeLuogo = testo(luogo[0].value("NOME_BREVE"));
    }
    if (!spuntati.isEmpty())
      for (const accsql::Row& a : accsql::Rows("SELECT ID, SUPERFICIE_VITATA, SUPERFICIE_BUFFER FROM APPEZZAMENTO"
                                               " WHERE ACCOUNT = :ACCOUNT AND PODERE = :PODERE ORDER BY ID",
                                               {{"PODERE", id}}))
        if (spuntati.contains(a.value("ID").toInt()))
          p.appezzamenti << tplan::Appezzamento{a.value("ID").toInt(), num(a.value("SUPERFICIE_VITATA")),
                                                num(a.value("SUPERFICIE_BUFFER"))};
    out << p;
  }
  return out;
}

int AppezzamentiColtura(int azienda, int coltura, std::optional<int> luogo) {
  QVariantMap params{{"AZ", azienda}, {"TC", coltura}};
  if (luogo) params["LU"] = *luogo;
  return accsql::Scalar(QString("SELECT COUNT(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                                " AND TIPO_COLTURA = :TC") + (luogo ? " AND LUOGO = :LU" : ""),
                        params)
      .toInt();
}

QList<tplan::Esistente> Esistenti(bool fatto, const QDate& data, int aziendaOModello, int coltura, bool fito,
                                  int prodotto) {
  QList<tplan::Esistente> out;
  for (const accsql::Row& r : accsql::Rows(
           "SELECT ID, " + QString(fatto ? "PODERI_IDS" : "'' AS PODERI_IDS") + " FROM " +
               (fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG") + " WHERE ACCOUNT = :ACCOUNT AND DATA = :DATA AND " +
               (fatto ? "AZIENDA_ID" : "TIPO_TRATTAMENTO") + " = :CHI AND TIPO_COLTURA = :TC AND " +
               (fito ? "FITOFARMACO" : "FERTILIZZANTE") + " = :PROD",
           {{"DATA", data}, {"CHI", aziendaOModello}, {"TC", coltura}, {"PROD", prodotto}}))
    out << tplan::Esistente{r.value("ID").toInt(), r.value("PODERI_IDS").toString()};
  return out;
}

QList<tplan::Gruppo> Gruppi(const QList<int>& appezzamenti, const QList<int>& poderi, int coltura) {
  const QSet<int> spuntati(appezzamenti.begin(), appezzamenti.end());
  const QSet<int> poderiSpuntati(poderi.begin(), poderi.end());
  std::map<std::pair<int, int>, tplan::Gruppo> gruppi;
  if (spuntati.isEmpty()) return {};
  for (const accsql::Row& a : accsql::Rows("SELECT ID, AZIENDA, LUOGO, PODERE, SUPERFICIE_VITATA, SUPERFICIE_BUFFER"
                                           " FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID")) {
    const int id = a.value("ID").toInt();
    if (!spuntati.contains(id)) continue;
    tplan::Gruppo& g = gruppi[{a.value("AZIENDA").toInt(), a.value("LUOGO").toInt()}];
    g.appezzamenti << id;
    const int podere = a.value("PODERE").toInt();
    if (poderiSpuntati.contains(podere) && !g.poderi.contains(podere)) g.poderi << podere;
    g.vitata = tplan::Dec4(g.vitata + num(a.value("SUPERFICIE_VITATA")));
    g.buffer = tplan::Dec4(g.buffer + num(a.value("SUPERFICIE_BUFFER")));
  }
  QList<tplan::Gruppo> out;
  for (auto& [chiave, g] : gruppi) {
    g.azienda = chiave.first;
    g.luogo = chiave.second;
    std::sort(g.poderi.begin(), g.poderi.end());
    g.appezzamentiColtura = AppezzamentiColtura(g.azienda, coltura, g.luogo);
    g.nomeAzienda = testo(accsql::Scalar("SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                         {{"ID", g.azienda}}));
    g.nomeLuogo = testo(accsql::Scalar("SELECT NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                       {{"ID", g.luogo}}));
    out << g;
  }
  return out;
}

std::optional<tplan::Voce> Voce(int idProgrammato, bool fito, int prodotto) {
  const std::optional<trows::PlannedTreatment> tp = trows::ReadPlanned(idProgrammato);
  if (!tp) return std::nullopt;
  tplan::Voce v;
  v.programmato = *tp;
  const auto card = accsql::Rows(QString("SELECT DESCRIZIONE, PERC_RICARICO, ALIVA FROM ") +
                                     (fito ? "FITOFARMACI" : "FERTILIZZANTI") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                 {{"ID", prodotto}});
  if (!card.empty()) {
    v.nomeProdotto = testo(card[0].value("DESCRIZIONE"));
    v.percRicarico = num(card[0].value("PERC_RICARICO"));
    if (!card[0].value("ALIVA").isNull()) v.aliva = card[0].value("ALIVA").toDouble();
  }
  return v;
}

std::map<tplan::Chiave, trows::DoneTreatment> Confermati(const QDate& data, int modello, int coltura,
                                                         const QList<tplan::Gruppo>& gruppi,
                                                         const QList<tplan::Voce>& voci) {
  std::map<tplan::Chiave, trows::DoneTreatment> out;
  for (const tplan::Gruppo& g : gruppi)
    for (const tplan::Voce& v : voci) {
      const tplan::Chiave k = tplan::ChiaveDi(g, v.programmato);
      const bool fito = std::get<2>(k);
      const QVariant id = accsql::Scalar(
          QString("SELECT FIRST 1 ID FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA = :DATA AND AZIENDA_ID = :AZ"
                  " AND TIPO_TRATTAMENTO = :MOD AND LUOGHI_IDS = :LU AND TIPO_COLTURA = :TC AND ") +
              (fito ? "FITOFARMACO" : "FERTILIZZANTE") + " = :PROD",
          {{"DATA", data}, {"AZ", g.azienda}, {"MOD", modello}, {"LU", code4(g.luogo)}, {"TC", coltura},
           {"PROD", std::get<3>(k)}});
      if (id.isNull()) continue;
      if (const auto stored = trows::ReadDone(id.toInt())) out[k] = *stored;
    }
  return out;
}

}  // namespace tdata

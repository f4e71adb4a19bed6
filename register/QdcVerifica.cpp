#include "QdcVerifica.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <cmath>

#include "CFP.h"
#include "CFPText.h"
#include "ControlliFito.h"
#include "DBData.h"
#include "AccountSql.h"
#include "DbQuery.h"
#include "Giacenza.h"

using plat::DbQuery;

// ---------------------------------------------------------------- rules

QString QdcChiaveAnomalia(const QDate& giorno, const QString& nomeProdotto) {
  return giorno.toString("dd/MM/yyyy") + "|" + nomeProdotto.left(10);
}

void QdcRegistraLimite(QStringList& chiavi, QStringList& info, const QdcRigaLimiti& r, const QString& titolo,
                       const QString& esito) {
  if (!esito.contains("False") && !esito.contains("NON OK")) return;
  const QString chiave = QdcChiaveAnomalia(r.dataQdc, r.nomeProdotto);
  if (!chiavi.contains(chiave)) chiavi.append(chiave);
  const QString riga = dtos(r.dataQdc) + ";" + r.nomeProdotto.left(10) + ";" + r.um + ";;;FITO;" +
                       QString::number(r.fitofarmaco) + ";TUTTI;" + titolo + "\r\n" + esito + ";" + "\r\n";
  if (!info.contains(riga)) info.append(riga);
}

QString QdcParteNonOk(const QString& esito) { return CsvCol(CsvCol(esito, "@", 2), ";", 1); }

QStringList QdcEsitiComune(const QString& esito) {
  if (!esito.contains('@')) return {esito};
  const int n = CsvCol(esito, "@", 2).trimmed().toInt();
  const QString righe = CsvCol(esito, ";", 1);
  QStringList out;
  for (int k = 1; k <= n; ++k) out << "       > " + CsvCol(righe, "&", k + 1);
  return out;
}

double QdcTronca1(double v) {
  // + 0.0 turns a negative zero into zero, so it prints "0,00".
  // A hair beyond the digit keeps 0.3 * 10 from landing on 2.999...
  return std::trunc(v * 10.0 + (v < 0 ? -1e-9 : 1e-9)) / 10.0 + 0.0;
}

void QdcRegistraMagazzino(QStringList& chiavi, QStringList& info, const QDate& giorno, const QString& nomeProdotto,
                          const QString& um, double usata, double disponibile, const QString& tipo, int id) {
  const QString chiave = QdcChiaveAnomalia(giorno, nomeProdotto);
  if (!chiavi.contains(chiave)) chiavi.append(chiave);
  const QString riga = dtos(giorno) + ";" + nomeProdotto + ";" + um + ";" + ftos(QdcTronca1(usata)) + ";" +
                       ftos(QdcTronca1(disponibile)) + ";" + tipo + ";" + QString::number(id) + ";QTA;";
  if (!info.contains(riga)) info.append(riga);
}

bool QdcRisultatiMagazzino(const QStringList& info) {
  return !info.isEmpty() && CsvCol(info.first(), ";", 8) == "QTA";
}

QdcPopup QdcTestoPopup(const QStringList& info, const QDate& giorno) {
  QdcPopup p;
  p.magazzino = QdcRisultatiMagazzino(info);
  const QString giornoTesto = dtos(giorno);
  QString prima;
  for (const QString& riga : info) {
    if (CsvCol(riga, ";", 1) != giornoTesto) continue;
    const QString prodotto = CsvCol(riga, ";", 2).left(10);
    const QString questa = giornoTesto + "|" + prodotto;
    if (questa != prima) {
      p.testo += "Tipo     : " + CsvCol(riga, ";", 6) + "\r\n" + "Prodotto : " + prodotto + "\r\n" + "\r\n";
      prima = questa;
    }
    if (CsvCol(riga, ";", 8) == "QTA") {
      const QString um = CsvCol(riga, ";", 3);
      p.testo += "Qta Usata: " + um + " " + CsvCol(riga, ";", 4) + "\r\n" + "Qta Disp.: " + um + " " +
                 CsvCol(riga, ";", 5) + "\r\n" + "\r\n";
    } else {
      p.testo += CsvCol(riga, ";", 9) + "\r\n" + "\r\n";
    }
  }
  return p;
}

bool QdcRigaAnomala(const QStringList& chiavi, const QDate& giorno, const QString& prodotti) {
  const QString giornoTesto = giorno.toString("dd/MM/yyyy");
  for (const QString& k : chiavi) {
    if (k.section('|', 0, 0) != giornoTesto) continue;
    // The grouped view lists the names trimmed.
    const QString prodotto = k.section('|', 1).trimmed();
    if (!prodotto.isEmpty() && prodotti.contains(prodotto)) return true;
  }
  return false;
}

QString QdcMancantiLimiti(const QdcSelection& s) {
  QString mancanti;
  if (s.coltura.trimmed().isEmpty()) mancanti += " - Coltura da Trattare";
  if (s.azienda.isNull() || !s.azienda.isValid() || s.azienda.toString().isEmpty())
    mancanti += " - Azienda Dove è stato Fatto il Trattamento";
  if (mancanti.isEmpty()) return {};
  return "Ci sono alcune informazioni mancanti\r\n" + mancanti + "\r\n" + "Verifica NON Possibile";
}

// ---------------------------------------------------------------- database

namespace {

// What the checks of one run read once.
struct ContestoLimiti {
  QHash<int, QPair<bool, bool>> flags;  // company: organic, integrated production
  QHash<QPair<int, int>, int> regole;   // product, crop type -> per-crop rule
  QHash<int, bool> conFasi;             // crop type has stored phases

  QPair<bool, bool> azienda(int id) {
    auto it = flags.find(id);
    if (it != flags.end()) return *it;
    const auto az = accsql::Rows("SELECT BIO, SQNPI FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
    const QPair<bool, bool> f(!az.empty() && az.front().value("BIO").toString() == "TRUE",
                              !az.empty() && az.front().value("SQNPI").toString() == "TRUE");
    return *flags.insert(id, f);
  }
  int regola(int fito, int coltura) {
    const QPair<int, int> k(fito, coltura);
    auto it = regole.find(k);
    if (it != regole.end()) return *it;
    const QVariant id = accsql::Scalar(
        " SELECT fc.ID   FROM  FITOFARMACI a, FITO_COLTURA fc WHERE a.NUMERO_REGISTRAZIONE = fc.FITO_NREG"
        " AND a.ACCOUNT = :ACCOUNT AND fc.ACCOUNT = :ACCOUNT AND fc.TIPO_COLTURA = :TC AND a.ID = :FITO"
        " ORDER BY fc.ID",
        {{"TC", coltura}, {"FITO", fito}});
    return *regole.insert(k, id.toInt());
  }
  bool fasi(int coltura) {
    auto it = conFasi.find(coltura);
    if (it != conFasi.end()) return *it;
    return *conFasi.insert(coltura, !getFieldsWhere("TIPO_COLTURA", "FASI_FENOLOGICHE", " AND TIPO_COLTURA = :TC",
                                                    {{"TC", coltura}})
                                         .isEmpty());
  }
};

void verifica(ContestoLimiti& ctx, const QdcRigaLimiti& r, QStringList& chiavi, QStringList& info) {
  const QString tabella = "TRATTAMENTI";
  const QString chi = "QDC";
  const int regola = ctx.regola(r.fitofarmaco, r.tipoColtura);
  const auto [bio, sqnpi] = ctx.azienda(r.azienda);
  const QDateTime giorno(r.dataQdc, QTime(0, 0));
  auto scrivi = [&](const QString& titolo, const QString& esito) { QdcRegistraLimite(chiavi, info, r, titolo, esito); };
  scrivi("101 - Prodotto BIO", FitoAziBIO(r.fitofarmaco, bio));
  scrivi("102 - Prodotto SQNPI", FitoAziSQNPI(r.fitofarmaco, sqnpi));
  if (sqnpi) {
    const QString ko = QdcParteNonOk(FitoAziSQNPIQuanteVOLTE(r.fitofarmaco, r.azienda, r.tipoColtura, r.poderiIds,
                                                              tabella, r.aziendaNome, giorno, sqnpi, chi));
    if (!ko.isEmpty()) scrivi("103 - N. Max Interventi SQNPI", ko);
  }
  scrivi("104 - N. Max Interventi PRODOTTO", FitoAziN_MAX_INTERVENTI(regola, r.azienda, r.tipoColtura, r.poderiIds,
                                                                     tabella, r.aziendaNome, giorno, chi));
  scrivi("105 - N. Max Interventi CONSECUTIVI",
         FitoAziN_MAX_INTERVENTI_CONSECUTIVI(regola, r.azienda, r.tipoColtura, r.poderiIds, tabella, r.aziendaNome,
                                             giorno, chi));
  if (ctx.fasi(r.tipoColtura)) {
    const QString ko = QdcParteNonOk(FitoAziFASE_FENOLOGICA(regola, 0, r.tipoColtura, giorno));
    if (!ko.isEmpty()) scrivi("106 - Limiti Fase FENOLOGICA", ko);
  }
  for (const QString& e : QdcEsitiComune(FitoAziLimitiCOMUNE(r.fitofarmaco, r.azienda, r.appezzamentiIds)))
    scrivi("107 - Limitazioni H COMUNALI", e);
  scrivi("108 - Distanza da CORPI IDRICI", FitoAziLimitiCORPI_IDRICI(r.fitofarmaco, r.azienda, r.poderiIds));
  scrivi("109 - Accumulo di RAME PER HA", qtaAccumuloRAME(r.azienda, r.poderiIds, tabella, r.aziendaNome,
                                                          QString::number(r.tipoColtura), giorno));
  scrivi("110 - N. Principi Attivi SQNPI", FitoAziSQNPINumeroPA(r.fitofarmaco, r.azienda, r.tipoColtura, r.poderiIds,
                                                                tabella, r.aziendaNome, giorno, sqnpi, chi));
  scrivi("111 - Principi Attivi PRODUTTORI DIVERSI",
         FitoAziSQNPIProduttoriPA(r.fitofarmaco, r.azienda, r.tipoColtura, r.poderiIds, tabella, r.aziendaNome, giorno,
                                  sqnpi, chi));
  scrivi("112 - SCADENZA Aut. / RITIRO Prodotto", ScadenzaRitiroFito(QString::number(r.fitofarmaco), giorno));
}

}  // namespace

void verificaTrattamenti(const QdcRigaLimiti& r, QStringList& chiavi, QStringList& info) {
  ContestoLimiti ctx;
  verifica(ctx, r, chiavi, info);
}

int QdcVerificaLimiti(const QdcSelection& s, QStringList& chiavi, QStringList& info,
                      const QdcAvanzamento& avanzamento) {
  chiavi.clear();
  info.clear();
  const SqlCondition c = QdcWhere(s);
  DbQuery q;
  accsql::Prepare(q,
                  "SELECT FITOFARMACO, NOME_PRODOTTO, UM, TIPO_COLTURA, AZIENDA_ID, AZIENDA, PODERI_IDS,"
                  " APPEZZAMENTI_IDS, DATA_QDC FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT" +
                      c.text + " ORDER BY DATA DESC, ID",
                  c.params);
  q.Open();
  ContestoLimiti ctx;
  const int n = q.RecordCount();
  int i = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    ++i;
    if (avanzamento) avanzamento(i, n);
    // Fertiliser rows have no limits to check.
    if (q.FieldByName("FITOFARMACO").isNull()) continue;
    QdcRigaLimiti r;
    r.fitofarmaco = q.FieldByName("FITOFARMACO").asInteger();
    r.nomeProdotto = q.FieldByName("NOME_PRODOTTO").asString();
    r.um = q.FieldByName("UM").asString();
    r.tipoColtura = q.FieldByName("TIPO_COLTURA").asInteger();
    r.azienda = q.FieldByName("AZIENDA_ID").asInteger();
    r.aziendaNome = q.FieldByName("AZIENDA").asString();
    r.poderiIds = q.FieldByName("PODERI_IDS").asString();
    r.appezzamentiIds = q.FieldByName("APPEZZAMENTI_IDS").asString();
    r.dataQdc = q.FieldByName("DATA_QDC").asDate();
    verifica(ctx, r, chiavi, info);
  }
  return n;
}

int QdcVerificaMagazzino(const QdcSelection& s, bool dataQdc, QStringList& chiavi, QStringList& info,
                         const QdcAvanzamento& avanzamento) {
  // The period follows the toggle in the detail view, DATA in the grouped one.
  QdcSelection sel = s;
  sel.dataQdc = dataQdc;
  const SqlCondition c = QdcWhere(sel);
  const QString data = dataQdc ? "DATA_QDC" : "DATA";
  DbQuery q;
  accsql::Prepare(q,
                  "SELECT t.DATA, t.FITOFARMACO, t.FERTILIZZANTE, t.NOME_PRODOTTO, t.QTA,"
                  " IIF(t.FITOFARMACO IS NULL, fe.UM, f.UM_FITO) AS UM FROM ("
                  " SELECT " + data + " AS DATA, FITOFARMACO, FERTILIZZANTE, NOME_PRODOTTO, SUM(QTA_TOT) AS QTA"
                  " FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT" + c.text +
                  " GROUP BY " + data + ", FERTILIZZANTE, FITOFARMACO, NOME_PRODOTTO) t"
                  " LEFT JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = :ACCOUNT"
                  " LEFT JOIN FERTILIZZANTI fe ON fe.ID = t.FERTILIZZANTE AND fe.ACCOUNT = :ACCOUNT"
                  " ORDER BY t.DATA, t.FERTILIZZANTE, t.FITOFARMACO",
                  c.params);
  q.Open();
  const int n = q.RecordCount();
  if (n == 0) return 0;
  chiavi.clear();
  info.clear();
  const QString azienda =
      s.azienda.isNull() || !s.azienda.isValid() ? QString() : QString::number(s.azienda.toInt());
  int i = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    ++i;
    if (avanzamento) avanzamento(i, n);
    const bool ferti = q.FieldByName("FITOFARMACO").isNull();
    const QString tipo = ferti ? "FERTI" : "FITO";
    const int id = q.FieldByName(ferti ? "FERTILIZZANTE" : "FITOFARMACO").asInteger();
    const QDate giorno = q.FieldByName("DATA").asDate();
    const double disp =
        QdcTronca1(getQTAProdottoDisponibile(QDateTime(giorno, QTime(0, 0)), tipo, id, azienda, false, true));
    if (disp < 0)
      QdcRegistraMagazzino(chiavi, info, giorno, q.FieldByName("NOME_PRODOTTO").asString(),
                           q.FieldByName("UM").asString(), q.FieldByName("QTA").asFloat(), disp, tipo, id);
  }
  return n;
}

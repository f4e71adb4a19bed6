#include "DocumentData.h"

#include <QThread>

#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "TotaliDocumento.h"

using plat::DbQuery;

namespace docgest {

namespace {
void Bind(DbQuery& q, const QVariantMap& params) {
  if (q.hasParam("ACCOUNT")) q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
}

void Exec(const QString& sql, const QVariantMap& params) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  Bind(q, params);
  q.ExecSQL();
}

QVariant Scalar(const QString& sql, const QVariantMap& params) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  Bind(q, params);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).value();
}

QVariant IdOrNull(int id) { return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>()); }
QVariant TextOrNull(const QString& s) {
  return s.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}
QVariant DateOrNull(bool set, const QDate& d) { return set ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// The number edit as stored; null when empty or not a number.
QVariant NumeroOrNull(const QString& numero) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  return ok ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

const char* TabellaItem(Tipo t) {
  return t == Tipo::Articolo ? "ARTICOLI" : t == Tipo::Fito ? "FITOFARMACI" : "FERTILIZZANTI";
}
}  // namespace

QString SQLDocRighe() {
  return "SELECT d.*, COALESCE(a.DESCRIZIONE, f.DESCRIZIONE, z.DESCRIZIONE) AS NOME_ART,"
         " t.DESCRIZIONE AS NOME_ATR,"
         // A CASE of literals is a CHAR as long as the longest: "ARTI " without the trim.
         " CAST(TRIM(CASE WHEN d.ARTICOLO IS NOT NULL THEN 'ARTI' WHEN d.FITO IS NOT NULL THEN 'FITO'"
         " WHEN d.FERTI IS NOT NULL THEN 'FERTI' END) AS VARCHAR(5)) AS TIPO_ART"
         " FROM DOCUMENTI_GEST d"
         " LEFT JOIN ARTICOLI a ON a.ACCOUNT = d.ACCOUNT AND a.ID = d.ARTICOLO"
         " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = d.ACCOUNT AND f.ID = d.FITO"
         " LEFT JOIN FERTILIZZANTI z ON z.ACCOUNT = d.ACCOUNT AND z.ID = d.FERTI"
         " LEFT JOIN ATTREZZATURE t ON t.ACCOUNT = d.ACCOUNT AND t.ID = d.ATTREZZATURA"
         " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID";
}

int ContaRighe(const QString& ndi) {
  if (ndi.isEmpty()) return 0;
  return Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                {{"NDI", ndi}})
      .toInt();
}

void ApplicaTotali(const QString& ndi) {
  AtomicWork work;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT ALIQUOTA_IVA_ART, IMPORTO_ART FROM DOCUMENTI_GEST"
           " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI");
  Bind(q, {{"NDI", ndi}});
  q.Open();
  QList<totdoc::Riga> righe;
  for (q.First(); !q.Eof(); q.Next()) righe.append({q.Fields(0).asFloat(), q.Fields(1).asFloat()});
  const totdoc::Totali t = totdoc::Calcola(righe);
  Exec("UPDATE DOCUMENTI_GEST SET TOTALE_IMPONIBILE_DOC = :IMP, TOTALE_IMPOSTA_DOC = :IVA, TOTALE_DOCUMENTO = :TOT"
       " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
       {{"IMP", t.imponibile}, {"IVA", t.imposta}, {"TOT", t.totale}, {"NDI", ndi}});
  work.commit();
}

int ScriviRiga(const Testa& t, const Riga& r, int id) {
  const Iva iva = CalcolaIva(r.qta, r.scontato, r.aliquota);
  QVariantMap p{
      {"DATA", t.data},
      {"AZ", IdOrNull(t.azienda)},
      {"ANNO", t.data.year()},
      {"TIPO", t.tipo},
      {"NUM", NumeroOrNull(t.numero)},
      {"NDI", t.ndi},
      {"CF", IdOrNull(t.cliFor)},
      {"PAG", IdOrNull(t.pagamento)},
      {"CAU", IdOrNull(t.causale)},
      {"UM", TextOrNull(r.um)},
      {"ART", IdOrNull(r.tipo == Tipo::Articolo ? r.item : 0)},
      {"FITO", IdOrNull(r.tipo == Tipo::Fito ? r.item : 0)},
      {"FERTI", IdOrNull(r.tipo == Tipo::Ferti ? r.item : 0)},
      {"OPE", IdOrNull(r.tipo == Tipo::Fito ? r.operatore : 0)},
      {"ATR", IdOrNull(r.tipo == Tipo::Articolo ? r.attrezzatura : 0)},
      {"QTA", stof(r.qta)},
      {"PREZZO", stof(r.scontato)},
      {"IMPORTO", iva.imponibile},
      {"SCONTO", r.sconto.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(stof(r.sconto))},
      {"ALIQ", iva.aliquota},
      {"IMPOSTA", iva.imposta},
      {"TOTRIGA", iva.totale},
      {"DDT", TextOrNull(t.ddtRif)},
      {"DDTDATA", DateOrNull(!t.ddtRif.trimmed().isEmpty(), t.dataDdtRif)},
      {"NOTE", TextOrNull(t.note)},
      {"DES", r.descrizione},
      {"AZIONE", Azione(t.tipo, r.movimenta)},
  };
  plat::CheckTextLengths(MDBData->FDConnection, "DOCUMENTI_GEST",
                         {"TIPO_DOC", "UM", "DDT_RIF", "NOTE", "DESCRIZIONE_ART", "AZIONE"},
                         {t.tipo, r.um, t.ddtRif, t.note, r.descrizione, p["AZIONE"]});
  AtomicWork work;
  const QString set =
      "DATA_DOC = :DATA, AZIENDA = :AZ, ANNO = :ANNO, TIPO_DOC = :TIPO, NUMERO_DOC = :NUM,"
      " NUMERO_DOC_INTERNO = :NDI, CLI_FOR = :CF, PAGAMENTO = :PAG, CAUSALE = :CAU, UM = :UM, ARTICOLO = :ART,"
      " FITO = :FITO, FERTI = :FERTI, OPERATORE = :OPE, ATTREZZATURA = :ATR, QUANTITA_ART = :QTA,"
      " PREZZO_ART = :PREZZO, IMPORTO_ART = :IMPORTO, PERC_SCONTO = :SCONTO, ALIQUOTA_IVA_ART = :ALIQ,"
      " IMPOSTA_ART = :IMPOSTA, IMPORTO_E_IMPOSTA_ART = :TOTRIGA, DDT_RIF = :DDT, DATA_DDT_RIF = :DDTDATA,"
      " NOTE = :NOTE, DESCRIZIONE_ART = :DES, AZIONE = :AZIONE";
  int rowId = id;
  if (id > 0) {
    p["ID"] = id;
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL("UPDATE DOCUMENTI_GEST SET " + set +
             " WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND NUMERO_DOC_INTERNO = :NDI");
    Bind(q, p);
    q.ExecSQL();
    if (q.RowsAffected() != 1) throw plat::DbError("Riga del documento non trovata.");
  } else {
    rowId = Scalar("SELECT GEN_ID(GEN_DOCUMENTI_GEST_ID, 1) FROM RDB$DATABASE", {}).toInt();
    p["ID"] = rowId;
    Exec("INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, DATA_DOC, AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO,"
         " CLI_FOR, PAGAMENTO, CAUSALE, UM, ARTICOLO, FITO, FERTI, OPERATORE, ATTREZZATURA, QUANTITA_ART, PREZZO_ART,"
         " IMPORTO_ART, PERC_SCONTO, ALIQUOTA_IVA_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART, DDT_RIF, DATA_DDT_RIF, NOTE,"
         " DESCRIZIONE_ART, AZIONE) VALUES (:ID, :ACCOUNT, :DATA, :AZ, :ANNO, :TIPO, :NUM, :NDI, :CF, :PAG, :CAU, :UM,"
         " :ART, :FITO, :FERTI, :OPE, :ATR, :QTA, :PREZZO, :IMPORTO, :SCONTO, :ALIQ, :IMPOSTA, :TOTRIGA, :DDT,"
         " :DDTDATA, :NOTE, :DES, :AZIONE)",
         p);
  }
  ApplicaTotali(t.ndi);
  work.commit();
  return rowId;
}

void EliminaRiga(int id, const QString& ndi) {
  AtomicWork work;
  Exec("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND NUMERO_DOC_INTERNO = :NDI",
       {{"ID", id}, {"NDI", ndi}});
  ApplicaTotali(ndi);
  work.commit();
}

bool AggiornaTesta(const Testa& t) {
  if (ContaRighe(t.ndi) == 0) return false;
  const bool ddt = !t.ddtRif.trimmed().isEmpty();
  plat::CheckTextLengths(MDBData->FDConnection, "DOCUMENTI_GEST", {"TIPO_DOC", "NOTE", "DDT_RIF"},
                         {t.tipo, t.note, t.ddtRif});
  AtomicWork work;
  QString set = "TIPO_DOC = :TIPO, DATA_DOC = :DATA, ANNO = :ANNO, CLI_FOR = :CF, PAGAMENTO = :PAG, NOTE = :NOTE";
  QVariantMap p{{"TIPO", t.tipo},
                {"DATA", t.data},
                {"ANNO", t.data.year()},
                {"CF", IdOrNull(t.cliFor)},
                {"PAG", IdOrNull(t.pagamento)},
                {"NOTE", TextOrNull(t.note)},
                {"NDI", t.ndi}};
  // The reference number is emptied after each line: an empty one leaves the
  // references the lines were written with.
  if (ddt) {
    set += ", DDT_RIF = :DDT, DATA_DDT_RIF = :DDTDATA";
    p["DDT"] = t.ddtRif;
    p["DDTDATA"] = t.dataDdtRif;
  }
  const QVariant num = NumeroOrNull(t.numero);
  if (t.azienda > 0) {
    set += ", AZIENDA = :AZ";
    p["AZ"] = t.azienda;
  }
  if (!num.isNull()) {
    set += ", NUMERO_DOC = :NUM";
    p["NUM"] = num;
  }
  if (t.causale > 0) {
    set += ", CAUSALE = :CAU";
    p["CAU"] = t.causale;
  }
  Exec("UPDATE DOCUMENTI_GEST SET " + set + " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", p);

  // The instalments follow the date (and its year), the farm, number and party.
  QString setS = "DATA_DOC = :DATA, ANNO = :ANNO";
  QVariantMap ps{{"DATA", t.data}, {"ANNO", t.data.year()}, {"NDI", t.ndi}};
  if (t.azienda > 0) {
    setS += ", AZIENDA = :AZ";
    ps["AZ"] = t.azienda;
  }
  if (!num.isNull()) {
    setS += ", NUMERO_DOC = :NUM";
    ps["NUM"] = num;
  }
  if (t.cliFor > 0) {
    setS += ", CLI_FOR = :CF";
    ps["CF"] = t.cliFor;
  }
  Exec("UPDATE SCADENZIARIO SET " + setS + " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", ps);
  work.commit();
  return true;
}

int NumeraDocumento(const QString& ndi) {
  // Pending work of the window is committed first, as on confirmation.
  if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
  return NumeraDocumento(MDBData->FDConnection, MDBData->FDTransaction, ndi);
}

int NumeraDocumento(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi) {
  if (ndi.isEmpty()) return 0;
  for (int attempt = 0;; ++attempt) {
    tr.StartTransaction();
    try {
      DbQuery q(&conn, &tr);
      q.setSQL("SELECT FIRST 1 TIPO_DOC, AZIENDA, DATA_DOC FROM DOCUMENTI_GEST"
               " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI");
      Bind(q, {{"NDI", ndi}});
      q.Open();
      if (q.IsEmpty()) {
        tr.Commit();
        return 0;
      }
      const QString tipo = q.Fields(0).asString();
      const int azienda = q.Fields(1).asInteger();
      const QDate data = q.Fields(2).asDate();
      q.Close();
      // Whoever numbers for this farm writes its row until the commit: a
      // second one waits, then fails with an update conflict and reads the
      // highest number again in a new transaction. (A mere lock would let it
      // go on with a snapshot taken before the first one's number.)
      q.setSQL("UPDATE AZIENDA SET ID = ID WHERE ACCOUNT = :ACCOUNT AND ID = :AZ");
      Bind(q, {{"AZ", azienda}});
      q.ExecSQL();
      q.setSQL("SELECT MAX(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :TIPO"
               " AND (SESSIONALE = '' OR SESSIONALE IS NULL) AND AZIENDA = :AZ AND ANNO = :ANNO AND NUMERO_DOC > 0");
      Bind(q, {{"TIPO", tipo}, {"AZ", azienda}, {"ANNO", data.year()}});
      q.Open();
      const int n = q.Fields(0).isNull() ? 1 : q.Fields(0).asInteger() + 1;
      q.Close();
      q.setSQL("UPDATE DOCUMENTI_GEST SET NUMERO_DOC = :N WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI");
      Bind(q, {{"N", n}, {"NDI", ndi}});
      q.ExecSQL();
      tr.Commit();
      return n;
    } catch (const plat::DbError& err) {
      try {
        tr.Rollback();
      } catch (...) {
      }
      // Another user numbered for the farm meanwhile: read again after it.
      const QString e = err.text().toLower();
      const bool conflict = e.contains("deadlock") || e.contains("conflict") || e.contains("lock");
      if (!conflict || attempt >= 50) throw;
      QThread::msleep(5);
    }
  }
}

bool DocGiaInserito(const QString& tipo, int cliFor, int anno, const QString& numero, const QString& ndi) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  if (!ok || tipo.isEmpty() || cliFor <= 0) return false;
  return Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :TIPO"
                " AND CLI_FOR = :CF AND ANNO = :ANNO AND NUMERO_DOC = :NUM"
                " AND (NUMERO_DOC_INTERNO IS NULL OR NUMERO_DOC_INTERNO <> :NDI)",
                {{"TIPO", tipo}, {"CF", cliFor}, {"ANNO", anno}, {"NUM", n}, {"NDI", ndi}})
             .toInt() > 0;
}

bool DdtGiaInserito(int cliFor, int anno, const QString& numero) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  if (!ok || cliFor <= 0) return false;
  return Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = 'DDT FOR'"
                " AND CLI_FOR = :CF AND ANNO = :ANNO AND NUMERO_DOC = :NUM",
                {{"CF", cliFor}, {"ANNO", anno}, {"NUM", n}})
             .toInt() > 0;
}

bool AggiornaPrezzoScheda(Tipo tipo, int id, const QString& tipoDoc, double scontato, double importo) {
  if (id <= 0 || importo <= 0) return false;
  const QString table = TabellaItem(tipo);
  const QString field = tipo == Tipo::Articolo ? CampoPrezzoArticolo(tipoDoc) : QString("COSTO");
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT " + field + (tipo == Tipo::Articolo ? ", ABILITA_MAGAZZINO" : ", 'TRUE'") + " FROM " + table +
           " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  Bind(q, {{"ID", id}});
  q.Open();
  if (q.IsEmpty()) return false;
  const QVariant nuovo =
      NuovoPrezzoScheda(tipo, q.Fields(1).asString() == "TRUE", q.Fields(0).value(), scontato, importo);
  q.Close();
  if (nuovo.isNull()) return false;
  AtomicWork work;
  Exec("UPDATE " + table + " SET " + field + " = :V WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"V", nuovo}, {"ID", id}});
  work.commit();
  return true;
}

QString NomeItem(Tipo tipo, int id) {
  if (id <= 0) return {};
  return Scalar(QString("SELECT DESCRIZIONE FROM %1 WHERE ACCOUNT = :ACCOUNT AND ID = :ID").arg(TabellaItem(tipo)),
                {{"ID", id}})
      .toString();
}

}  // namespace docgest

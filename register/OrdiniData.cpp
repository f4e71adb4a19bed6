#include "OrdiniData.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "Messages.h"
#include "OrdiniRules.h"

using plat::DbQuery;

namespace {

DbQuery* nuova(const QString& sql) {
  auto* q = new DbQuery(&MDBData->FDConnection, &MDBData->FDTransaction);
  q->setSQL(sql);
  q->ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  return q;
}

void esegui(const QString& sql, const QVariantMap& params) {
  std::unique_ptr<DbQuery> q(nuova(sql));
  for (auto it = params.cbegin(); it != params.cend(); ++it) q->ParamByName(it.key()).setValue(it.value());
  q->ExecSQL();
}

double num(const plat::DbField& f) { return f.isNull() ? 0.0 : f.asFloat(); }

}  // namespace

bool CreaOrdini(const QDate& da, const QDate& a, int magazzino, const QString& nomeMagazzino) {
  const QString titolo = CreaOrdiniTitolo(da, a);
  const bool perAz = magazzino > 0;
  const QString azDoc = perAz ? " AND d.AZIENDA = :MAG" : "";
  const QString azTr = perAz ? " AND t.AZIENDA_CHE_SCARICA = :MAG" : "";
  auto giacenza = [&](const char* colDoc, const char* colTr, const char* colTp) {
    return QString(
               "COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = p.ACCOUNT"
               " AND d.AZIONE = '+ CARICO' AND d.%1 = p.%3 AND d.DATA_DOC <= :A%4), 0)"
               " - COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = p.ACCOUNT"
               " AND d.AZIONE = '- SCARICO' AND d.%1 = p.%3 AND d.DATA_DOC <= :A%4), 0)"
               " - COALESCE((SELECT SUM(t.QTA_TOT) FROM TRATTAMENTI t WHERE t.ACCOUNT = p.ACCOUNT"
               " AND t.%2 = p.%3 AND t.DATA <= :A%5), 0)")
        .arg(colDoc, colTr, colTp, azDoc, azTr);
  };
  try {
    std::unique_ptr<DbQuery> q(nuova(
        "SELECT p.FITOFARMACO, p.FERTILIZZANTE, AVG(p.SUPERFICIE) AS SUPERFICIE, AVG(p.COSTO_FITO_UM) AS COSTO_FITO_UM,"
        " SUM(p.QTA_TOT) AS QTA_TOT, SUM(p.COSTO_TOTALE) AS COSTO_TOTALE,"
        " MAX(COALESCE(f.UM_FITO, fe.UM)) AS UM, MAX(COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE)) AS FITO_NOME,"
        " CASE WHEN p.FITOFARMACO IS NOT NULL THEN " + giacenza("FITO", "FITOFARMACO", "FITOFARMACO") +
        " ELSE " + giacenza("FERTI", "FERTILIZZANTE", "FERTILIZZANTE") + " END AS QTA_A_MAGAZZINO"
        " FROM TRATTAMENTI_PROG p"
        " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = p.ACCOUNT AND f.ID = p.FITOFARMACO"
        " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = p.ACCOUNT AND fe.ID = p.FERTILIZZANTE"
        " WHERE p.ACCOUNT = :ACCOUNT AND p.DATA BETWEEN :DA AND :A"
        " GROUP BY p.ACCOUNT, p.FITOFARMACO, p.FERTILIZZANTE ORDER BY p.FITOFARMACO, p.FERTILIZZANTE"));
    q->ParamByName("DA").setAsDate(da);
    q->ParamByName("A").setAsDate(a);
    if (perAz) q->ParamByName("MAG").setAsInteger(magazzino);
    q->Open();
    if (q->IsEmpty()) {
      plat::ShowMessage(CreaOrdiniNessuno(da, a));
      return false;
    }
    AtomicWork work;
    esegui("DELETE FROM MOVI_PROD_APPO WHERE ACCOUNT = :ACCOUNT", {});
    for (; !q->Eof(); q->Next()) {
      const double stock = num(q->FieldByName("QTA_A_MAGAZZINO"));
      esegui("INSERT INTO MOVI_PROD_APPO (ACCOUNT, DATA_AZIONE, UM, PRODOTTO, FERTILIZZANTE, COSTO_UM, QTA_PRODOTTO,"
             " IMPORTO_PRODOTTO, NUM_CONFEZIONI, COSTO_CONFEZIONE, CONFEZIONE_DA, NOME_AZIENDA, NOTE)"
             " VALUES (:ACCOUNT, :OGGI, :UM, :PROD, :FERTI, :CUM, :QTA, :IMP, :SUP, :STOCK, :DIFF, :NOME, :NOTE)",
             {{"OGGI", QDate::currentDate()},
              {"UM", q->FieldByName("UM").asString().left(16)},
              {"PROD", q->FieldByName("FITOFARMACO").value()},
              {"FERTI", q->FieldByName("FERTILIZZANTE").value()},
              {"CUM", q->FieldByName("COSTO_FITO_UM").value()},
              {"QTA", num(q->FieldByName("QTA_TOT"))},
              {"IMP", q->FieldByName("COSTO_TOTALE").value()},
              {"SUP", q->FieldByName("SUPERFICIE").value()},
              {"STOCK", stock},
              {"DIFF", stock - num(q->FieldByName("QTA_TOT"))},
              {"NOME", q->FieldByName("FITO_NOME").asString().left(128)},
              {"NOTE", CreaOrdiniNota(nomeMagazzino, titolo).left(640)}});
    }
    work.commit();
  } catch (const plat::DbError& err) {
    plat::ShowMessage("Errore " + err.text());
    return false;
  }
  return true;
}

void ScriviTotaliOrdine(const QString& ndi) {
  std::unique_ptr<DbQuery> q(nuova("SELECT IMPORTO_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART FROM DOCUMENTI_GEST"
                                   " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI"));
  q->ParamByName("NDI").setAsString(ndi);
  q->Open();
  QList<ImportiRiga> righe;
  for (; !q->Eof(); q->Next())
    righe.append({num(q->Fields(0)), num(q->Fields(1)), num(q->Fields(2))});
  const ImportiRiga t = TotaliOrdine(righe);
  esegui("UPDATE DOCUMENTI_GEST SET TOTALE_IMPONIBILE_DOC = :T1, TOTALE_IMPOSTA_DOC = :T2, TOTALE_DOCUMENTO = :T3"
         " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
         {{"T1", t.importo}, {"T2", t.imposta}, {"T3", t.totale}, {"NDI", ndi}});
}

void SalvaRigaOrdine(const RigaOrdine& r) {
  AtomicWork work;
  std::unique_ptr<DbQuery> c(nuova(QString("SELECT ALIVA FROM ") + (r.fito ? "FITOFARMACI" : "FERTILIZZANTI") +
                                   " WHERE ACCOUNT = :ACCOUNT AND ID = :ID"));
  c->ParamByName("ID").setAsInteger(r.prodotto);
  c->Open();
  const double aliquota = c->IsEmpty() ? 0 : num(c->Fields(0));
  const ImportiRiga imp = CalcolaRiga(r.qta, r.prezzo, aliquota);
  const QString col = r.fito ? "FITO" : "FERTI";
  std::unique_ptr<DbQuery> f(nuova("SELECT FIRST 1 ID FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT"
                                   " AND NUMERO_DOC_INTERNO = :NDI AND " + col + " = :P"));
  f->ParamByName("NDI").setAsString(r.ndi);
  f->ParamByName("P").setAsInteger(r.prodotto);
  f->Open();
  QVariantMap v{{"ANNO", r.data.year()},
                {"TIPO_DOC", kOrdineAFor},
                {"NUMERO_DOC", r.numeroDoc},
                {"NUMERO_DOC_INTERNO", r.ndi},
                {"DATA_DOC", r.data},
                {"RIFERIMENTO", "ORDFOR " + r.data.toString("dd/MM/yyyy")},
                {"AZIENDA", r.azienda},
                {"CLI_FOR", r.fornitore},
                {"PAGAMENTO", r.pagamento},
                {"CAUSALE", 902},
                {"OPERATORE", r.operatore},
                {"FITO", r.fito ? QVariant(r.prodotto) : QVariant()},
                {"FERTI", r.fito ? QVariant() : QVariant(r.prodotto)},
                {"UM", r.um.left(16)},
                {"QUANTITA_ART", r.qta},
                {"PREZZO_ART", r.prezzo},
                {"IMPORTO_ART", imp.importo},
                {"ALIQUOTA_IVA_ART", aliquota},
                {"IMPOSTA_ART", imp.imposta},
                {"IMPORTO_E_IMPOSTA_ART", imp.totale},
                {"NOTE", r.note.isEmpty() ? QVariant() : QVariant(r.note.left(2000))},
                {"AZIONE", "NON MOVIMENTA"}};
  QStringList cols;
  if (!f->IsEmpty()) {
    for (auto it = v.cbegin(); it != v.cend(); ++it) cols << it.key() + " = :" + it.key();
    v.insert("ID", f->Fields(0).value());
    esegui("UPDATE DOCUMENTI_GEST SET " + cols.join(", ") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", v);
  } else {
    QStringList marks;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
      cols << it.key();
      marks << ":" + it.key();
    }
    esegui("INSERT INTO DOCUMENTI_GEST (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, " + marks.join(", ") + ")",
           v);
  }
  ScriviTotaliOrdine(r.ndi);
  work.commit();
}

void AggiornaTestataOrdine(const RigaOrdine& r) {
  AtomicWork work;
  QVariantMap v{{"AZ", r.azienda},         {"CF", r.fornitore}, {"OP", r.operatore}, {"D", r.data},
                {"ANNO", r.data.year()},   {"PAG", r.pagamento}, {"NDI", r.ndi}};
  QString note;
  if (!r.note.isEmpty()) {
    note = ", NOTE = :NOTE";
    v.insert("NOTE", r.note.left(2000));
  }
  esegui("UPDATE DOCUMENTI_GEST SET AZIENDA = :AZ, CLI_FOR = :CF, OPERATORE = :OP, DATA_DOC = :D, ANNO = :ANNO,"
         " PAGAMENTO = :PAG" + note + " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
         v);
  work.commit();
}

void CancellaRigaOrdine(const QString& ndi, bool fito, int prodotto) {
  AtomicWork work;
  esegui(QString("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI AND ") +
             (fito ? "FITO" : "FERTI") + " = :P",
         {{"NDI", ndi}, {"P", prodotto}});
  ScriviTotaliOrdine(ndi);
  work.commit();
}

void CancellaOrdine(const QString& ndi) {
  AtomicWork work;
  esegui("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
  work.commit();
}

int NumeraOrdine(const QString& ndi, int azienda, const QDate& data) {
  AtomicWork work;
  const int n = GetNDocContabile(kOrdineAFor, QString(), azienda, data);
  esegui("UPDATE DOCUMENTI_GEST SET NUMERO_DOC = :N WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
         {{"N", n}, {"NDI", ndi}});
  work.commit();
  return n;
}

void SegnaOrdineInviato(const QString& ndi, const QDate& oggi) {
  AtomicWork work;
  esegui("UPDATE DOCUMENTI_GEST SET INVIATO_PDF = :D WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
         {{"D", QDateTime(oggi, QTime(0, 0))}, {"NDI", ndi}});
  work.commit();
}

QString AziendeOrdine(const QVariant& numeroDoc, const QString& tipoDoc, const QString& riferimento) {
  std::unique_ptr<DbQuery> q(nuova("SELECT DISTINCT a.NOME_BREVE FROM DOCUMENTI_GEST d"
                                   " JOIN AZIENDA a ON a.ACCOUNT = d.ACCOUNT AND a.ID = d.AZIENDA"
                                   " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC = :N AND d.TIPO_DOC = :T"
                                   " AND d.RIFERIMENTO = :R"));
  q->ParamByName("N").setValue(numeroDoc);
  q->ParamByName("T").setAsString(tipoDoc);
  q->ParamByName("R").setAsString(riferimento);
  q->Open();
  QStringList nomi;
  for (; !q->Eof(); q->Next()) nomi << q->Fields(0).asString();
  return nomi.join(",");
}

int RigheOrdine(const QString& ndi, bool* conFito) {
  std::unique_ptr<DbQuery> q(nuova("SELECT COUNT(*), COUNT(FITO) FROM DOCUMENTI_GEST"
                                   " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI"));
  q->ParamByName("NDI").setAsString(ndi);
  q->Open();
  if (conFito) *conFito = q->Fields(1).asInteger() > 0;
  return q->Fields(0).asInteger();
}

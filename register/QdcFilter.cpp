#include "QdcFilter.h"

#include <QStringList>

#include "CFP.h"

namespace {

QString dateLiteral(const QDate& d) { return "'" + d.toString("dd/MM/yyyy") + "'"; }

// The two ways a list may write an identifier: "0012" and "12".
QStringList idForms(int id) {
  const QString padded = QString("%1").arg(id, 4, 10, QChar('0'));
  const QString plain = QString::number(id);
  return padded == plain ? QStringList{plain} : QStringList{padded, plain};
}

bool codeOf(const QString& item, int* id) {
  bool ok = false;
  *id = QdcItemCode(item).toInt(&ok);
  return ok;
}

QString mese(const QString& col) {
  return "CAST(CASE EXTRACT(MONTH FROM " + col +
         ") WHEN 1 THEN 'GEN' WHEN 2 THEN 'FEB' WHEN 3 THEN 'MAR' WHEN 4 THEN 'APR' WHEN 5 THEN 'MAG'"
         " WHEN 6 THEN 'GIU' WHEN 7 THEN 'LUG' WHEN 8 THEN 'AGO' WHEN 9 THEN 'SET' WHEN 10 THEN 'OTT'"
         " WHEN 11 THEN 'NOV' WHEN 12 THEN 'DIC' END AS VARCHAR(3))";
}

// A distinct comma list cut to n characters, as a plain text column.
QString lista(const QString& expr, int n) {
  return "CAST(SUBSTRING(LIST(DISTINCT " + expr + ", ',') FROM 1 FOR " + QString::number(n) + ") AS VARCHAR(" +
         QString::number(n) + "))";
}

// Company, crop, operator and place: the parts both views share.
QString commonParts(const QdcSelection& s, const QString& operatoriCol, const QString& luoghiCol) {
  QString f;
  if (s.azienda.isValid() && !s.azienda.isNull() && !s.azienda.toString().isEmpty())
    f += " AND AZIENDA_ID = " + QString::number(s.azienda.toInt());
  int id = 0;
  if (!s.coltura.trimmed().isEmpty()) f += codeOf(s.coltura, &id) ? " AND TIPO_COLTURA = " + QString::number(id) : " AND FALSE";
  if (!s.operatore.trimmed().isEmpty())
    f += codeOf(s.operatore, &id) ? " AND " + IdListFilter(operatoriCol, id) : " AND FALSE";
  if (!s.luogo.trimmed().isEmpty()) f += codeOf(s.luogo, &id) ? " AND " + IdListFilter(luoghiCol, id) : " AND FALSE";
  return f;
}

QString periodParts(const QString& col, const QdcSelection& s) {
  QString f;
  if (s.da.isValid()) f += " AND " + col + " >= " + dateLiteral(s.da);
  if (s.a.isValid()) f += " AND " + col + " <= " + dateLiteral(s.a);
  return f;
}

// Membership in SQL: the list with commas around, blanks and quotes dropped.
QString sqlIdList(const QString& col, int id, const QString& name, QVariantMap& params) {
  const QString list = "(',' || REPLACE(REPLACE(" + col + ", ' ', ''), '\"', '') || ',')";
  QStringList alts;
  const QStringList forms = idForms(id);
  for (int i = 0; i < forms.size(); ++i) {
    const QString p = name + QString::number(i);
    alts << list + " LIKE :" + p;
    params.insert(p, "%," + forms[i] + ",%");
  }
  return "(" + alts.join(" OR ") + ")";
}

}  // namespace

QString QdcItemCode(const QString& item) { return item.section('-', 0, 0).trimmed(); }

QString QdcProdottoNome(const QString& text) { return text.section('(', 0, 0).left(10).trimmed(); }

QdcProdotto QdcProdottoKind(const QString& text) {
  if (text.contains("(FI)")) return QdcProdotto::Fito;
  if (text.contains("(FE)")) return QdcProdotto::Ferti;
  return QdcProdotto::None;
}

int QdcProdottoId(const QString& text, int key) {
  return QdcProdottoKind(text) == QdcProdotto::Ferti ? key - 10000 : key;
}

QString QdcDetailDateColumn(const QdcSelection& s) { return s.dettaglio && s.dataQdc ? "DATA_QDC" : "DATA"; }

QString IdListFilter(const QString& column, int id) {
  QStringList alts;
  for (const QString& v : idForms(id))
    alts << column + " = '" + v + "'" << column + " LIKE '" + v + ",%'" << column + " LIKE '%," + v + "'"
         << column + " LIKE '%," + v + ",%'";
  return "(" + alts.join(" OR ") + ")";
}

QString QdcDetailFilter(const QdcSelection& s) {
  QString f = "TRUE " + commonParts(s, "OPERATORI_IDS", "LUOGHI_IDS");
  if (s.dettaglio) {
    if (!s.principioAttivo.isEmpty()) f += " AND PRINCIPIO_ATTIVO = " + FilterQuote(s.principioAttivo);
    if (!s.avversita.isEmpty()) f += " AND AVVERSITA = " + FilterQuote(s.avversita);
  }
  if (!s.prodottoText.isEmpty()) {
    switch (QdcProdottoKind(s.prodottoText)) {
      case QdcProdotto::Fito:
        f += " AND FITOFARMACO = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
        break;
      case QdcProdotto::Ferti:
        f += " AND FERTILIZZANTE = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
        break;
      case QdcProdotto::None:
        break;
    }
  }
  return f + periodParts(QdcDetailDateColumn(s), s);
}

QString QdcSintFilter(const QdcSelection& s) {
  // The grouped rows carry the full place and operator lists in hidden columns.
  QString f = "TRUE " + commonParts(s, "OPERATORI_IDS", "LUOGHI_IDS_TUTTI");
  if (!s.prodottoText.isEmpty()) {
    const QString nome = QdcProdottoNome(s.prodottoText);
    if (!nome.isEmpty()) f += " AND PRODOTTI LIKE " + FilterQuote("%" + nome + "%");
  }
  return f + periodParts("DATA", s);
}

SqlCondition QdcWhere(const QdcSelection& s) {
  SqlCondition c;
  if (s.azienda.isValid() && !s.azienda.isNull() && !s.azienda.toString().isEmpty()) {
    c.text += " AND AZIENDA_ID = :QF_AZIENDA";
    c.params.insert("QF_AZIENDA", s.azienda.toInt());
  }
  int id = 0;
  if (!s.coltura.trimmed().isEmpty()) {
    if (codeOf(s.coltura, &id)) {
      c.text += " AND TIPO_COLTURA = :QF_COLTURA";
      c.params.insert("QF_COLTURA", id);
    } else {
      c.text += " AND FALSE";
    }
  }
  if (s.dettaglio) {
    if (!s.principioAttivo.isEmpty()) {
      c.text += " AND PRINCIPIO_ATTIVO = :QF_PA";
      c.params.insert("QF_PA", s.principioAttivo);
    }
    if (!s.avversita.isEmpty()) {
      c.text += " AND AVVERSITA = :QF_AVV";
      c.params.insert("QF_AVV", s.avversita);
    }
  }
  if (!s.operatore.trimmed().isEmpty())
    c.text += codeOf(s.operatore, &id) ? " AND " + sqlIdList("OPERATORI_IDS", id, "QF_OP", c.params) : " AND FALSE";
  if (!s.luogo.trimmed().isEmpty())
    c.text += codeOf(s.luogo, &id) ? " AND " + sqlIdList("LUOGHI_IDS", id, "QF_LU", c.params) : " AND FALSE";
  switch (QdcProdottoKind(s.prodottoText)) {
    case QdcProdotto::Fito:
      c.text += " AND FITOFARMACO = :QF_PROD";
      c.params.insert("QF_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::Ferti:
      c.text += " AND FERTILIZZANTE = :QF_PROD";
      c.params.insert("QF_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::None:
      break;
  }
  const QString col = QdcDetailDateColumn(s);
  if (s.da.isValid()) {
    c.text += " AND " + col + " >= :QF_DA";
    c.params.insert("QF_DA", s.da);
  }
  if (s.a.isValid()) {
    c.text += " AND " + col + " <= :QF_A";
    c.params.insert("QF_A", s.a);
  }
  return c;
}

QString QdcSintSQL() {
  return "SELECT a.DATA, a.DATA_QDC, " + mese("a.DATA") +
         " AS MESE, a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE,"
         " tc.NOME AS NOME_COLTURA, a.TIPO_TRATTAMENTO, m.NOME AS NOME_TIPO_TRATTA, a.TP_T_RAGGRUPPAMENTO,"
         " SUM(a.SUPERFICIE) AS SUPERFICIE, SUM(a.COSTO_TOTALE) AS COSTO_TR, " +
         lista("a.NOME_OPERATORE", 260) + " AS NOME_OPERATORE, " + lista("a.LUOGHI_IDS", 260) + " AS LUOGHI_IDS, " +
         lista("a.NOME_LUOGHI", 260) + " AS NOME_LUOGHI, " + lista("a.AVVERSITA", 260) + " AS AVVERSITA, " +
         lista("TRIM(SUBSTRING(a.NOME_PRODOTTO FROM 1 FOR 10))", 260) + " AS PRODOTTI, " +
         lista("a.LUOGHI_IDS", 4000) + " AS LUOGHI_IDS_TUTTI, " + lista("a.OPERATORI_IDS", 4000) +
         " AS OPERATORI_IDS"
         " FROM TRATTAMENTI a"
         " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_ID AND az.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = a.TIPO_TRATTAMENTO AND m.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT"
         " GROUP BY a.DATA, a.DATA_QDC, a.MESE, a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE, tc.NOME,"
         " a.TIPO_TRATTAMENTO, m.NOME, a.TP_T_RAGGRUPPAMENTO"
         " ORDER BY a.DATA DESC";
}

QString QdcFitoFertiSQL() {
  return "SELECT ID, CAST(DESCRIZIONE || ' (FI)' AS VARCHAR(140)) AS DESCRIZIONE FROM FITOFARMACI"
         " WHERE ACCOUNT = :ACCOUNT"
         " UNION ALL SELECT ID + 10000, CAST(DESCRIZIONE || ' (FE)' AS VARCHAR(140)) FROM FERTILIZZANTI"
         " WHERE ACCOUNT = :ACCOUNT ORDER BY 2";
}

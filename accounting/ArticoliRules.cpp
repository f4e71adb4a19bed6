#include "ArticoliRules.h"

#include <QLocale>

namespace conta {

const char* const kInfoMancanti = "Attenzione, ci sono delle informazioni mancanti \r\n";

QString ArticoliSQL(const ArtFilter& f, QVariantMap& params) {
  // Loads, unloads and open app withdrawals summed once per article and joined by key.
  QString sql =
      "SELECT a.*,"
      " CASE WHEN a.ABILITA_MAGAZZINO = 'TRUE' THEN 'SI' ELSE 'NO' END AS MAGAZZINO_ABILITATO,"
      " CASE WHEN a.ABILITA_ATR = 'TRUE' THEN 'SI' ELSE 'NO' END AS ATR_ABILITATA,"
      " CASE WHEN a.VEDI_SU_APP = 'TRUE' THEN 'SI' ELSE 'NO' END AS APP_ABILITATA,"
      " CASE WHEN a.ABILITA_MAGAZZINO = 'TRUE' THEN COALESCE(a.GIACENZA_INIZIALE, 0) + COALESCE(d.CARICO, 0)"
      "   - COALESCE(d.SCARICO, 0) - COALESCE(e.PRELIEVI, 0) ELSE 0 END AS GIACENZA_ATTUALE,"
      " CASE WHEN a.ABILITA_MAGAZZINO = 'TRUE' THEN (COALESCE(a.GIACENZA_INIZIALE, 0) + COALESCE(d.CARICO, 0)"
      "   - COALESCE(d.SCARICO, 0) - COALESCE(e.PRELIEVI, 0)) * COALESCE(a.COSTO, 0) ELSE 0 END AS VALORE_MAG"
      " FROM ARTICOLI a"
      " LEFT JOIN (SELECT ARTICOLO,"
      "   SUM(CASE WHEN AZIONE = '+ CARICO' THEN QUANTITA_ART ELSE 0 END) AS CARICO,"
      "   SUM(CASE WHEN AZIONE = '- SCARICO' THEN QUANTITA_ART ELSE 0 END) AS SCARICO"
      "   FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ARTICOLO IS NOT NULL GROUP BY ARTICOLO) d"
      "   ON d.ARTICOLO = a.ID"
      " LEFT JOIN (SELECT ARTICOLO, SUM(QUANTITA) AS PRELIEVI FROM EVENTO"
      "   WHERE ACCOUNT = :ACCOUNT AND TIPO_LAVORAZIONE = 122 AND ARTICOLO IS NOT NULL"
      "   AND COALESCE(NUMERO_DOC_INTERNO, '') = '' AND DATA_ELIMINAZIONE IS NULL GROUP BY ARTICOLO) e"
      "   ON e.ARTICOLO = a.ID"
      " WHERE a.ACCOUNT = :ACCOUNT";
  if (!f.categoria.isEmpty()) {
    sql += " AND a.CATEGORIA = :CATEGORIA";
    params["CATEGORIA"] = f.categoria;
  }
  if (f.conMagazzino) sql += " AND a.ABILITA_MAGAZZINO = 'TRUE'";
  if (f.visibileApp) sql += " AND a.VEDI_SU_APP = 'TRUE'";
  if (f.conAtr) sql += " AND a.ABILITA_ATR = 'TRUE'";
  if (!f.descrizione.trimmed().isEmpty()) {
    sql += " AND UPPER(a.DESCRIZIONE) CONTAINING :DESCRIZIONE";
    params["DESCRIZIONE"] = f.descrizione.trimmed().toUpper();
  }
  return sql + " ORDER BY a.DESCRIZIONE";
}

QString ArticoloMancante(const QString& codice, const QString& descrizione, const QString& iva,
                         const QString& um) {
  QString s;
  if (codice.trimmed().isEmpty()) s += "- Codice ART Azienda\r\n";
  if (descrizione.trimmed().isEmpty()) s += "- Descrizione ART Azienda\r\n";
  if (iva.trimmed().isEmpty()) s += "- Aliquota IVA\r\n";
  if (um.trimmed().isEmpty()) s += "- Unità di Misura\r\n";
  return s;
}

QString DomandaAllinea(bool movimenta, const QString& descrizione) {
  return QString("VUOI MODIFICARE IL MAGAZZINO ANCHE NEI\r\nDOCUMENTI GIA' REGISTRATI COME ") +
         (movimenta ? "** MOVIMENTA MAGAZZINO **" : "** NON MOVIMENTA MAGAZZINO **") + "?  " + "\r\n" + "\r\n" +
         "\t" + "Per l'Articolo    " + "\t" + descrizione;
}

double NumeroEdit(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  double v = QLocale(QLocale::Italian).toDouble(t, &ok);
  if (ok) return v;
  v = QLocale::c().toDouble(t, &ok);
  return ok ? v : 0.0;
}

ArtTinta TintaArticolo(const QString& titolo, const QString& testo, const QVariant& giacenza,
                    const QVariant& giacenzaIniziale) {
  if (titolo == "Magazzino" || titolo == "ATR" || titolo == "APP") return testo == "SI" ? ArtTinta::Lime : ArtTinta::Red;
  if (titolo == "Giacenza" || titolo == "Mag. al Costo") {
    if (giacenza.isNull()) return ArtTinta::White;
    return giacenza.toDouble() < 0 ? ArtTinta::Red : ArtTinta::Lime;
  }
  if (titolo == "Mag. Ini.") {
    if (giacenzaIniziale.isNull()) return ArtTinta::White;
    return giacenzaIniziale.toDouble() > 0 ? ArtTinta::Lime : ArtTinta::Red;
  }
  return ArtTinta::White;
}

QColor ColoreArtTinta(ArtTinta t) {
  switch (t) {
    case ArtTinta::Lime: return QColor(0, 255, 0);
    case ArtTinta::Red: return QColor(255, 0, 0);
    case ArtTinta::White: break;
  }
  return QColor(255, 255, 255);
}

}  // namespace conta

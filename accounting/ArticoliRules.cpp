/*
 * Works out the articles tab's list statement, messages, number parsing, flags and colours from
 * plain values, without touching the database or a widget. ArticoliSQL returns text and fills
 * params for the caller to bind and run. FlagArticolo and AzioneAllineata take the stored value as
 * well as the new choice, because in some cases the stored one must stay.
 */
#include "ArticoliRules.h"

#include <QLocale>

namespace conta {

const char* const kInfoMancanti = "Attenzione, ci sono delle informazioni mancanti \r\n";

QString ArticoliSQL(const ArtFilter& f, QVariantMap& params) {
  // Each article reads its own lines and withdrawals through their article
  // index; "+ 0" keeps the optimizer off the wide account index.
  const QString stock = "(COALESCE(s.GIACENZA_INIZIALE, 0) + s.CARICO - s.SCARICO - s.PRELIEVI)";
  QString sql =
      "SELECT s.*,"
      " CASE WHEN s.ABILITA_MAGAZZINO = 'TRUE' THEN 'SI' ELSE 'NO' END AS MAGAZZINO_ABILITATO,"
      " CASE WHEN s.ABILITA_ATR = 'TRUE' THEN 'SI' ELSE 'NO' END AS ATR_ABILITATA,"
      " CASE WHEN s.VEDI_SU_APP = 'TRUE' THEN 'SI' ELSE 'NO' END AS APP_ABILITATA,"
      " CASE WHEN s.ABILITA_MAGAZZINO = 'TRUE' THEN " + stock +
      " ELSE 0 END AS GIACENZA_ATTUALE,"
      " CASE WHEN s.ABILITA_MAGAZZINO = 'TRUE' THEN " + stock +
      " * COALESCE(s.COSTO, 0) ELSE 0 END AS VALORE_MAG"
      " FROM (SELECT a.*,"
      " COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ARTICOLO = a.ID"
      "   AND d.ACCOUNT + 0 = a.ACCOUNT AND d.AZIONE = '+ CARICO'), 0) AS CARICO,"
      " COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ARTICOLO = a.ID"
      "   AND d.ACCOUNT + 0 = a.ACCOUNT AND d.AZIONE = '- SCARICO'), 0) AS SCARICO,"
      " COALESCE((SELECT SUM(e.QUANTITA) FROM EVENTO e WHERE e.ARTICOLO = a.ID AND e.ACCOUNT + 0 = a.ACCOUNT"
      "   AND e.TIPO_LAVORAZIONE = 122 AND COALESCE(e.NUMERO_DOC_INTERNO, '') = ''"
      "   AND e.DATA_ELIMINAZIONE IS NULL), 0) AS PRELIEVI"
      " FROM ARTICOLI a"
      " WHERE a.ACCOUNT = :ACCOUNT";
  // A condition and its parameter are added together, so the statement and params stay matched
  // whichever filters are set.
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
  return sql + ") s ORDER BY s.DESCRIZIONE";
}

const QStringList& UnitaArticolo() {
  static const QStringList items = {"KG", "LT", "PZ", "ORE", "QTA", "BT", "QLI"};
  return items;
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
  // Italian comes first, so "1.234,50" is 1234.5 and "1.234" is 1234, the dot being a thousands
  // separator. "12.5" does not fit Italian grouping and falls to the plain reading, 12.5. Swapping
  // the two attempts would turn "1.234" into 1.234.
  double v = QLocale(QLocale::Italian).toDouble(t, &ok);
  if (ok) return v;
  v = QLocale::c().toDouble(t, &ok);
  return ok ? v : 0.0;
}

QString FlagArticolo(bool on, const QString& stored) {
  if (on) return "TRUE";
  // Switching off a stored "TRUE" gives a null text, not "FALSE"; a stored "FALSE" or null comes
  // back untouched.
  return stored == "TRUE" ? QString() : stored;
}

ArtTinta TintaArticolo(const QString& titolo, const QString& testo, const QVariant& giacenza,
                    const QVariant& giacenzaIniziale) {
  // The titles are matched as text, so a renamed column heading loses its colour and falls to
  // white. Zero is treated differently by column: a current stock of 0 is lime, since only
  // negatives are red, while an initial stock of 0 is red.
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

QString AzioneAllineata(const QString& tipoDoc, bool movimenta, const QString& attuale) {
  if (!movimenta) return QStringLiteral("NON MOVIMENTA");
  static const QStringList carico{"FATTURA FOR", "DDT FOR", "NOTA CREDITO FOR", "CARICO MAG"};
  static const QStringList scarico{"FATTURA", "DDT", "NOTA CREDITO", "SCARICO MAG"};
  // Whole names are compared, so "DDT FOR" loads and "DDT" unloads. A type in neither list returns
  // the line's present action, even when that is "NON MOVIMENTA".
  if (carico.contains(tipoDoc)) return QStringLiteral("+ CARICO");
  if (scarico.contains(tipoDoc)) return QStringLiteral("- SCARICO");
  return attuale;
}

}  // namespace conta

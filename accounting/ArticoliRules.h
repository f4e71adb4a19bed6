#pragma once
// Rules of the articles tab on plain values: the list statement with its
// stock, the filters as bound conditions, what a save lacks, the realignment
// question and the grid's text colours.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "ContaRules.h"

namespace conta {

struct ArtFilter {
  QString categoria;      // empty: any
  bool conMagazzino = false;
  bool visibileApp = false;
  bool conAtr = false;
  QString descrizione;    // contained, upper case
};
// Every column of the account's articles plus the SI/NO flags, the stock
// (GIACENZA_ATTUALE) and its value at cost (VALORE_MAG); :ACCOUNT bound by
// the caller, the filter's values added to params.
QString ArticoliSQL(const ArtFilter& f, QVariantMap& params);

// The units an article and a document line offer (after an empty item).
const QStringList& UnitaArticolo();  // "KG", "LT", "PZ", "ORE", "QTA", "BT", "QLI"

// "- Codice ART Azienda\r\n" ... for what a save lacks; empty when complete.
QString ArticoloMancante(const QString& codice, const QString& descrizione, const QString& iva,
                         const QString& um);
extern const char* const kInfoMancanti;

// The stock action of an article's document line once its warehouse flag is
// set (movimenta) or cleared: loads and unloads by the document's type, other
// types keep the line's own.
QString AzioneAllineata(const QString& tipoDoc, bool movimenta, const QString& attuale);

// The question before rewriting the warehouse effect of an article's lines.
QString DomandaAllinea(bool movimenta, const QString& descrizione);

// A number typed in an edit: Italian or plain decimal; 0 when empty or not a number.
double NumeroEdit(const QString& text);

// The flag an article's check box writes: "TRUE" when on; off, the off value
// the row holds ("FALSE" or null) stays, so an unchanged save keeps it.
QString FlagArticolo(bool on, const QString& stored);

enum class ArtTinta { White, Lime, Red };
QColor ColoreArtTinta(ArtTinta t);
// Text colour of an articles grid cell by its column title.
ArtTinta TintaArticolo(const QString& titolo, const QString& testo, const QVariant& giacenza,
                    const QVariant& giacenzaIniziale);

}  // namespace conta

/*
 * Chooses the font and background of a register grid cell, and checks the flags and names of
 * treatment models. QdcGroupColors builds the colour map once per set of keys, and ColorGridFITO
 * looks each row's key up in it, so both must use values of the same group column.
 */
#include "QdcRules.h"

#include "CFPText.h"
#include "VCLGrid.h"

// 0xC8B4A0 gives red 160, green 180 and blue 200.
QColor ColorFromPacked(int packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

QHash<QString, QColor> QdcGroupColors(const QStringList& keys, const std::function<int()>& gen) {
  QHash<QString, QColor> out;
  for (const QString& k : keys) {
    // Skipped before gen is called, so a repeated key keeps its first colour and uses up no new
    // one.
    if (k.isEmpty() || out.contains(k)) continue;
    out.insert(k, ColorFromPacked(gen()));
  }
  return out;
}

namespace {

QString text(const std::function<QVariant(const QString&)>& value, const QString& field) {
  const QVariant v = value(field);
  return v.isNull() ? QString() : v.toString();
}

// Green for organic, yellow for integrated production, red for a buffer model.
QColor kindColor(const QString& s) {
  // The first match wins: a text with both "BIO" and "SQNPI" is green. No match returns an invalid
  // colour, which leaves the caller's font alone.
  if (s.contains("BIO")) return Qt::darkGreen;
  if (s.contains("SQNPI")) return Qt::darkYellow;
  if (s.contains("BUFFER")) return Qt::red;
  return {};
}

}  // namespace

QdcCellStyle ColorGridFITO(const QString& title, const std::function<QVariant(const QString&)>& value,
                           const QHash<QString, QColor>& colors, const QString& keyField) {
  QdcCellStyle st;
  // White is the starting font; a highlighted group switches it to black on its own background.
  // The column rules below may then replace the font but never the background.
  st.font = Qt::white;
  const QVariant key = value(keyField);
  if (!key.isNull()) {
    const auto it = colors.constFind(key.toString());
    if (it != colors.constEnd()) {
      st.font = Qt::black;
      st.background = *it;
    }
  }
  const QString t = title.trimmed();
  if (t == "Modello") {
    const QColor c = kindColor(text(value, "AZIENDA"));
    if (c.isValid()) st.font = c;
  } else if (t == "Tipo Trattamento") {
    const QColor c = kindColor(text(value, "NOME_TIPO_TRATTA"));
    if (c.isValid()) st.font = c;
  } else if (t == "Tipo") {
    const QString tipo = text(value, "TIPO");
    if (tipo.contains("FERTI"))
      st.font = Qt::darkGreen;
    else if (tipo.contains("FITO"))
      st.font = Qt::red;
  } else if (t == "Azienda" || t == "Az. Che" || t == "Azienda DOVE" || t == "Luogo" || t == "Luoghi") {
    const QString colore = text(value, "COLORE").trimmed();
    if (!colore.isEmpty()) {
      // A colour name or number as the platform writes colours.
      bool ok = false;
      const QColor c = StringToColor(colore, &ok);
      // Text that is no colour keeps the font chosen so far.
      if (ok) st.font = c;
    }
  } else if (t == "VEDI APP") {
    st.font = text(value, "ATTIVO") == "TRUE" ? QColor(Qt::darkGreen) : QColor(Qt::red);
  }
  return st;
}

QString ToggleModelFlag(const QString& value) { return value.isEmpty() ? QStringLiteral("TRUE") : QString(); }

bool ModelFlagOn(const QString& value) { return !value.isEmpty() && value.trimmed().toUpper() != "FALSE"; }

QChar ModelNameKey(QChar key) {
  if (key == '-') return QChar(0);
  return VerificaCaratteri(key);
}

// A name made only of blanks counts as missing.
QString ModelMissingLines(const QString& nome) { return nome.trimmed().isEmpty() ? "- Descrizione\r\n" : QString(); }

#pragma once
// Rules of the register list and of the treatment models, on plain values.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// ---- group highlighting
// One light colour per distinct non-empty key, from gen (getcolor: red in
// the low byte, each channel 155..255). Both views read the same map, so a
// group listed in either view is coloured in both.
QHash<QString, QColor> QdcGroupColors(const QStringList& keys, const std::function<int()>& gen);
// The colour of getcolor's packed value.
QColor ColorFromPacked(int packed);

// ---- cell painting of the register grids
struct QdcCellStyle {
  QColor font;        // invalid: the default
  QColor background;  // invalid: the default
};
// title: the column's title; value: a column of the row (null when the grid
// has no such column); colors: the highlighted groups; keyField: the group
// column.
QdcCellStyle ColorGridFITO(const QString& title, const std::function<QVariant(const QString&)>& value,
                           const QHash<QString, QColor>& colors, const QString& keyField = "TP_T_RAGGRUPPAMENTO");

// ---- treatment models
// "BIO" / "SQNPI" pressed: empty becomes "TRUE", any value becomes empty.
QString ToggleModelFlag(const QString& value);
// A kind flag is set when it is neither empty nor "FALSE".
bool ModelFlagOn(const QString& value);
// The character typed into a model's name, or QChar(0) when refused: "-"
// separates code and name in every picker.
QChar ModelNameKey(QChar key);
// "- Descrizione\r\n" when the name is missing.
QString ModelMissingLines(const QString& nome);

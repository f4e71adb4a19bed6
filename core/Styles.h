#pragma once
// The visual styles the user can choose; each name maps to a Qt style and a
// palette of ours.
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QStringList>

// The names offered by the settings, "Onyx Blue" among them.
const QStringList& VisualStyleNames();
bool IsVisualStyle(const QString& name);

// The palette a style name stands for (the platform's own for "Windows").
QPalette VisualStylePalette(const QString& name);

// Applies a style to the whole program at once; an unknown name changes
// nothing and returns false.
bool ApplyVisualStyle(const QString& name);
// The name last applied; empty before the first.
QString CurrentVisualStyle();

// Colours and icons made for dark panels, shown in the light style on its
// near-white surfaces (behind): darkened, hue kept, until they read at ratio
// (4.5 for text, 3 for lines and icons). In every other style they stay.
QColor ReadableInLight(const QColor& colour, const QColor& behind, double ratio);
QImage ReadableInLight(const QImage& icon, const QColor& behind);

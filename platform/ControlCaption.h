#pragma once
#include <QString>

class QWidget;

namespace plat {

// The caption a person reads for a control: a check box's own text; else the
// label whose buddy it is; else the label before it in its layout (the cell
// to its left in a grid, the row's label in a form, the label just before it
// in a row or column of controls), looked for outwards through the layouts
// that hold it. Without the marks of a required field ("(*)") or a closing
// ":" or "?". Empty when no label stands for it.
QString ControlCaption(const QWidget* control);

}  // namespace plat

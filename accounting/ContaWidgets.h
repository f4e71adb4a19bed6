#pragma once
// Small helpers the accounting tabs share.
#include <QString>

class QComboBox;
class QToolButton;
namespace plat {
class DbGrid;
}

namespace conta {
// The id of the chosen item; 0 for the empty item.
int ComboId(const QComboBox* cb);
// The icon "ProgramImages/IconeProgramma/" + code + "_" + style + ".png":
// the hover style while the mouse is over the button, the normal one
// otherwise. The file shown is kept in the property "pictureFile".
void HoverIcon(QToolButton* button, const QString& code);
// A dark grid, for the white and coloured texts of the lists, in a dark
// style; in a light one the grid keeps the style's colours.
void DarkGrid(plat::DbGrid* grid);
// Shift+Esc empties the choice of a lookup list.
void ClearOnShiftEsc(QComboBox* cb);
}  // namespace conta

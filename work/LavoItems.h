#pragma once
// The work editor's combos and check lists of "0012-NAME" items.
#include <QList>
#include <QStringList>

class QComboBox;
namespace plat {
class CheckListBox;
}

namespace lavorazione {

// The id of the chosen item; -1 when none.
int IdOf(const QComboBox* cb);
// Chooses the item of the id, else the first item, else none.
void SelectId(QComboBox* cb, int id);
QStringList CheckedItems(const plat::CheckListBox* clb);
// Ticks exactly the items of the ids.
void TickIds(plat::CheckListBox* clb, const QList<int>& ids);

}  // namespace lavorazione

/*
 * Treats the caption of a combo or check list item as the only place its id is kept, reading it
 * back with IdOfItem.
 */
#include "LavoItems.h"

#include <QComboBox>

#include "LavorazioneRules.h"
#include "Widgets.h"

namespace lavorazione {

int IdOf(const QComboBox* cb) { return cb->currentIndex() < 0 ? -1 : IdOfItem(cb->currentText()); }

// The first match wins. An id missing from a filled combo leaves the first item chosen, not an
// empty choice.
void SelectId(QComboBox* cb, int id) {
  for (int i = 0; i < cb->count(); ++i)
    if (IdOfItem(cb->itemText(i)) == id) {
      cb->setCurrentIndex(i);
      return;
    }
  cb->setCurrentIndex(cb->count() ? 0 : -1);
}

QStringList CheckedItems(const plat::CheckListBox* clb) {
  QStringList out;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) out << clb->itemText(i);
  return out;
}

void TickIds(plat::CheckListBox* clb, const QList<int>& ids) {
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, ids.contains(IdOfItem(clb->itemText(i))));
}

}  // namespace lavorazione

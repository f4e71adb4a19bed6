/*
 * Helpers shared by the hub's methods for reaching a query by name, reading a filter choice and
 * starting a record. StartRecord leaves the query in insert or edit, so its caller must see that
 * the row is then posted or cancelled.
 */
#include "AnagraficheHub.h"

#include <QDialog>

#include "DBData.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "Modules.h"
#include "RecordEditor.h"

namespace hub {

plat::DbQuery& Q(const QString& name) { return MDBData->Q(name); }

bool HasRows(plat::DbQuery& q) { return q.Active() && !q.IsEmpty(); }

std::optional<int> KeyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  // Zero and negative keys count as no choice: 0 gives nothing, 7 gives 7.
  if (k.isNull() || !k.isValid() || k.toInt() <= 0) return std::nullopt;
  return k.toInt();
}

void SetFilterOn(plat::DbQuery& q, const QString& text, bool on) {
  if (on) {
    q.setFilter(text);
    q.setFiltered(true);
  } else {
    // The old text stays in the query, only inactive.
    q.setFiltered(false);
  }
}

const QList<plat::DbNavigator::Btn>& NavigatorButtons() {
  using plat::DbNavigator;
  static const QList<DbNavigator::Btn> buttons = {DbNavigator::nbFirst,  DbNavigator::nbPrior,  DbNavigator::nbNext,
                                                  DbNavigator::nbLast,   DbNavigator::nbInsert, DbNavigator::nbDelete,
                                                  DbNavigator::nbEdit,   DbNavigator::nbRefresh};
  return buttons;
}

bool StartRecord(plat::DbQuery& q, bool insert) {
  // An edit needs a current row; an insert does not.
  if (!insert && !HasRows(q)) return false;
  return RecordEditor::Guard([&] { insert ? q.Insert() : q.Edit(); });
}

void ShowPlaceholder(QWidget* parent, const QString& module) {
  QDialog d(parent);
  BuildModulePlaceholder(&d, module);
  d.exec();
}

}  // namespace hub

#pragma once
// What the registry hub's files share: the hub's lists by name, the steps
// every list takes before its editor opens, and the window shown for an
// editor of a subsystem still to come.
#include <QList>
#include <QString>
#include <optional>

#include "DbGrid.h"

class QWidget;

namespace plat {
class DbLookupCombo;
class DbQuery;
}  // namespace plat

namespace hub {

plat::DbQuery& Q(const QString& name);
bool HasRows(plat::DbQuery& q);
// The record chosen in a combo of records; none for none or the empty item.
std::optional<int> KeyOf(const plat::DbLookupCombo* cb);
void SetFilterOn(plat::DbQuery& q, const QString& text, bool on);

// The buttons of every list's navigator.
const QList<plat::DbNavigator::Btn>& NavigatorButtons();

// The list's current row put into editing, or a new row inserted, for its
// editor; false when there is no row to edit or the list refused (the error shown).
bool StartRecord(plat::DbQuery& q, bool insert);
// An editor of a subsystem still to come: its placeholder, shown modally.
void ShowPlaceholder(QWidget* parent, const QString& module);

}  // namespace hub

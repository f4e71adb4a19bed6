#pragma once
// What the land browser's parts share: its named lists, the combos' chosen
// keys and the summaries' boxes.
#include <QString>
#include <optional>

class QPlainTextEdit;
namespace plat {
class DbLookupCombo;
class DbQuery;
}  // namespace plat

namespace terreni::browser {

plat::DbQuery& Q(const QString& name);
// A combo's chosen key; none for an empty choice or -1.
std::optional<int> keyOf(const plat::DbLookupCombo* cb);
void ensureOpen(plat::DbQuery& q);
// A summary is read at a glance: its box is as tall and as wide as its lines
// in whatever fixed-pitch font the system has, never scrolled.
void ShowWhole(QPlainTextEdit* mm, const QString& text);

}  // namespace terreni::browser

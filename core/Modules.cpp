/*
 * Keeps the tables through which subsystems offer functions to callers that know only a name.
 * Registration fills a table, and a later call looks the name up and runs what it finds. Openers
 * and the station chart report a missing registration with false, a missing factory comes back
 * empty, while record actions, copies, locks and deletions throw. Session windows have no name:
 * they form an ordered list, made forwards and freed backwards. The tables are plain shared state
 * without locking, so registration must come before use and not run alongside it.
 */
#include "Modules.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DbConnection.h"

namespace {
QHash<QString, ModuleOpener>& openers() {
  // Built on the first call, so a registration made during another file's static initialisation
  // already finds the table ready. The other tables here work the same way.
  static QHash<QString, ModuleOpener> o;
  return o;
}
}  // namespace

// Registering a name again replaces its earlier opener, so the last registration wins.
void SetModuleOpener(const QString& module, ModuleOpener opener) {
  if (opener)
    openers().insert(module, std::move(opener));
  else
    openers().remove(module);
}

namespace {
struct SessionWindows {
  std::function<void()> make, free;
};
QList<SessionWindows>& sessionWindows() {
  static QList<SessionWindows> w;
  return w;
}
}  // namespace

// The order of these calls matters: pairs added as A, B, C are made in that order and freed as C,
// B, A. Either function may be empty and is then skipped.
void AddSessionWindows(std::function<void()> make, std::function<void()> free) {
  sessionWindows().append({std::move(make), std::move(free)});
}

void MakeSessionWindows() {
  // A make function must not add session windows itself, because appending can move the list being
  // walked here.
  for (const SessionWindows& w : sessionWindows())
    if (w.make) w.make();
}

void FreeSessionWindows() {
  for (auto it = sessionWindows().crbegin(); it != sessionWindows().crend(); ++it)
    if (it->free) it->free();
}

bool HasModuleOpener(const QString& module) { return openers().contains(module); }

QStringList ModuleOpenerNames() { return openers().keys(); }

bool OpenModule(const QString& module, QWidget* owner) {
  const auto it = openers().constFind(module);
  if (it == openers().cend()) return false;
  // A copy: the opener may replace itself while its window is open.
  const ModuleOpener open = it.value();
  open(owner);
  // True means only that an opener ran; what happened in its window is not reported.
  return true;
}

namespace {
QHash<QString, ModuleFactory>& factories() {
  static QHash<QString, ModuleFactory> f;
  return f;
}
}  // namespace

void SetModuleFactory(const QString& module, ModuleFactory factory) {
  if (factory)
    factories().insert(module, std::move(factory));
  else
    factories().remove(module);
}

ModuleFactory GetModuleFactory(const QString& module) { return factories().value(module); }

QStringList ModuleFactoryNames() { return factories().keys(); }

// The window must not have a layout yet, since this one installs itself on it. The labels and
// button are children of the window and are deleted with it.
void BuildModulePlaceholder(QDialog* window, const QString& title) {
  window->setWindowTitle(title);
  window->resize(640, 400);
  auto* lay = new QVBoxLayout(window);
  auto* lbTitolo = new QLabel(title, window);
  lbTitolo->setObjectName("lbTitolo");
  QFont f = lbTitolo->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  lbTitolo->setFont(f);
  lbTitolo->setAlignment(Qt::AlignCenter);
  lay->addStretch();
  lay->addWidget(lbTitolo);
  lay->addStretch();
  auto* btChiudi = new QPushButton("Chiudi", window);
  btChiudi->setObjectName("btChiudi");
  QObject::connect(btChiudi, &QPushButton::clicked, window, &QDialog::accept);
  lay->addWidget(btChiudi, 0, Qt::AlignRight);
}

namespace {
StationChartFunction& stationChart() {
  static StationChartFunction f;
  return f;
}
}  // namespace

void SetStationChartFunction(StationChartFunction f) { stationChart() = std::move(f); }

bool ShowStationChart(const StationChartControls& controls) {
  if (!stationChart()) return false;
  // Copied for the same reason as in OpenModule: the function may be replaced while it runs.
  const StationChartFunction f = stationChart();
  f(controls);
  return true;
}

namespace {
QHash<QString, RecordAction>& recordActions() {
  static QHash<QString, RecordAction> a;
  return a;
}
}  // namespace

void SetRecordAction(const QString& name, RecordAction action) {
  if (action)
    recordActions().insert(name, std::move(action));
  else
    recordActions().remove(name);
}

namespace {
// Every action and copy is refused the same way when its owner is missing.
template <class F>
const F& registered(const QHash<QString, F>& all, const QString& name) {
  // The result refers into the table itself, so a registered function must not replace or remove
  // its own entry while it runs.
  const auto it = all.constFind(name);
  if (it == all.constEnd() || !*it)
    throw plat::DbError(QString("Operazione \"%1\" non disponibile: il modulo che la gestisce non è caricato.").arg(name));
  return *it;
}

QHash<QString, RecordCopy>& recordCopies() {
  static QHash<QString, RecordCopy> c;
  return c;
}
}  // namespace

void RunRecordAction(const QString& name, int id, double value) { registered(recordActions(), name)(id, value); }

void SetRecordCopy(const QString& name, RecordCopy copy) {
  if (copy)
    recordCopies().insert(name, std::move(copy));
  else
    recordCopies().remove(name);
}

void RunRecordCopy(const QString& name, const rowtable::On& on, int id, const QVariantMap& columns) {
  registered(recordCopies(), name)(on, id, columns);
}

namespace {
QHash<QString, RowsLock>& rowsLocks() {
  static QHash<QString, RowsLock> l;
  return l;
}
}  // namespace

void SetRowsLock(const QString& name, RowsLock lock) {
  if (lock)
    rowsLocks().insert(name, std::move(lock));
  else
    rowsLocks().remove(name);
}

void RunRowsLock(const QString& name, const rowtable::On& on, const QString& key) {
  registered(rowsLocks(), name)(on, key);
}

namespace {
QHash<QString, RowDeletion>& rowDeletions() {
  static QHash<QString, RowDeletion> d;
  return d;
}
}  // namespace

void SetRowDeletion(const QString& name, RowDeletion deletion) {
  if (deletion)
    rowDeletions().insert(name, std::move(deletion));
  else
    rowDeletions().remove(name);
}

// False comes from the owner's function alone, since a missing registration throws instead.
bool RunRowDeletion(const QString& name, plat::DbQuery& list) { return registered(rowDeletions(), name)(list); }

/*
 * Drives the registered editors through their windows on throwaway copies of a demo installation,
 * and reads back what was stored. Demo provides that installation once per process; SetUp copies
 * its main and accounts files for the test and sets the program's globals, which TearDown clears.
 * withEditor opens a window on a key and follows its presses to the innermost dialog, whose
 * controls FieldsOf, Type and Shown can list, fill and read. keys, rowsOf, counts and stored query
 * over the connection third, so they see committed data only. fault prints the troubles listed as
 * known and fails the test on the others.
 */
#include "EditorTables.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "DbEdits.h"

#include "Schema.h"
#include "Storage.h"
#include "Subsystems.h"
#include "TestData.h"

namespace edtables {

using testsupport::ConnectLocal;

QTemporaryDir& Demo() {
  static QTemporaryDir demo;
  // A static's initializer runs once, so the copying or making happens at the first call only. It
  // must stay below demo, whose folder it fills.
  static const bool made = [] {
    const QString data = demo.filePath("data");
    // The run's installation (CTest's make_demo) is copied: the engine opens
    // a file for one process. A process started by hand makes its own.
    const QDir run(QDir(SOLVARTA_TEMPLATES).filePath("demo/data"));
    const QStringList files = {"db_clienti/100/100-main.fdb", "COMUNI.FDB", "ACCOUNT_DB.FDB"};
    // All three files or none: with one missing, a whole new installation is made, so files of two
    // different makings are never mixed.
    if (std::all_of(files.begin(), files.end(), [&](const QString& f) { return run.exists(f); })) {
      for (const QString& f : files) {
        const QString to = QDir(data).filePath(f);
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(run.filePath(f), to)) throw std::runtime_error(("copia mancata: " + to).toStdString());
        // A copy takes the permissions of its source, which may be read-only, while the tests
        // write to it.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
      }
    } else {
      db::MakeDemo(data, demo.filePath("config/solvarta.ini"));
    }
    return true;
  }();
  (void)made;
  return demo;
}

std::vector<std::string> EditorNames() {
  // SetUpTestSuite registers too, so RegisterSubsystems has to bear being called more than once in
  // a process.
  RegisterSubsystems();
  std::vector<std::string> names;
  for (const editors::Editor& e : editors::Editors()) names.push_back(e.name.toStdString());
  return names;
}

// GoogleTest takes only ASCII letters, digits and underscores in a parameter's name. Form D splits
// an accented letter into the letter and its mark, and the mark is dropped: "Unità / Lotti" gives
// "Unita___Lotti". Names that differ only in dropped characters would collide, and GoogleTest
// refuses duplicates.
std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  std::string out;
  for (const QChar c : QString::fromStdString(info.param).normalized(QString::NormalizationForm_D))
    if (c.isLetterOrNumber() && c.unicode() < 128) out += char(c.unicode());
    else if (c.isSpace() || c == '-' || c == '/') out += '_';
  return out;
}

// The pointer is to an element of the registered list itself, so it holds only while that list is
// left unchanged. Null when no editor has the name.
const editors::Editor* FindEditor(const QString& name) {
  for (const editors::Editor& e : editors::Editors())
    if (e.name == name) return &e;
  return nullptr;
}

void EditorTable::SetUpTestSuite() {
  plat::SetMessages(&msgs);
  // A message that no test foresaw becomes a failure of the test running at that moment, instead
  // of passing unnoticed.
  msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
  RegisterSubsystems();
  Demo();
}

void EditorTable::TearDownTestSuite() { plat::SetMessages(nullptr); }

void EditorTable::SetUp() {
  editor_ = FindEditor(QString::fromStdString(GetParam()));
  ASSERT_NE(editor_, nullptr) << GetParam();
  ASSERT_TRUE(dir.isValid());
  const QString source = Demo().filePath("data/db_clienti/100/100-main.fdb");
  if (serverHost().isEmpty()) {
    // Each test writes to its own copy, so no case sees the rows another one changed.
    mainPath = dir.filePath("main.fdb");
    ASSERT_TRUE(QFile::copy(source, mainPath));
  } else {
    // A copy the server's own user can open.
    mainPath = testsupport::CopyForServer(dir, source, "editors");
    ASSERT_FALSE(mainPath.isEmpty());
    serverFile = mainPath;
  }
  // The globals only borrow what the fixture's unique_ptrs own. The data module comes first
  // because the reports are built on it.
  data = std::make_unique<TMDBData>();
  MDBData = data.get();
  reports = std::make_unique<TMDBReport>(data.get());
  MDBReport = reports.get();
  connect(data->FDConnection);
  ConnectLocal(data->FDConnectionCOMUNI, Demo().filePath("data/COMUNI.FDB"));
  // The app logins an editor writes go to the accounts database too, as in the program.
  const QString accounts = dir.filePath("accounts.fdb");
  ASSERT_TRUE(QFile::copy(Demo().filePath("data/ACCOUNT_DB.FDB"), accounts));
  QFile::setPermissions(accounts, QFile::ReadOwner | QFile::WriteOwner);
  ConnectLocal(data->FDConnACCOUNTDB, accounts);
  cfp = std::make_unique<TMCFP>();
  MCFP = cfp.get();
  // The same account that keys, rowsOf and counts have fixed in their SQL; changing one means
  // changing them all.
  AccountUtente = 100;
  SetProgramFolder(dir.filePath("Programma"));
  connect(userA);
  connect(third);
  // The season's licences read on any day the tests run.
  testsupport::Exec(third, "UPDATE OPERATORI SET DATA_SCAD_PAT_FITO = '2099-12-31' WHERE ACCOUNT = 100"
                           " AND N_PATENTINO_FITO IS NOT NULL");
  // Last, so that a test finds only the messages of its own steps, not those of the set-up.
  msgs.clear();
}

// Goes in the reverse order of SetUp: the connections close first, and the reports go before the
// data module they point to. The server's copy is removed last, once nothing here holds it open;
// serverFile is empty when the run uses local files.
void EditorTable::TearDown() {
  userA.Disconnect();
  third.Disconnect();
  cfp.reset();
  reports.reset();
  data.reset();
  MDBData = nullptr;
  MCFP = nullptr;
  MDBReport = nullptr;
  SetProgramFolder({});
  if (!serverFile.isEmpty()) QFile::remove(serverFile);
}

// Without a server host the file is opened locally; otherwise the same path is the one the server
// resolves on its own machine.
void EditorTable::connect(plat::DbConnection& c) {
  if (serverHost().isEmpty()) return ConnectLocal(c, mainPath);
  c.setParam("Server", serverHost());
  c.setParam("Protocol", "TCPIP");
  c.setParam("Port", "3050");
  c.setParam("Database", mainPath);
  c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
  c.Connect();
}

namespace {

// Values bind by position to the question marks. The query is forward only, set before it runs, so
// a caller can walk the rows once and not go back. A failure throws with the SQL added to the
// database's text.
QSqlQuery run(plat::DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  return q;
}

QString textOf(const QVariant& v) {
  return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

}  // namespace

// The first entry of writes is the editor's own table, and its key is what the editor opens on;
// e.records narrows the rows when given. An editor that writes nothing has no keys.
QVariantList EditorTable::keys(const editors::Editor& e) {
  QVariantList r;
  if (e.writes.isEmpty()) return r;
  const editors::Rows& own = e.writes.first();
  QSqlQuery q = run(third,
                    "SELECT DISTINCT " + own.key + " FROM " + own.table + " WHERE ACCOUNT = 100 AND " + own.key +
                        " IS NOT NULL" + (e.records.isEmpty() ? QString() : " AND (" + e.records + ")") + " ORDER BY 1",
                    {});
  while (q.next()) {
    const QVariant v = q.value(0);
    // A CHAR column comes back padded with blanks to its full length, so "A1   " becomes "A1".
    r << (v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QString ? QVariant(textOf(v).trimmed()) : v);
  }
  return r;
}

QMap<QString, QList<Row>> EditorTable::rowsOf(const editors::Editor& e, const QVariant& key) {
  QMap<QString, QList<Row>> all;
  for (const editors::Rows& rows : e.writes) {
    const QString own = e.writes.first().table + " WHERE ACCOUNT = 100 AND " + e.writes.first().key + " = ?";
    // Either form holds exactly one question mark, so the key is bound once. With a first table T
    // keyed by ID, a table D keyed by ID_T with from ID reads: ID_T IN (SELECT ID FROM T WHERE
    // ACCOUNT = 100 AND ID = ?).
    const QString match = rows.from.isEmpty() ? QString(" = ?") : " IN (SELECT " + rows.from + " FROM " + own + ")";
    QSqlQuery q = run(third, "SELECT * FROM " + rows.table + " WHERE ACCOUNT = 100 AND " + rows.key + match + " ORDER BY 1",
                      {key});
    // Once per statement: the driver reads the catalogue at every record().
    const QSqlRecord rec = q.record();
    // The entry is made even when no row matches, so a table found empty differs from one never
    // read. A table declared twice gathers the rows of both reads in one list.
    QList<Row>& list = all[rows.table];
    while (q.next()) {
      Row row;
      for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        row.insert(rec.fieldName(i).toUpper(), v.typeId() == QMetaType::QByteArray ? QVariant(textOf(v)) : v);
      }
      list << row;
    }
  }
  return all;
}

QMap<QString, int> EditorTable::counts() {
  // The catalogue is read once per process: stored tables, not views or system ones, that have an
  // ACCOUNT column. A table created afterwards is not counted.
  static QStringList tables;
  if (tables.isEmpty()) {
    QSqlQuery q = run(third,
                      "SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$RELATIONS r"
                      " ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME WHERE f.RDB$FIELD_NAME = 'ACCOUNT'"
                      " AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL ORDER BY 1",
                      {});
    while (q.next()) tables << textOf(q.value(0));
  }
  QStringList parts;
  // One UNION ALL counts every table in a single statement. The cast gives the names one common
  // type, as the bare literals would differ in length from branch to branch.
  for (const QString& t : tables) parts << "SELECT CAST('" + t + "' AS VARCHAR(63)), COUNT(*) FROM " + t + " WHERE ACCOUNT = 100";
  QMap<QString, int> r;
  QSqlQuery q = run(third, parts.join(" UNION ALL "), {});
  while (q.next()) r.insert(textOf(q.value(0)).trimmed(), q.value(1).toInt());
  return r;
}

namespace {

// A button is clicked, a list double-clicked on its current row; false when path names neither.
bool click(QWidget* window, const QString& path) {
  // True means that the control was found, not that it acted: Qt ignores click() on a disabled
  // button.
  QWidget* w = editors::FindPath(window, path);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return true;
  }
  if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
    emit v->doubleClicked(v->currentIndex());
    return true;
  }
  return false;
}

}  // namespace

bool EditorTable::press(QWidget* window, const QString& path) {
  if (click(window, path)) return true;
  ADD_FAILURE() << editor().name.toStdString() << ": nessun pulsante " << path.toStdString();
  return false;
}

// A press that opens a modal dialog does not return until the dialog closes, so act has to run
// from inside the dialog's own event loop. The timer is started before the press and fires in that
// loop. If the press returns without having run a loop, the timer is stopped unfired and the
// result is false.
bool EditorTable::pressInto(QWidget* window, const QString& path, const std::function<void(QWidget*)>& act) {
  if (!editors::FindPath(window, path)) {
    ADD_FAILURE() << editor().name.toStdString() << ": nessun pulsante " << path.toStdString();
    return false;
  }
  bool ran = false;
  QTimer t;
  t.setSingleShot(true);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || m == window) return;
    ran = true;
    // act may close the dialog and have it deleted, so it is looked at afterwards only through a
    // guarded pointer.
    QPointer<QWidget> modal(m);
    act(m);
    // A dialog left open would block the press forever. The qualified call goes to QDialog's own
    // done, past any override that could ask a question or refuse to close.
    if (modal && modal->isVisible())
      if (auto* d = qobject_cast<QDialog*>(modal.data())) d->QDialog::done(QDialog::Rejected);
  });
  t.start(0);
  click(window, path);
  t.stop();
  return ran;
}

// A null key asks for a new record, through openNew and the insert steps; any other key goes
// through open and the edit steps. act runs before this returns, while the windows are still open.
bool EditorTable::withEditor(const editors::Editor& e, const QVariant& key, const std::function<void(QWidget*)>& act) {
  QPointer<QWidget> w;
  try {
    w = key.isNull() ? (e.openNew ? e.openNew(nullptr) : nullptr) : e.open(nullptr, key);
  } catch (const plat::DbError& err) {
    ADD_FAILURE() << e.name.toStdString() << ": " << err.text().toStdString();
  }
  if (!w) {
    // The list does not show the record as it opens (another year or period).
    fault(table_, "apertura", "non si apre su " + key.toString() + " | " + messages());
    return false;
  }
  w->show();
  // Presses one after the other, each in the window the one before opened.
  const QStringList steps = (key.isNull() ? e.insert : e.edit).split('>', Qt::SkipEmptyParts);
  bool opened = true;
  // For steps "A>B", next(w, 0) presses A in w, next(m1, 1) presses B in the dialog m1 that came
  // up, and next(m2, 2) finds no step left and calls act on m2. With no steps act gets the first
  // window. The calls nest, so the innermost dialog closes first.
  std::function<void(QWidget*, int)> next = [&](QWidget* in, int i) {
    if (i == steps.size()) return act(in);
    if (!pressInto(in, steps[i], [&](QWidget* m) { next(m, i + 1); })) {
      // The last press may start editing in the window itself.
      if (i + 1 == steps.size() && editors::FindPath(in, steps[i])) return act(in);
      ADD_FAILURE() << e.name.toStdString() << ": " << steps[i].toStdString() << " non apre l'editor su "
                    << key.toString().toStdString() << " | " << messages().toStdString();
      opened = false;
    }
  };
  next(w, 0);
  // Deleted before the queries are examined, so that whatever closing the window does to them is
  // seen too. The pointer is null if the window has already deleted itself.
  delete w.data();
  // A change the windows left pending in a shared list would reach the next
  // opening: said, then dropped so that the next case starts as stored.
  QStringList pending;
  for (const QString& name : MDBData->queryNames()) {
    plat::DbQuery& q = MDBData->Q(name);
    if (!q.modified()) continue;
    for (int i = 0; i < q.FieldCount(); ++i)
      if (q.isFieldModified(i)) {
        // One changed field is enough to name the query, so only the first is told.
        pending << name + "." + q.fieldNames()[i];
        break;
      }
    q.Cancel();
  }
  if (!pending.isEmpty())
    fault(table_, "modifica in sospeso",
          "chiusa la finestra, resta una modifica non salvata in " + pending.join(", ") + " | " + messages());
  return opened;
}

const KnownFault* EditorTable::known(const char* table, const QString& editor, const QStringList& where) const {
  for (const KnownFault& f : KnownFaults())
    if (qstrcmp(f.table, table) == 0 && (qstrcmp(f.editor, "*") == 0 || editor == QString::fromUtf8(f.editor)) &&
        where.contains(QString::fromUtf8(f.where)))
      return &f;
  return nullptr;
}

void EditorTable::fault(const char* table, const QString& where, const QString& what, const QStringList& alias) {
  if (const KnownFault* f = known(table, editor().name, QStringList{where} + alias)) {
    // Keeps the entry's own where, not the caller's, since the match may have come through an
    // alias and checkKnownFaultsShown looks for the entry's.
    shownFaults_.insert(QString::fromUtf8(f->where));
    std::cout << "[ GUASTO NOTO ] " << editor().name.toStdString() << " / " << where.toStdString() << ": "
              << what.toStdString() << " (" << f->reason << ")" << std::endl;
    return;
  }
  ADD_FAILURE() << editor().name.toStdString() << " / " << where.toStdString() << ": " << what.toStdString();
}

// Entries for "*" are not checked here, as their editor equals no real name: a fault listed for
// all editors need not show in each.
void EditorTable::checkKnownFaultsShown(const char* table) {
  for (const KnownFault& f : KnownFaults())
    if (qstrcmp(f.table, table) == 0 && editor().name == QString::fromUtf8(f.editor) &&
        !shownFaults_.contains(QString::fromUtf8(f.where)))
      ADD_FAILURE() << editor().name.toStdString() << " / " << f.where
                    << ": guasto noto non più visto, da togliere dall'elenco";
}

// The first column of the first row, as text. No row gives an invalid variant, while a null column
// gives a valid one holding an empty text.
QVariant EditorTable::stored(const QString& sql, const QVariantList& values) {
  QSqlQuery q = run(third, sql, values);
  return q.next() ? QVariant(textOf(q.value(0))) : QVariant();
}

// ---------------------------------------------------------------- controls

namespace {

// The event carries the character but no key code, so it types text and cannot stand for Enter,
// Tab or a shortcut.
void key(QWidget* target, const QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  // A spin or date field takes its keys in its own line.
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  QCoreApplication::sendEvent(target, &release);
}

// Sent by hand because setFocus brings no focus event in a window that is not active, and controls
// may act on entering and leaving. In an active window the control can get the event twice.
void focus(QWidget* w, QEvent::Type type) {
  QFocusEvent e(type, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

// Replaces what the control holds, then leaves it, so that whatever it does on losing the focus
// has run by the return. For a date only the digits are sent: "05/11/2027" goes in as 05112027. An
// empty text sends no key, so the old content stays.
void Type(QWidget* control, const QString& text) {
  if (qobject_cast<QDateTimeEdit*>(control)) {
    // A date's digits, from its first part on after a click in the field:
    // the field moves on to the next part by itself.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    control->setFocus(Qt::TabFocusReason);
    focus(control, QEvent::FocusIn);
    for (const QChar c : text)
      if (c.isDigit()) key(control, c);
    focus(control, QEvent::FocusOut);
    control->clearFocus();
    return;
  }
  control->setFocus(Qt::TabFocusReason);
  focus(control, QEvent::FocusIn);
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    e->selectAll();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    p->selectAll();
  } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
    t->selectAll();
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) {
    s->selectAll();
  } else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit()) {
    c->lineEdit()->selectAll();
  }
  // A long text goes in as one paste would; a short one key by key, as typed.
  if (text.size() > 64) {
    QKeyEvent paste(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &paste);
  } else {
    for (const QChar c : text) key(control, c);
  }
  focus(control, QEvent::FocusOut);
  control->clearFocus();
}

QString Shown(QWidget* control) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) return e->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(control)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(control)) return t->toPlainText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) return s->text();
  if (auto* c = qobject_cast<QComboBox*>(control)) return c->currentText();
  return {};
}

bool IsTyped(const QWidget* w) {
  // A choice from a list of records, typed only to find it.
  if (qobject_cast<const plat::DbLookupCombo*>(w)) return false;
  // A spin box's or combo's own line is the box itself.
  if (qobject_cast<const QLineEdit*>(w))
    return !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<const QComboBox*>(w->parentWidget());
  if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
  return false;
}

// isVisibleTo asks whether the control would show with its window, so it works before the window
// is shown; a control on a tab page that is not current counts as hidden.
bool IsEditable(const QWidget* w) {
  if (!w->isVisibleTo(w->window()) || !w->isEnabled()) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return !p->isReadOnly();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
  return true;
}

// Makes captions comparable: "Data  Consegna (*):" gives "data consegna". The blanks are squeezed
// last, as removing the signs can leave some behind.
QString Plain(const QString& caption) {
  QString t = caption.toLower();
  t.remove(QRegularExpression("[:*?()\\[\\].]"));
  return t.simplified();
}

// Lists the controls a user can type in, each with the table and column it writes. A declaration
// in e.controls wins over the data binding; a control with neither is still listed, with its
// problem filled in, so that the caller can report it.
QList<Field> FieldsOf(const editors::Editor& e, QWidget* editor) {
  QList<Field> fields;
  QSet<QString> seen;
  for (QWidget* w : editor->findChildren<QWidget*>()) {
    if (!IsTyped(w) || !IsEditable(w)) continue;
    Field f;
    f.control = w;
    f.name = w->objectName();
    f.caption = editors::CaptionOf(w);
    seen.insert(f.name);
    const editors::Control* declared = nullptr;
    for (const editors::Control& c : e.controls)
      if (c.name == f.name) declared = &c;
    plat::DbQuery* source = nullptr;
    QString field;
    if (auto* d = qobject_cast<plat::DbEdit*>(w)) source = d->dataSource(), field = d->dataField();
    else if (auto* m = qobject_cast<plat::DbMemo*>(w)) source = m->dataSource(), field = m->dataField();
    else if (auto* c = qobject_cast<plat::DbComboBox*>(w)) source = c->dataSource(), field = c->dataField();
    // A date picker "dtpX" shows and writes the field of its hidden edit "eX".
    else if (qobject_cast<QDateTimeEdit*>(w) && f.name.startsWith("dtp"))
      if (auto* d = editor->findChild<plat::DbEdit*>("e" + f.name.mid(3))) source = d->dataSource(), field = d->dataField();
    if (declared) {
      if (!declared->column.isEmpty()) {
        // Split at the first dot: "PROVA.NOME" gives table PROVA and column NOME.
        f.table = declared->column.section('.', 0, 0);
        f.column = declared->column.section('.', 1);
      } else if (declared->reason.isEmpty()) {
        f.problem = "dichiarato senza colonna né motivo";
      }
      f.reason = declared->reason;
      f.row = declared->row;
    } else if (source && !field.isEmpty() && !source->updateTable().isEmpty()) {
      // Only a query with an update table writes its fields back, so only then does the binding
      // alone tell the column.
      f.table = source->updateTable().toUpper();
      f.column = field.toUpper();
    } else if (source && !field.isEmpty()) {
      f.problem = "legato al campo " + field + " di una lettura che non scrive: dichiararne la colonna";
    } else {
      f.problem = "né legato a un campo né dichiarato";
    }
    if (f.problem.isEmpty() && f.name.isEmpty()) f.problem = "senza nome";
    fields << f;
  }
  return fields;
}

}  // namespace edtables

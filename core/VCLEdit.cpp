/*
 * Moves values between query fields, edits and their companion controls, and runs record editors
 * whose outcome decides whether a pending change is stored or cancelled. The openers share one
 * path: runEditor shows the dialog and returns its result, then settle cancels or refreshes the
 * data set. When no data set is given, a list of pending shared queries taken beforehand tells
 * which changes the editor started. The deletion checks count the rows that name an identifier and
 * stop at the first table with a hit.
 */
#include "VCLEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "ReadProgress.h"
#include "Storage.h"
#include "VCLFill.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// Goes through FieldEditText so that a computed number reads like one loaded from a field.
QString numberText(double n) { return plat::FieldEditText(QVariant(n)); }

const QString kBusy = QStringLiteral("ID movimentato.\r\nEliminazione Impossibile.");

// The companion of the edit "eX" among controls named prefix + "X".
template <class W>
QList<QPair<plat::DbEdit*, W*>> companions(QWidget* Form, int prefixLength) {
  QList<QPair<plat::DbEdit*, W*>> pairs;
  if (!Form) return pairs;
  const QList<W*> controls = Form->findChildren<W*>();
  for (plat::DbEdit* e : Form->findChildren<plat::DbEdit*>()) {
    // Only the length of the prefix counts, not its letters: with 3, "dtpNascita" pairs with
    // "eNascita" because both leave "Nascita". The control type W does the rest of the selection.
    const QString suffix = e->objectName().mid(1);
    if (suffix.isEmpty()) continue;
    for (W* w : controls)
      if (w->objectName().size() > prefixLength && w->objectName().mid(prefixLength) == suffix) pairs.append({e, w});
  }
  return pairs;
}

// Stores or drops what an editor left pending, once it has closed.
void settle(DbQuery* q, bool accepted) {
  if (!q || !q->Active()) return;
  Guard(
      [&] {
        // The cancel must come first: the refresh stores whatever is still pending, which is what
        // an accepted editor wants and a rejected one does not.
        if (!accepted && q->modified()) q->Cancel();
        q->Refresh();
      },
      "Errore ",
      [&] {
        if (q->modified()) q->Cancel();
        q->Refresh();
      });
}

// The shared queries with a change pending; with no data set named, what an
// editor left pending is found by comparing before and after it runs.
QList<DbQuery*> pendingSharedQueries() {
  QList<DbQuery*> r;
  // Without the data module there is nothing to compare, and the list is empty.
  if (!MDBData) return r;
  for (const QString& name : MDBData->queryNames())
    if (DbQuery& q = MDBData->Q(name); q.modified()) r << &q;
  return r;
}

// An editor closed without OK leaves nothing pending that it started; what
// was pending before it opened (an outer editor's record) stays.
void dropStartedChanges(const QList<DbQuery*>& before) {
  for (DbQuery* q : pendingSharedQueries())
    if (!before.contains(q)) settle(q, false);
}

// Runs an editor modally; rejected when making or showing it failed, with
// the error shown and logged: a broken editor never silently stays shut.
int runEditor(const FormFactory& make, QWidget* owner, const QPoint* at) {
  // A guarded pointer, because the dialog may be destroyed while it runs, for instance with its
  // owner; the delete below then gets null and does nothing.
  QPointer<QDialog> dlg;
  // Stays Rejected when the factory returns null or something is thrown before exec returns.
  int result = QDialog::Rejected;
  QString error;
  try {
    dlg = make(owner);
    if (dlg) {
      if (at) dlg->move(*at);
      result = dlg->exec();
    }
  } catch (const plat::ReadStopped&) {
    // The person stopped a read the window began with: it stays shut, and
    // there is nothing to tell.
  } catch (const DbError& e) {
    error = e.text();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  } catch (...) {
    error = "sconosciuto";
  }
  delete dlg.data();
  // Tests for null, not for empty, so an exception with an empty text is still reported.
  if (!error.isNull()) {
    qWarning("Errore nell'apertura di un editor: %s", qUtf8Printable(error));
    plat::ShowMessage("Errore " + error);
    result = QDialog::Rejected;
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------- copying

void copiaValueSQL_ToEdit(QLineEdit* eEdit, const QVariant& value, const QString& tipo) {
  if (value.isNull()) {
    eEdit->setText(QString());
  } else if (tipo == "DATA") {
    // A date and time loses its time; a value that is neither is tried as text, and one that
    // cannot be read as a date leaves the edit empty.
    QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    if (!d.isValid()) d = plat::ParseDateText(value.toString());
    eEdit->setText(d.toString("dd/MM/yyyy"));
  } else if (tipo == "FLOAT") {
    eEdit->setText(numberText(value.toDouble()));
  } else if (tipo == "INTEGER") {
    eEdit->setText(QString::number(value.toLongLong()));
  } else {
    eEdit->setText(plat::FieldEditText(value).trimmed());
  }
}

void copiaValueSQL_ToLCBEdit(plat::DbLookupCombo* LCB, const QVariant& value) {
  // -1 stands for "no choice" in place of a null key.
  LCB->setKeyValue(value.isNull() ? QVariant(-1) : value);
}

void copiaValueEdit_ToSQL(QLineEdit* ed, const QString& sqlField, DbQuery& q, const QString& Tipo) {
  const QString t = ed->text();
  plat::DbField f = q.FieldByName(sqlField);
  // Only a text of no characters writes null. Blanks alone go on to the conversion: they raise an
  // error for "DATA" and write 0 for "INTEGER".
  if (t.isEmpty()) {
    f.setValue(QVariant());
  } else if (Tipo == "DATA") {
    const QDate d = plat::ParseDateText(t);
    if (!d.isValid()) throw DbError("'" + t + "' non è una data valida");
    f.setValue(d);
  } else if (Tipo == "FLOAT") {
    f.setValue(stofExact(t));
  } else if (Tipo == "INTEGER") {
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    // A text such as "12a" fails as a whole and writes 0, not 12.
    f.setValue(ok ? n : 0);
  } else {
    f.setValue(t.trimmed());
  }
}

void copiaValueDBEdit_ToSQL(plat::DbEdit* ed, const QString& sqlField, DbQuery& q, const QString& Tipo) {
  copiaValueEdit_ToSQL(ed, sqlField, q, Tipo);
}

// ---------------------------------------------------------------- companions

void DBEdit_TO_ALL(QWidget* Form) {
  DBEdit_TO_DatePicker(Form);
  DBEdit_TO_ComboBox(Form);
  DBEdit_TO_Switch(Form);
}

void DBEdit_TO_DatePicker(QWidget* Form) {
  for (const auto& [edit, picker] : companions<plat::DatePicker>(Form, 3)) {
    const QString t = edit->text();
    if (t.trimmed().isEmpty()) {
      // An empty format is how a picker shows no date; DTPFormatData recognises the same state.
      picker->setFormat(QString());
    } else {
      const QDate d = plat::ParseDateText(t);
      // A text that is not a date leaves the picker as it was.
      if (d.isValid()) picker->setDate(d);
    }
  }
}

void DBEdit_TO_ComboBox(QWidget* Form) {
  for (const auto& [edit, combo] : companions<QComboBox>(Form, 2)) {
    // Lookup combos derive from QComboBox, so the search finds them too; they are set by key, not
    // by item text.
    if (qobject_cast<plat::DbLookupCombo*>(combo)) continue;
    const QString t = edit->text();
    if (t.isEmpty()) continue;
    // The last item containing the text wins, with case respected: "Uva" over "Uva bianca" and
    // "Uva rossa" picks the second. With no match the present choice stays.
    int last = -1;
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemText(i).contains(t)) last = i;
    if (last < 0) continue;
    // The combo only mirrors the edit here, so its change handlers must not run.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(last);
  }
}

void DBEdit_TO_Switch(QWidget* Form) {
  for (const auto& [edit, sw] : companions<plat::ToggleSwitch>(Form, 2)) {
    const QString t = edit->text().toUpper();
    // An exception raised while one switch changes is dropped, so that the remaining switches are
    // still set.
    try {
      sw->setOn(t == "TRUE" || t == "1");
    } catch (...) {
    }
  }
}

void DTPFormatData(plat::DatePicker* DTP) {
  // A format made of just two single quotes counts as blank as well. A picker that already has a
  // real format keeps its date.
  const QString f = DTP->format();
  if (!f.isEmpty() && f != "''") return;
  DTP->setFormat("dd/MM/yyyy");
  DTP->setDate(QDate::currentDate());
}

// ---------------------------------------------------------------- spin buttons

namespace {
bool editQuery(DbQuery& q) {
  // Shows the reason when the data set refuses to be edited; the callers then leave the edit's
  // text untouched.
  try {
    q.Edit();
  } catch (const DbError& e) {
    plat::ShowMessage(e.text());
    return false;
  }
  return true;
}
}  // namespace

void SpinB_UP(plat::DbEdit* dbe, DbQuery& SQLRef, const QVariant& value) {
  double n = stof(dbe->text());
  // From 10000 upwards a press sets exactly 10000, whatever the step.
  n = n < 10000 ? n + value.toDouble() : 10000;
  if (!editQuery(SQLRef)) return;
  dbe->setText(numberText(n));
}

void SpinB_DOWN(plat::DbEdit* dbe, DbQuery& SQLRef, const QVariant& value) {
  if (!editQuery(SQLRef)) return;
  const QString t = dbe->text();
  const double n = stof(t);
  if (n > 0) {
    // With a step of 1, 2 goes to 1 and 1 to 0, while 0.5 would fall below zero and empties the
    // edit.
    const double r = n - value.toDouble();
    // An edit already at "0" is emptied by the next press; other texts not above zero become "0",
    // so repeated presses can tell zero from no value.
    dbe->setText(r < 0 ? QString() : numberText(r));
  } else if (t.trimmed() == "0") {
    dbe->setText(QString());
  } else {
    dbe->setText("0");
  }
}

void SpinB_UPEdit(QLineEdit* ed, const QVariant& value) {
  double n = stof(ed->text());
  n = n < 10000 ? n + value.toDouble() : 10000;
  ed->setText(numberText(n));
}

void SpinB_DOWNEdit(QLineEdit* ed, const QVariant& value) {
  const double n = stof(ed->text());
  if (n > 0) {
    const double r = n - value.toDouble();
    // Here a result of exactly zero empties the edit: 1 less a step of 1 shows nothing, unlike
    // SpinB_DOWN, which shows 0.
    ed->setText(r == 0 ? QString() : numberText(r));
  } else {
    ed->setText(QString());
  }
}

// ---------------------------------------------------------------- checks

bool IsNumeric(const QString& value, const QString& msg) {
  // Built once, on the first call. Group separators are refused so that "1.234" is not taken for
  // 1234; "1234,5" passes. An empty text is not a number.
  static const QLocale it = [] {
    QLocale l(QLocale::Italian, QLocale::Italy);
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    return l;
  }();
  bool ok = false;
  it.toDouble(value.trimmed(), &ok);
  if (!ok && !msg.isEmpty()) plat::ShowMessage(msg);
  return ok;
}

bool checkModificabile(int ID) {
  if (AccountUtente == 100 || ID > 999) return true;
  plat::ShowMessage("RECORD NON MODIFICABILE");
  return false;
}

bool idBusy(const QString& TablesToCheck, const QString& Fields, const QString& valueField) {
  const QString value = valueField.trimmed();
  // With no identifier there is nothing to look for, and no query runs.
  if (value.isEmpty()) return false;
  // Tables and columns are paired by position, so an empty table entry must keep its comma for the
  // later pairs to stay aligned.
  const QStringList tables = TablesToCheck.split(',');
  const QStringList fields = Fields.split(',');
  // Whole entries of the list only: the identifier as the lists write it
  // (four digits) or as a plain number.
  bool isNumber = false;
  const qlonglong n = value.toLongLong(&isNumber);
  // The commas around the value make it match whole entries only: 12 is sought as ",0012," and as
  // ",12,". A value that is not a number is sought as written in both.
  const QVariantMap params{{"ID_LISTA", "," + (isNumber ? IdCode(n) : value) + ","},
                           {"ID_NUDO", "," + (isNumber ? QString::number(n) : value) + ","}};
  double counter = 0;
  for (int k = 0; k < tables.size() && counter == 0; ++k) {
    const QString table = tables[k].trimmed();
    if (table.isEmpty()) continue;
    // Names cannot be bound as parameters, so they are checked before joining the SQL text.
    const QString col = plat::CheckIdent(fields.value(k).trimmed());
    // Blanks are removed and commas put at both ends, so the first and last entries match like the
    // others: "0007, 0012" becomes ",0007,0012,", which contains ",0012,".
    const QString list = "',' || REPLACE(CAST(" + col + " AS VARCHAR(8000)), ' ', '') || ','";
    counter = getValueFieldsWhere("COUNT", "ID", plat::CheckIdent(table),
                                  " AND (POSITION(:ID_LISTA IN " + list + ") > 0 OR POSITION(:ID_NUDO IN " + list +
                                      ") > 0)",
                                  params);
  }
  if (counter > 0) {
    plat::ShowMessage(kBusy);
    return true;
  }
  return false;
}

bool idBusyFitoFertiArt(const QString& ID, const QString& FieldToCheckName, bool showMsg) {
  bool ok = false;
  const qlonglong id = ID.trimmed().toLongLong(&ok);
  if (!ok) return false;
  const QString name = plat::CheckIdent(FieldToCheckName.trimmed());
  const QVariantMap params{{"ID", id}};
  // Counts the rows of one table whose column equals the identifier.
  auto uses = [&](const QString& table, const QString& column) {
    return getValueFieldsWhere("COUNT", "ID", table, " AND " + column + " = :ID", params);
  };
  double counter = 0;
  // Only these two names are also columns of the treatment tables; "ARTICOLO" starts from EVENTO.
  // Each later table is queried only while nothing has been found.
  if (name == "FITOFARMACO" || name == "FERTILIZZANTE") {
    counter = uses("TRATTAMENTI", name);
    if (counter == 0) counter = uses("TRATTAMENTI_PROG", name);
  }
  if (counter == 0) counter = uses("EVENTO", name);
  if (counter == 0)
    counter = uses("DOCUMENTI_GEST", name == "FITOFARMACO" ? "FITO" : name == "FERTILIZZANTE" ? "FERTI" : name);
  if (counter > 0 && showMsg) plat::ShowMessage(kBusy);
  return counter > 0;
}

// ---------------------------------------------------------------- files and windows

void OpenPDFFile(const QString& nomeFile) {
  if (nomeFile.isEmpty() || !QFile::exists(nomeFile)) return;
  // Made absolute and native because another program receives it.
  const QString path = QDir::toNativeSeparators(QFileInfo(nomeFile).absoluteFilePath());
  // Where no "chrome" is on the path (as on most Linux systems) the desktop's own viewer opens it.
  if (!QProcess::startDetached("chrome", {path})) ShellOpenFile(path);
}

void OpenForm(const FormFactory& FormClass, plat::DbGrid* dbg, QWidget* Form) {
  DbQuery* q = dbg ? dbg->dataSource() : nullptr;
  // An empty data set is allowed only while inserting, when the new record is the one to edit.
  if (dbg && (!q || (q->IsEmpty() && q->state() != DbQuery::dsInsert))) return;
  // Must be taken before the editor runs, or its own changes would look like older ones.
  const QList<DbQuery*> before = dbg ? QList<DbQuery*>() : pendingSharedQueries();
  const int result = runEditor(FormClass, Form, nullptr);
  if (dbg)
    settle(q, result == QDialog::Accepted);
  else if (result != QDialog::Accepted)
    dropStartedChanges(before);
}

void OpenFormInPOSITION(const FormFactory& FormClass, QWidget* Form, int left, int Top, DbQuery* SQLRef) {
  if (SQLRef && SQLRef->IsEmpty() && SQLRef->state() != DbQuery::dsInsert) return;
  const QPoint at(left, Top);
  const QList<DbQuery*> before = SQLRef ? QList<DbQuery*>() : pendingSharedQueries();
  const int result = runEditor(FormClass, Form, &at);
  if (!SQLRef) {
    if (result != QDialog::Accepted) dropStartedChanges(before);
    return;
  }
  // Unlike OpenForm with a grid, a data set with nothing pending is not refreshed.
  if (!SQLRef->modified()) return;
  settle(SQLRef, result == QDialog::Accepted);
}

void aggiornaInfoComune(QWidget* Form, DbQuery& SQLRef) {
  auto* cb = Form->findChild<plat::DbLookupCombo*>("cbComune");
  if (!cb) return;
  // Edit mode comes before the texts change; a record already modified is left in its present
  // state.
  if (SQLRef.Active() && !SQLRef.modified() && !SQLRef.IsEmpty()) SQLRef.Edit();
  QWidget* link = Form->findChild<QWidget*>("btLinkSitoComune");
  struct Target {
    const char* edit;
    const char* column;
  };
  static const Target targets[] = {
      {"eCAP", "CAP"}, {"eProvincia", "SIGLA_PROV"}, {"eCodNazComune", "COD_NAZIONALE"}, {"ePrefTel", "PREFISSO_TEL"}};
  const bool none = cb->keyValue().isNull();
  if (link) link->setVisible(!none);
  for (const Target& t : targets) {
    auto* e = Form->findChild<QLineEdit*>(QString::fromLatin1(t.edit));
    if (!e) continue;
    e->setText(none ? QString() : plat::FieldEditText(cb->listValue(QString::fromLatin1(t.column))).trimmed());
  }
  // Runs after the loop because it reads the postcode just written: "201xx" can be completed by
  // hand, "20121" cannot. With no municipality the enabled state is left alone.
  if (!none)
    if (auto* cap = Form->findChild<QLineEdit*>("eCAP")) cap->setEnabled(cap->text().contains("xx"));
}

namespace {
// Swaps a button's icon as the mouse enters and leaves. The button is its parent, so the filter is
// destroyed with it and needs no other owner.
class HoverFilter : public QObject {
 public:
  HoverFilter(QToolButton* b, const QString& code) : QObject(b), button_(b), code_(code) { show(StileIcone); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Enter) show(StileIconeSEL);
    if (e->type() == QEvent::Leave) show(StileIcone);
    // The event is only observed; returning true would keep it from the button.
    return false;
  }

 private:
  void show(const QString& style) {
    // Built anew at each change, so a new value of StileIcone shows the next time the mouse
    // leaves.
    const QString path =
        QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + code_ + "_" + style + ".png");
    button_->setIcon(QIcon(path));
    button_->setProperty("pictureFile", path);
  }
  QToolButton* button_;
  QString code_;
};
}  // namespace

void HoverIcon(QToolButton* button, const QString& code) {
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->installEventFilter(new HoverFilter(button, code));
}

/*
 * Builds SELECT statements from table and column names, reads their rows and turns them into combo
 * and check list items, typically a code, a dash and a description. The fillers that take names
 * pass them through CheckSqlNames, while conditions are appended as given and take their values
 * from the parameters. selectRows runs the statement on the chosen database and copies the rows,
 * so the items are built after its query is gone. Several selection functions then read the code
 * back from the front of the item text. FillIdCombo instead keeps the identifier as item data.
 */
#include "VCLFill.h"

#include <QSet>
#include <QSignalBlocker>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"

using plat::CheckListBox;
using plat::DbError;
using plat::DbQuery;

// Accepts a comma list whose parts are a name, optionally dotted, with an optional alias: "a.ID,
// NOME AS n". It returns its own argument so that it can stand inside a concatenation; the
// reference lasts no longer than the string passed in.
const QString& CheckSqlNames(const QString& names) {
  for (const QString& part : names.split(',')) {
    QStringList words = part.simplified().split(' ', Qt::SkipEmptyParts);
    // Dropping AS leaves "name alias", so both spellings go through the same checks.
    if (words.size() == 3 && words[1].compare("AS", Qt::CaseInsensitive) == 0) words.removeAt(1);
    // An empty part is refused too, so "ID,,NOME" and an empty list both raise the error.
    if (words.isEmpty() || words.size() > 2) throw DbError("Nome non valido: " + names);
    for (const QString& piece : words[0].split('.')) plat::CheckIdent(piece);
    if (words.size() == 2) plat::CheckIdent(words[1]);
  }
  return names;
}

QString IdCode(const QVariant& id) {
  bool ok = false;
  const qlonglong n = id.toString().trimmed().toLongLong(&ok);
  if (!ok) return id.toString();
  // Pads to at least four digits and keeps the sign in front: 12 gives "0012", -5 gives "-0005",
  // 12345 stays whole. A value that is not an integer is returned as it is.
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(4, '0');
  return n < 0 ? "-" + digits : digits;
}

namespace {

using Rows = QList<QVariantList>;

// Which database a filler reads, and whether for the session's account.
enum class From { Account, EveryAccount, Comuni };

// Runs a filler's statement on a query of its own, so that no other caller's
// rows are lost. The account's rows are read through the account helper.
Rows selectRows(From from, const QString& sql, const QVariantMap& params) {
  // The municipalities have their own connection and transaction, and the two must be chosen
  // together.
  DbQuery q(from == From::Comuni ? &MDBData->FDConnectionCOMUNI : &MDBData->FDConnection,
            from == From::Comuni ? &MDBData->FDTransactionCOMUNI : &MDBData->FDTransaction);
  if (from == From::Account) {
    accsql::Prepare(q, sql, params);
  } else {
    q.setSQL(sql);
    // Only the caller's parameters are bound on this path, so the statement must not name :ACCOUNT
    // unless they include it.
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  }
  q.Open();
  Rows rows;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QVariantList row;
    for (int c = 0; c < q.FieldCount(); ++c) row << q.valueAt(r, c);
    rows << row;
  }
  return rows;
}

QString text(const QVariant& v) { return plat::FieldEditText(v); }

void emptyCombo(QComboBox* cb) {
  // Handlers of the combo must not see the passing states while it is emptied.
  const QSignalBlocker block(cb);
  cb->clear();
  cb->setCurrentIndex(-1);
  if (cb->isEditable()) cb->clearEditText();
}

// Items are added without selecting any of them.
void addItems(QComboBox* cb, const QStringList& items) {
  const QSignalBlocker block(cb);
  cb->addItems(items);
  // Qt selects the first item added to an empty combo; this takes the choice away again.
  cb->setCurrentIndex(-1);
  if (cb->isEditable()) cb->clearEditText();
}

// With one record after the empty item, choose it as the user would.
void autoSelectOnly(QComboBox* cb, bool swallowErrors) {
  // Two items mean the blank one and a single record.
  if (cb->count() != 2) return;
  cb->setCurrentIndex(1);
  if (!swallowErrors) {
    // Qt emits activated only for a choice made by the user, so it is emitted by hand to run the
    // same handlers.
    emit cb->activated(1);
    return;
  }
  try {
    emit cb->activated(1);
  } catch (...) {
  }
}

QString accountWhere(const QString& prefix, const QString& expression) {
  // A condition that uses the alias "a." gets the account column with it too; the table must then
  // be given with that alias.
  return prefix + (expression.contains("a.") ? "a.ACCOUNT = :ACCOUNT" : "ACCOUNT = :ACCOUNT");
}

// The code of an item: the text before "-", or the whole text.
QString itemCode(const QString& item) {
  const int dash = item.indexOf('-');
  return dash < 0 ? item : item.left(dash);
}

bool sameCode(const QString& a, const QString& b) {
  bool ok1 = false, ok2 = false;
  const qlonglong x = a.trimmed().toLongLong(&ok1), y = b.trimmed().toLongLong(&ok2);
  // "12" and "0012" are equal as numbers; if either is not a number the trimmed texts are
  // compared.
  return (ok1 && ok2) ? x == y : a.trimmed() == b.trimmed();
}

}  // namespace

// ---------------------------------------------------------------- fillers

void Fill_CB_CLB_3Fields(CheckListBox* clb, QComboBox* cb, const QString& TBName, const QString& Field,
                         const QString& Field2, const QString& Field3, const QString& ANDExpression,
                         const QString& FActive, const QString& DB, const QVariantMap& params) {
  QString sql = "SELECT DISTINCT " + CheckSqlNames(Field);
  if (!Field2.isEmpty()) sql += ", " + CheckSqlNames(Field2);
  if (!Field3.isEmpty()) sql += ", " + CheckSqlNames(Field3);
  sql += " FROM " + CheckSqlNames(TBName) + " WHERE TRUE ";
  // Only an empty DB limits the rows to the session's account; "COMUNE" reads the municipalities
  // database and other words read every account.
  if (DB.isEmpty()) sql += accountWhere(" AND ", ANDExpression);
  if (!ANDExpression.isEmpty()) sql += " AND " + ANDExpression;
  // The two words are options, not columns. Anything else names a column that must be null for the
  // row to be listed.
  if (!FActive.isEmpty() && FActive != "NO AUTOSELECT" && FActive != "SPUNTALL")
    sql += " AND " + CheckSqlNames(FActive) + " IS NULL";
  if (!Field2.isEmpty()) sql += " ORDER BY " + Field2;

  const From from = DB.isEmpty() ? From::Account : DB == "COMUNE" ? From::Comuni : From::EveryAccount;
  const Rows rows = selectRows(from, sql, params);
  // Both controls are emptied before the test for rows, so an empty result leaves them empty.
  if (clb) clb->clear();
  if (cb) emptyCombo(cb);
  if (rows.isEmpty()) return;

  // In a combo only these two columns are padded to four digits; the check list pads its first
  // column whatever its name.
  const bool idField = Field.trimmed().compare("ID", Qt::CaseInsensitive) == 0 ||
                       Field.trimmed().compare("CODICE_VARIETA", Qt::CaseInsensitive) == 0;
  // The values 12, Melo and Golden give "0012-Melo Golden".
  auto itemOf = [&](const QVariantList& r, bool code) {
    QString s = code ? IdCode(r.value(0)) : text(r.value(0));
    if (!Field2.isEmpty()) s += "-" + text(r.value(1));
    if (!Field3.isEmpty()) s += " " + text(r.value(2));
    return s;
  };
  // The combo takes precedence: when both controls are passed, the check list is cleared but not
  // filled. No blank item is added here.
  if (cb) {
    QStringList items;
    for (const QVariantList& r : rows) items << itemOf(r, idField);
    addItems(cb, items);
  } else if (clb) {
    const Qt::CheckState st = FActive == "SPUNTALL" ? Qt::Checked : Qt::Unchecked;
    for (const QVariantList& r : rows) clb->Add(itemOf(r, true), st);
  }
}

void FillCB3Fields(QComboBox* cb, const QString& TBName, const QString& Field, const QString& Field2,
                   const QString& Field3, const QString& ANDExpression, const QString& FActive,
                   const QVariantMap& params) {
  emptyCombo(cb);
  // "NO_ACCOUNT" in the place of the third column is an option that drops the account condition;
  // it is never read as a column.
  const bool allAccounts = Field3 == "NO_ACCOUNT";
  const bool third = !Field3.isEmpty() && !allAccounts;
  QString sql = "SELECT DISTINCT " + CheckSqlNames(Field);
  if (!Field2.isEmpty()) sql += ", " + CheckSqlNames(Field2);
  if (third) sql += ", " + CheckSqlNames(Field3);
  sql += " FROM " + CheckSqlNames(TBName);
  // Only the combo named cbLocalita gets the account column with the alias, so its table must be
  // given as "a".
  if (allAccounts)
    sql += " WHERE TRUE ";
  else
    sql += cb->objectName() == "cbLocalita" ? " WHERE a.ACCOUNT = :ACCOUNT" : " WHERE ACCOUNT = :ACCOUNT";
  if (!ANDExpression.isEmpty()) sql += " AND " + ANDExpression;

  // A copy, since the validity date may be added to the caller's parameters.
  QVariantMap p = params;
  if (!FActive.isEmpty() && FActive != "NO AUTOSELECT") {
    const QString col = CheckSqlNames(FActive).trimmed();
    // The column's name decides the test: one containing "DATA" is taken as an end date, and a
    // record ending today is still listed.
    if (FActive.contains("DATA")) {
      // An end date still to come keeps the record active; one already past does not.
      sql += " AND (" + col + " IS NULL OR " + col + " >= :OGGI_VALIDITA)";
      p.insert("OGGI_VALIDITA", QDate::currentDate());
    } else if (TBName.trimmed().compare("UTENTE", Qt::CaseInsensitive) == 0) {
      sql += " AND (" + col + " IS NULL OR " + col + " = 1)";
    } else {
      // Compared as text, so that number, text and flag columns all work.
      sql += " AND (" + col + " IS NULL OR CAST(" + col + " AS VARCHAR(16)) IN ('1', 'TRUE'))";
    }
  }
  if (!Field2.isEmpty()) sql += " ORDER BY " + Field2;

  const Rows rows = selectRows(allAccounts ? From::EveryAccount : From::Account, sql, p);
  if (rows.isEmpty()) return;
  // The blank first item lets the user go back to no choice.
  QStringList items{QString()};
  for (const QVariantList& r : rows) {
    QString s = IdCode(r.value(0));
    if (!Field2.isEmpty()) s += "-" + text(r.value(1));
    if (third) s += " " + text(r.value(2));
    items << s;
  }
  addItems(cb, items);
}

void FillCBTipoExpresion(QComboBox* cb, const QString& TBName, const QString& Field, const QString& AndExpresion,
                         bool Autosel, const QVariantMap& params) {
  QString sql = "SELECT DISTINCT " + CheckSqlNames(Field) + " FROM " + CheckSqlNames(TBName) +
                accountWhere(" WHERE ", AndExpresion);
  if (!AndExpresion.isEmpty()) sql += "   AND " + AndExpresion;
  const Rows rows = selectRows(From::Account, sql, params);
  // Returns before emptying: when no row is found the combo keeps its earlier items.
  if (rows.isEmpty()) return;
  emptyCombo(cb);
  QStringList items{QString()};
  for (const QVariantList& r : rows) items << text(r.value(0));
  addItems(cb, items);
  // An error raised by the combo's handlers reaches the caller here.
  if (Autosel) autoSelectOnly(cb, false);
}

void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field) {
  const QString f = CheckSqlNames(Field);
  // Keeps the rows whose authorisation expires after today and that have no revocation date; one
  // expiring today is left out.
  const QString sql = "SELECT DISTINCT " + f + " FROM " + CheckSqlNames(TBName) + "  WHERE " + f + " IS NOT NULL" +
                      "    AND SCADENZA_AUTORIZZAZIONE > cast('Now' as date)" +
                      "    AND DATA_DECORRENZA_REVOCA IS NULL ";
  const Rows rows = selectRows(From::Comuni, sql, {});
  if (rows.isEmpty()) return;
  emptyCombo(cb);
  QStringList items{QString()};
  for (const QVariantList& r : rows) items << text(r.value(0));
  addItems(cb, items);
  // Here errors from the combo's handlers are swallowed.
  autoSelectOnly(cb, true);
}

void FillCBTipo(QComboBox* cb, const QString& TBName, const QString& Field) {
  const QString f = CheckSqlNames(Field);
  const QString sql = "SELECT DISTINCT " + f + " FROM " + CheckSqlNames(TBName) + " WHERE ACCOUNT = :ACCOUNT" +
                      "   AND    " + f + " IS NOT NULL" + " ORDER BY " + f;
  const Rows rows = selectRows(From::Account, sql, {});
  if (rows.isEmpty()) return;
  emptyCombo(cb);
  QStringList items{QString()};
  for (const QVariantList& r : rows) items << text(r.value(0));
  addItems(cb, items);
}

void FillCB2TableRes2Field(QComboBox* cb, const QString& FResult, const QString& FResult2, const QString& TBName,
                           const QString& TBName2, const QString& expresion1, const QString& expresion2,
                           const QString& AutoSelect, const QVariantMap& params) {
  QString sql = "SELECT DISTINCT " + CheckSqlNames(FResult);
  if (!FResult2.isEmpty()) sql += " , " + CheckSqlNames(FResult2);
  // The first table needs the alias "a". Both expressions are joined as they are, so each must
  // bring its own leading " AND ".
  sql += " FROM " + CheckSqlNames(TBName) + ", " + CheckSqlNames(TBName2) + " WHERE a.ACCOUNT = :ACCOUNT" + expresion1;
  if (!expresion2.isEmpty()) sql += expresion2;
  if (!FResult2.isEmpty()) sql += " ORDER BY " + FResult2;
  const Rows rows = selectRows(From::Account, sql, params);
  if (rows.isEmpty()) return;

  QStringList items;
  // "NO CLEAR" adds to the items already there, so neither the emptying nor a second blank item is
  // wanted.
  if (AutoSelect != "NO CLEAR") {
    emptyCombo(cb);
    items << QString();
  }
  const bool idFirst = FResult.contains("ID");
  // FResult2 may itself be a list of two columns; its comma is what announces a third value in
  // each row.
  const bool thirdCol = FResult2.contains(',');
  for (const QVariantList& r : rows) {
    QString s = idFirst ? IdCode(r.value(0)) : text(r.value(0));
    if (!FResult2.isEmpty()) s += "-" + text(r.value(1));
    if (thirdCol) s += "-" + text(r.value(2));
    items << s;
  }
  if (AutoSelect == "NO CLEAR") {
    // Adding to an empty combo would select its first item, so the earlier choice is put back,
    // with signals blocked.
    const int keep = cb->currentIndex();
    const QSignalBlocker block(cb);
    cb->addItems(items);
    cb->setCurrentIndex(keep);
  } else {
    addItems(cb, items);
  }
  if (AutoSelect != "NO AUTOSELECT") autoSelectOnly(cb, false);
}

void FillCB2Table(QComboBox* cb, const QString& TBName, const QString& TBName2, const QString& FResult,
                  const QString& FLink, const QString& FLink2) {
  // The aliases a and b are added here, so tables and columns must be passed bare.
  const QString sql = "SELECT DISTINCT  b." + CheckSqlNames(FResult) + " FROM " + CheckSqlNames(TBName) + " a ," +
                      CheckSqlNames(TBName2) + " b" + " WHERE a.ACCOUNT = :ACCOUNT" + "   AND " + "       a." +
                      CheckSqlNames(FLink) + " = " + "       b." + CheckSqlNames(FLink2) + "   AND b." + FResult +
                      " IS NOT NULL";
  const Rows rows = selectRows(From::Account, sql, {});
  if (rows.isEmpty()) return;
  emptyCombo(cb);
  QStringList items{QString()};
  for (const QVariantList& r : rows) items << text(r.value(0));
  addItems(cb, items);
}

void FillIdCombo(QComboBox* cb, const QString& sql, const QVariantMap& params, const IdComboItems& items) {
  // The choice is remembered by its text, because the items and their positions are about to be
  // replaced.
  const QString before = cb->currentIndex() >= 0 ? cb->currentText() : QString();
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, sql, params);
  // Opened before the combo is cleared, so a failing read leaves the old items in place. The
  // statement must give the identifier first and the name second.
  q.Open();
  // Signals are not blocked in this filler, so handlers of index changes run while it works.
  cb->clear();
  if (items.blank) cb->addItem(QString(), items.blankData);
  for (q.First(); !q.Eof(); q.Next()) {
    const QString name = items.trimmed ? q.Fields(1).asString().trimmed() : q.Fields(1).asString();
    cb->addItem(items.code ? IdCode(q.Fields(0).value()) + items.separator + name : name, q.Fields(0).asInteger());
  }
  // The text must match exactly, so a record renamed meanwhile loses the choice. The fallback is
  // the blank item, or no choice where there is none.
  const int kept = items.keepChoice && !before.isEmpty() ? cb->findText(before) : -1;
  cb->setCurrentIndex(kept >= 0 ? kept : items.blank ? 0 : -1);
}

// ---------------------------------------------------------------- selection

void SelectItemsFromCB(QComboBox* cb, const QVariant& PartOfItemToSearch) {
  // Null clears the choice, while an empty text or one found in no item leaves it as it is. The
  // first item containing the text wins.
  if (PartOfItemToSearch.isNull()) {
    cb->setCurrentIndex(-1);
    return;
  }
  const QString t = text(PartOfItemToSearch);
  if (t.isEmpty()) return;
  for (int i = 0; i < cb->count(); ++i)
    if (cb->itemText(i).contains(t)) {
      cb->setCurrentIndex(i);
      return;
    }
}

void Check_CLB_fromSTR(CheckListBox* clb, const QString& IDS_Field) {
  // The whole list is read before any box changes, so an invalid entry raises the error with the
  // check marks intact. "0012, 15" gives 12 and 15.
  QSet<qlonglong> ids;
  for (const QString& e : IDS_Field.split(',')) {
    const QString t = e.trimmed();
    if (t.isEmpty()) continue;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) throw DbError("'" + t + "' non è un valore intero valido");
    ids.insert(n);
  }
  // Identifiers are compared as numbers: 12 is not found inside 112 or 10012.
  for (int i = 0; i < clb->count(); ++i) {
    bool ok = false;
    const qlonglong code = itemCode(clb->itemText(i)).trimmed().toLongLong(&ok);
    // Sets every item both ways: those not in the list are unchecked, and an empty list unchecks
    // them all.
    clb->setChecked(i, ok && ids.contains(code));
  }
}

void checkItemCLB(CheckListBox* clb, const QString& strtoCheck, bool CheckUcheck) {
  const QStringList codes = strtoCheck.split(',', Qt::SkipEmptyParts);
  for (int i = 0; i < clb->count(); ++i) {
    const QString code = itemCode(clb->itemText(i));
    // Only the items named are touched, the others keep their state; "12" finds "0012-Melo"
    // through sameCode.
    for (const QString& c : codes)
      if (sameCode(code, c)) {
        clb->setChecked(i, CheckUcheck);
        break;
      }
  }
}

bool isItemCheckedCLB(CheckListBox* clb, const QString& strtoSearch) {
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i) && clb->itemText(i).contains(strtoSearch)) return true;
  return false;
}

int isPopulatedClClb(QComboBox* cb, CheckListBox* clb, plat::ToggleSwitch* ts) {
  // A missing switch counts as on, which means the check list is in use. That side returns the
  // number of checked items; the combo side only 0 or 1.
  if (!ts || ts->isOn()) return clb ? clb->checkedCount() : 0;
  return (cb && !cb->currentText().isEmpty()) ? 1 : 0;
}

void get_N_IDS(bool Multi, CheckListBox* clb, QComboBox* cb, int& n, QString& ids) {
  if (Multi) {
    QStringList codes;
    if (clb)
      for (int i = 0; i < clb->count(); ++i)
        if (clb->Checked(i)) codes << CsvCol(clb->itemText(i), "-", 1);
    // With nothing checked n is 0 and ids is empty.
    n = int(codes.size());
    ids = codes.join(',');
  } else {
    // Always 1 for a single choice, even with an empty combo, so callers must look at ids to know
    // whether something was chosen.
    n = 1;
    ids = cb ? CsvCol(cb->currentText(), "-", 1) : QString();
  }
}

void get_ItemsName_From_CB_CLB(CheckListBox* clb, QComboBox* cb, int& n, QString& ids, bool Codice,
                               bool Descrizione) {
  n = 0;
  QStringList taken;
  auto take = [&](const QString& item) {
    if (item.isEmpty()) return;
    // Counted whatever the two flags say: with both false n still grows while ids stays empty.
    ++n;
    if (Codice && Descrizione)
      taken << item;
    else if (Codice)
      taken << CsvCol(item, "-", 1);
    else if (Descrizione)
      taken << CsvCol(item, "-", 2);
  };
  // Every non-blank item of the combo is taken, chosen or not, whereas the check list gives only
  // its checked ones.
  if (cb)
    for (int i = 0; i < cb->count(); ++i) take(cb->itemText(i));
  if (clb)
    for (int i = 0; i < clb->count(); ++i)
      if (clb->Checked(i)) take(clb->itemText(i));
  ids = taken.join(',').remove('"');
}

void clbCheckAllNone(CheckListBox* cb, bool Cheched, bool OnChkEvent) {
  for (int i = 0; i < cb->count(); ++i) {
    if (Cheched) {
      // Checking all leaves partially checked items alone; unchecking all leaves disabled items
      // alone.
      if (cb->State(i) != Qt::PartiallyChecked) cb->setChecked(i, true);
    } else if (cb->ItemEnabled(i)) {
      cb->setChecked(i, false);
    }
  }
  // Emitted once after the whole pass, with -1 because no single item was clicked.
  if (OnChkEvent) emit cb->clickCheck(-1);
}

void clbMonoCheckItemClick(QObject* Sender, int Index) {
  auto* clb = qobject_cast<CheckListBox*>(Sender);
  if (!clb) return;
  // The clicked item keeps its own state, so none may remain checked. An Index of -1 matches no
  // item and unchecks them all.
  for (int i = 0; i < clb->count(); ++i)
    if (i != Index && clb->Checked(i)) clb->setChecked(i, false);
}

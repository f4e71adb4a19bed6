// Every delete checks the record it read, as every save does: user B reads a
// record in the window that deletes it, user A changes it (one row of a group
// is enough) or deletes it from another program, then B deletes. B is told
// that another user changed or deleted it and A's rows stay; once B has read
// the record again the delete goes through. Over every editor the program
// registers with a delete, with the databases embedded and on a server.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlQuery>

#include "EditorTables.h"
#include "RowCheck.h"
#include "TestData.h"

namespace {

using edtables::EditorTable;
using plat::RowChanged;

class Deletes : public EditorTable {
 protected:
  // The entry opened where its delete is pressed (the list, or the editor);
  // last: what is pressed there.
  static editors::Editor deleter(const editors::Editor& e, QString* last) {
    QStringList steps = e.remove.split('>', Qt::SkipEmptyParts);
    *last = steps.takeLast();
    if (e.removeInEditor) steps = e.edit.split('>', Qt::SkipEmptyParts) + steps;
    editors::Editor opener = e;
    opener.edit = steps.join('>');
    return opener;
  }

  // Presses the entry's delete on the record.
  void remove(const editors::Editor& e, const QVariant& key) {
    QString last;
    withEditor(deleter(e, &last), key, [&](QWidget* w) { press(w, last); });
  }

  int rowCount(const editors::Editor& e, const QVariant& key) {
    const editors::Rows& own = e.writes.first();
    return stored("SELECT COUNT(*) FROM " + own.table + " WHERE ACCOUNT = 100 AND " + own.key + " = ?", {key}).toInt();
  }

  // A text column of the record's first row that user A changes: its note,
  // else its name, else any text long enough to change.
  QString columnToChange(const QString& table) {
    const QHash<QString, plat::ColumnSpec>& specs = third.columnSpecs(table);
    for (const char* name : {"NOTE", "NOTE2", "DESCRIZIONE", "NOME", "DENOMINAZIONE", "COGNOME"})
      if (specs.value(name).kind == plat::ColumnSpec::Text) return QString::fromLatin1(name);
    for (auto it = specs.cbegin(); it != specs.cend(); ++it)
      if (it.value().kind == plat::ColumnSpec::Text && it.value().chars >= 8) return it.key();
    return {};
  }

  // User A changes one column of the record's first row; false when there is none to change.
  bool changeByA(const editors::Editor& e, const QVariant& key, QString* column, QVariant* value) {
    const editors::Rows& own = e.writes.first();
    *column = columnToChange(own.table);
    if (column->isEmpty()) return false;
    const QVariant id = stored("SELECT MIN(ID) FROM " + own.table + " WHERE ACCOUNT = 100 AND " + own.key + " = ?", {key});
    const QString was = stored("SELECT " + *column + " FROM " + own.table + " WHERE ID = ?", {id}).toString();
    QString now = was.trimmed().isEmpty() ? QString("A") : was;
    if (!was.trimmed().isEmpty()) now[now.size() - 1] = now.back() == 'A' ? 'B' : 'A';
    *value = now;
    testsupport::Exec(userA, "UPDATE " + own.table + " SET " + *column + " = ? WHERE ACCOUNT = 100 AND ID = ?", {now, id});
    return true;
  }

  // A copy of the record that nothing refers to, for an installation whose
  // records are all in use; its key, or null when the copy cannot be made.
  QVariant unusedCopy(const editors::Editor& e, const QVariant& key) {
    const editors::Rows& own = e.writes.first();
    if (own.key != "ID") return {};
    const QVariant id = qMax(stored("SELECT MAX(ID) FROM " + own.table).toInt() + 1, 9001);
    const QStringList columns = third.tableColumns(own.table);
    QStringList values;
    for (const QString& c : columns)
      values << (c == "ID" ? QString("CAST(? AS INTEGER)") : c == "CODICE" ? QString("'C' || CAST(? AS VARCHAR(10))") : c);
    QVariantList bound;
    for (const QString& c : columns)
      if (c == "ID" || c == "CODICE") bound << id;
    bound << key;
    try {
      testsupport::Exec(third, "INSERT INTO " + own.table + " (" + columns.join(", ") + ") SELECT " + values.join(", ") +
                                   " FROM " + own.table + " WHERE ACCOUNT = 100 AND ID = ?",
                        bound);
    } catch (const plat::DbError&) {
      return {};
    }
    // The lists read it as a person's would after the copy.
    for (const QString& name : MDBData->queryNames())
      if (plat::DbQuery& q = MDBData->Q(name); q.Active() && !q.modified()) q.Refresh();
    return id;
  }

  bool told(RowChanged::Kind kind) const {
    for (const QString& t : msgs.texts())
      if (t.contains(RowChanged::Text(kind, RowChanged::Deleting))) return true;
    return false;
  }

  void everyDelete();
};

void Deletes::everyDelete() {
  const editors::Editor& e = editor();
  if (e.remove.isEmpty() || e.writes.isEmpty()) GTEST_SKIP() << "non cancella";
  table_ = "cancellazioni";
  QElapsedTimer clock;
  clock.start();
  const QVariantList ks = keys(e);
  const editors::Rows& own = e.writes.first();
  // Unable: A could not touch the record either (still in use); Told: the
  // refusal that says another user changed it; Deleted: gone anyway; Other:
  // kept with another message (in use); Silent: kept without a word.
  enum Outcome { Unable, Told, Deleted, Other, Silent };
  // B reads the record, A changes one of its rows (or deletes them), B deletes.
  auto attempt = [&](const QVariant& key, bool deleteByA, QString* column, QVariant* byA) {
    msgs.clear();
    bool byOther = true;
    QString last;
    withEditor(deleter(e, &last), key, [&](QWidget* w) {
      try {
        if (deleteByA)
          testsupport::Exec(userA, "DELETE FROM " + own.table + " WHERE ACCOUNT = 100 AND " + own.key + " = ?", {key});
        else
          byOther = changeByA(e, key, column, byA);
      } catch (const plat::DbError&) {
        byOther = false;  // still in use: A cannot either
      }
      if (byOther) press(w, last);
    });
    if (!byOther) return Unable;
    if (told(RowChanged::Changed) || told(RowChanged::Deleted)) return Told;
    if (!deleteByA && rowCount(e, key) == 0) return Deleted;
    return messages().isEmpty() ? Silent : Other;
  };
  // The demonstration's records, then, when each is still in use, an unused copy.
  QVariantList candidates = ks;
  auto next = [&](int& i) -> QVariant {
    if (i < candidates.size()) return candidates[i++];
    const QVariant copy = ks.isEmpty() ? QVariant() : unusedCopy(e, ks.first());
    if (copy.isValid()) candidates << copy, ++i;
    return copy;
  };
  int i = 0;
  QVariant changedKey;
  // Changed by A: B's delete is refused and A's change stays; read again, it goes.
  for (QVariant key = next(i); key.isValid(); key = next(i)) {
    QString column;
    QVariant byA;
    const int before = rowCount(e, key);
    const Outcome o = attempt(key, false, &column, &byA);
    if (o == Unable || o == Other) {
      if (i > ks.size()) break;  // even a copy is refused
      continue;
    }
    changedKey = key;
    if (o == Silent) {
      fault("cancellazioni", own.table, key.toString() + ": la cancellazione non avviene e non dice perché");
      break;
    }
    if (o == Deleted) {
      fault("cancellazioni", own.table,
            QString("%1 cancellato dopo che un altro utente ne ha cambiato %2 | %3").arg(key.toString(), column, messages()));
      break;
    }
    EXPECT_TRUE(told(RowChanged::Changed)) << messages().toStdString();
    EXPECT_EQ(rowCount(e, key), before) << key.toString().toStdString();
    EXPECT_EQ(stored("SELECT FIRST 1 " + column + " FROM " + own.table + " WHERE ACCOUNT = 100 AND " + own.key +
                     " = ? ORDER BY ID",
                     {key}),
              byA)
        << "la modifica dell'altro utente non resta";
    msgs.clear();
    remove(e, key);
    if (rowCount(e, key) != 0)
      fault("cancellazioni", own.table, "riletto, " + key.toString() + " non si cancella | " + messages());
    break;
  }
  if (!changedKey.isValid()) fault("cancellazioni", own.table, "nessun record che si possa cancellare | " + messages());
  // Deleted by A: B is told.
  for (QVariant key = next(i); key.isValid(); key = next(i)) {
    QString column;
    QVariant byA;
    const Outcome o = attempt(key, true, &column, &byA);
    if (o == Unable && i <= ks.size()) continue;
    if (o != Told)
      fault("cancellazioni", own.table + " (cancellato)",
            key.toString() + ": la cancellazione di un record già cancellato non lo dice | " + messages());
    break;
  }
  checkKnownFaultsShown("cancellazioni");
  std::cout << "[ TEMPO ] " << e.name.toStdString() << ": " << clock.elapsed() << " ms" << std::endl;
}

TEST_P(Deletes, ARecordAnotherUserChangedOrDeletedIsNotDeletedAndTheUserIsTold) { everyDelete(); }

INSTANTIATE_TEST_SUITE_P(Editors, Deletes, ::testing::ValuesIn(edtables::EditorNames()), edtables::ParamName);

// The same with the main database on the Firebird server.
class DeletesServer : public Deletes {
 protected:
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    Deletes::SetUp();
  }
};

TEST_P(DeletesServer, ARecordAnotherUserChangedOrDeletedIsNotDeletedAndTheUserIsTold) { everyDelete(); }

INSTANTIATE_TEST_SUITE_P(Editors, DeletesServer, ::testing::ValuesIn(edtables::EditorNames()), edtables::ParamName);

}  // namespace

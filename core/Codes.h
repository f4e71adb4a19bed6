#pragma once
// The codes the program makes for new records: a prefix and one more than the
// highest number the account uses ("MEC0004", "AZ0003", "L000012", "R000002"),
// a document's number within its type, farm and year, an identifier from an
// engine generator. Two users saving at once never get the same one: a code
// is taken in the work that stores its record, while that work holds the
// account's own row, so that a second user's save waits for the first to end
// and then counts its code.
//
// Each subsystem declares the kinds it makes (Register); the shared data sets
// of a table with a record code take it when a new row is posted, and the
// tests go over every declared kind.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "CodeProposals.h"
#include "DbConnection.h"

class AtomicWork;

namespace plat {
class DbQuery;
}  // namespace plat

namespace codes {

struct Kind {
  QString name;  // the record, as a person calls it
  QString table, column;
  // Text codes: a fixed prefix ("AZ", "L00"); with prefixColumn, the one used
  // when that column is empty ("TMP" for a customer without a type).
  QString prefix{};
  // The column whose first three letters make the prefix ("MECCANICA": "MEC").
  QString prefixColumn{};
  // The editor shows the code before the save: a code taken meanwhile is told.
  bool shown = false;
  // Rows share one code (the days of a work, the lines of a document): a new
  // row may join a code in use, only a new group takes one.
  bool group = false;
  // Whole numbers counted within these columns' values (a document's type,
  // series, farm and year) instead of a prefix.
  QStringList scope{};
  // Identifiers handed out by this generator, over every account, never
  // below first nor below one already stored.
  QString generator{};
  int first = 1;
};

// Once per kind; a kind declared again replaces the earlier declaration.
// The shared data sets made afterwards over its table take its codes at the
// post (TakeOnPost).
void Register(const Kind& kind);
const QList<Kind>& Kinds();
// The kind kept in table's column (any column when empty); null when none.
const Kind* Find(const QString& table, const QString& column = {});

// The prefix a record's code takes, from its values (by upper-case column).
QString PrefixOf(const Kind& kind, const QVariantMap& values);

// Another user's work held the account (or wrote its row) and has ended
// since this transaction began: a new transaction counts what it stored. A
// row still held when the lock wait ran out is a plain plat::DbError.
class HeldMeanwhile : public plat::DbError {
 public:
  using plat::DbError::DbError;
};

// Holds the account's row for the rest of work. Call it before anything else
// of the work: when another user's work held the account meanwhile, the work
// starts again (it has done nothing yet) and so counts that user's codes.
// Inside a caller's work nothing can start again: a user holding the account
// is told as a held row is (plat::DbError with the lock-wait sentence).
void Hold(AtomicWork& work);
// The same on another connection, in its transaction (begun by the caller).
void Hold(plat::DbConnection& conn, plat::DbTransaction& tr, int account);

// In the session's work, which then holds the account: the next text code
// of kind with prefix.
QString Next(const Kind& kind, const QString& prefix);
// A new record's code at its save: shown (what its editor showed) when no
// record of the account has it, else the next code with prefix. An empty code
// stays empty when there is no prefix either (the editor gives none).
QString Keep(const Kind& kind, const QString& prefix, const QString& shown);
// The next number of a scoped kind: scope gives each scope column's value; a
// null value counts every value, an empty text an empty or missing one.
int NextNumber(const Kind& kind, const QVariantMap& scope);
// The next identifier of a generator kind (needs no hold: the generator
// never gives one value twice).
int NextId(const Kind& kind);

// The same on another connection, in its transaction.
QString Next(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const Kind& kind,
             const QString& prefix);
int NextNumber(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const Kind& kind,
               const QVariantMap& scope);
int NextId(plat::DbConnection& conn, const Kind& kind);

// What the person reads when the code an editor showed was taken by another
// user meanwhile; empty when the record kept it.
QString TakenText(const QString& shown, const QString& taken);
// Shows TakenText, when there is one.
void TellTaken(const QString& shown, const QString& taken);

// A shared data set over a table whose kind has one code per record: a new
// row posted through it with the code the program proposed takes its code at
// the post (Keep, in a work that holds the account), and the data set shows
// the code stored. A code typed or copied is written as it is.
void TakeOnPost(plat::DbQuery& q, const QString& table);
// The same for a kind given here.
void TakeOnPost(plat::DbQuery& q, const Kind& kind);

}  // namespace codes

#pragma once
// The shared functions every subsystem calls: query and commit wrappers,
// account-restricted statement builders, identifiers and codes, options, and
// the data-set filters.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "CFPText.h"
#include "DbQuery.h"
#include "Session.h"

// ---- globals of the running program (the account is in Session.h)
inline QString SupervisorID;
inline QString URL_Nome;
inline QString MainMenuCaption;
inline QString webNavigator;
inline bool fgDemoStation = false;
inline bool inviataMAIL = false;
inline QString StileIcone = "N";
inline QString StileIconeSEL = "O";
inline Qt::WindowState FormSize = Qt::WindowNoState;

// ---- wrappers (CustomOpenQuery is in Session.h)
// Each shows "Errore " + the error text on failure and returns false.
// CustomCommit: a failed save is rolled back and the data set read again,
// except a value refused when the record was all there was to write: the
// record stays as the person typed it.
bool CustomCommit(plat::DbQuery& SQLToCommit);
bool CustomCommitTransaction(plat::DbTransaction& TRS);
bool CustomRollBackTransaction(plat::DbTransaction& TRS);

// ---- statement builders on the main database, restricted to the current
// account. Conditions are fragments our own code writes (starting with
// " AND "); any value that comes from a user, a file or a record is written as
// a :name parameter and passed in params. They raise plat::DbError.
void deleteWhere(const QString& FromTable, const QString& andExpression, const QVariantMap& params = {});
void updateWhere(const QString& UPDTable, const QString& setExpression, const QString& andExpression,
                 const QVariantMap& params = {});
double getValueFieldsWhere(const QString& KindValue, const QString& NFields, const QString& FromTables,
                           const QString& AndExpression, const QVariantMap& params = {});
// False when text is longer than the main database's text column: no row can
// hold it, and the server refuses it as a parameter compared with the column.
bool FitsColumn(const QString& table, const QString& column, const QString& text);
// Orders two texts as the server does: the shorter as if padded with blanks.
int CompareAsServer(const QString& a, const QString& b);
QString getFieldsWhere(const QString& NFields, const QString& FromTables, const QString& AndExpression,
                       const QVariantMap& params = {});
void getFieldsWhereToSL(const QString& NFields, const QString& FromTables, const QString& AndExpression,
                        QStringList& sl, const QVariantMap& params = {});

// ---- identifiers and codes
int getUniqueID();
int getTempID(const QString& generatore);
QString GetCodice(const QString& TableName, const QString& Prefisso, const QString& NField);
bool EsisteUserNameUtente(const QString& userName);

// The shared functions module: options and data-set filters.
class TMCFP : public QObject {
  Q_OBJECT
 public:
  explicit TMCFP(QObject* parent = nullptr);
  ~TMCFP() override;

  plat::DbQuery SQL;  // on the main database; used for options

  QVariant GetOptionFromDatabase(const QString& Name, const QString& pc = {});
  bool SetOptionToDatabase(const QString& Name, const QVariant& Value, const QString& pc = {});

  void FilterByCompanyAndState(plat::DbQuery& SQLFilter, const QString& FToCheck, const QString& NullOrDeadlineOrBool,
                               const QString& FExtraName, const QString& FExtraValue, const QVariant& IDAzienda,
                               bool AttivoCHK, bool NONAttivoCHK, bool cbSospesi);
  void FilterByFields(plat::DbQuery& SQLFilter, const QString& FToCheck1, const QString& FToCheckValue1,
                      const QString& FToCheck2, const QString& FToCheckValue2, const QString& FToCheck3,
                      const QString& FToCheckValue3, const QString& FToCheck4, const QString& FToCheckValue4,
                      bool CHKTrue, const QString& FCHKTrue, bool CHKFalse, const QString& FCHKFalse);

  QString FormatDx(const QString& text, int nChar) { return ::FormatDx(text, nChar); }
  QString FormatSx(const QString& text, int nChar) { return ::FormatSx(text, nChar); }
  QString GetComputerNetName() { return ::GetComputerNetName(); }
};

extern TMCFP* MCFP;

// A text literal for a client-side filter: quotes doubled.
QString FilterQuote(const QString& value);

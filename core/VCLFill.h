#pragma once
// Combo boxes and check lists filled from the account's tables, and their
// items read back, ticked and selected by identifier or by text. An item of a
// record is its identifier with at least four digits, "-", its description
// ("0007-MARIO ROSSI"); the identifier is read back as the text before "-".
//
// Table and column names are our own code's and are checked; conditions are
// fragments our own code writes (" AZIENDA = :AZ"), with every value passed in
// params and bound. The current account is always bound, never written.
// A filler's "select event" is QComboBox::activated.
#include <QComboBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "Widgets.h"

// Checks table and column names our code splices into SQL: a comma list of
// [alias.]NAME, each optionally followed by [AS] alias. Throws plat::DbError.
const QString& CheckSqlNames(const QString& names);

// The identifier written with at least four digits: 7 gives "0007", 12345
// stays "12345"; a text that is not a whole number is returned as it is.
QString IdCode(const QVariant& id);

// Fills either clb or cb (pass nullptr for the other) with "code-text text3";
// DB "COMUNE" reads the municipalities database, any non-empty DB drops the
// account condition. FActive: a column that must be null for the row to be
// listed, or "SPUNTALL" (tick every item) or "NO AUTOSELECT".
void Fill_CB_CLB_3Fields(plat::CheckListBox* clb, QComboBox* cb, const QString& TBName, const QString& Field,
                         const QString& Field2, const QString& Field3, const QString& ANDExpression,
                         const QString& FActive, const QString& DB, const QVariantMap& params = {});

// Records of the account (every account when Field3 is "NO_ACCOUNT"), after
// an empty first item. FActive names the validity column: a flag column lists
// rows where it is null, 1 or 'TRUE'; a date column (name containing "DATA")
// lists rows where it is empty or today or later.
void FillCB3Fields(QComboBox* cb, const QString& TBName, const QString& Field, const QString& Field2,
                   const QString& Field3, const QString& ANDExpression, const QString& FActive,
                   const QVariantMap& params = {});

// Plain values; an empty result leaves the combo as it was.
void FillCBTipoExpresion(QComboBox* cb, const QString& TBName, const QString& Field, const QString& AndExpresion,
                         bool Autosel, const QVariantMap& params = {});
void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field);
void FillCBTipo(QComboBox* cb, const QString& TBName, const QString& Field);
// Records of two aliased tables ("LUOGO a", "PODERE b"); AutoSelect "NO CLEAR"
// appends, "NO AUTOSELECT" never selects the only record.
void FillCB2TableRes2Field(QComboBox* cb, const QString& FResult, const QString& FResult2, const QString& TBName,
                           const QString& TBName2, const QString& expresion1, const QString& expresion2,
                           const QString& AutoSelect, const QVariantMap& params = {});
void FillCB2Table(QComboBox* cb, const QString& TBName, const QString& TBName2, const QString& FResult,
                  const QString& FLink, const QString& FLink2);

// Items of a statement's first two columns, identifier and text, of the
// session's account (the statement must name :ACCOUNT); each item's data is
// its identifier.
struct IdComboItems {
  bool code = false;        // "0007-NAME" in place of "NAME"
  bool blank = true;        // an empty first item, for no choice...
  QVariant blankData = 0;   // ...with this data
  bool keepChoice = false;  // the item chosen before stays chosen when listed again
  QString separator = "-";  // between the code and the name
  bool trimmed = false;     // names without the spaces around them
};
// Chooses the item kept, else the empty first item, else none.
void FillIdCombo(QComboBox* cb, const QString& sql, const QVariantMap& params = {},
                 const IdComboItems& items = {});

// Selects the first item containing the value's text; null clears the choice.
void SelectItemsFromCB(QComboBox* cb, const QVariant& PartOfItemToSearch);
// Ticks exactly the items whose identifier is in the comma list. Throws
// plat::DbError on an entry that is not a whole number.
void Check_CLB_fromSTR(plat::CheckListBox* clb, const QString& IDS_Field);
// Ticks (or unticks) the items whose code is one of the comma list's codes;
// the others keep their tick.
void checkItemCLB(plat::CheckListBox* clb, const QString& strtoCheck, bool CheckUcheck);
bool isItemCheckedCLB(plat::CheckListBox* clb, const QString& strtoSearch);
// What was chosen: ticked items of clb (ts absent or on), else 1 for a combo
// text, 0 for none.
int isPopulatedClClb(QComboBox* cb, plat::CheckListBox* clb, plat::ToggleSwitch* ts);
void get_N_IDS(bool Multi, plat::CheckListBox* clb, QComboBox* cb, int& n, QString& ids);
void get_ItemsName_From_CB_CLB(plat::CheckListBox* clb, QComboBox* cb, int& n, QString& ids, bool Codice,
                               bool Descrizione);
void clbCheckAllNone(plat::CheckListBox* cb, bool Cheched, bool OnChkEvent);
// A clickCheck handler that keeps one item ticked at most.
void clbMonoCheckItemClick(QObject* Sender, int Index);

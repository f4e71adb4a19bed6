#pragma once
// Values copied between fields and edits; hidden data-aware edits mirrored
// into their companion date pickers, switches and combos; spin buttons; the
// guards of reserved and still-used records; the openers of record editors.
//
// Companions are paired by name: the edit "eX" with the date picker "dtpX",
// the switch "tsX" and the combo "cbX".
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <functional>

#include "DbEdits.h"
#include "DbGrid.h"
#include "Widgets.h"

// ---- copying values. Type words: "DATA", "FLOAT", "INTEGER"; any other is text.
void copiaValueSQL_ToEdit(QLineEdit* eEdit, const QVariant& value, const QString& tipo);
// Null (or -1) shows no choice.
void copiaValueSQL_ToLCBEdit(plat::DbLookupCombo* LCB, const QVariant& value);
// The data set must be in Edit or Insert. An empty text writes null; a text
// that is not a date raises plat::DbError for "DATA"; numbers that are not
// numbers write 0.
void copiaValueEdit_ToSQL(QLineEdit* ed, const QString& sqlField, plat::DbQuery& q, const QString& Tipo);
void copiaValueDBEdit_ToSQL(plat::DbEdit* ed, const QString& sqlField, plat::DbQuery& q, const QString& Tipo);

// ---- companions, run by an editor after it positions its data set.
void DBEdit_TO_ALL(QWidget* Form);  // date pickers, then combos, then switches
void DBEdit_TO_DatePicker(QWidget* Form);
void DBEdit_TO_ComboBox(QWidget* Form);
void DBEdit_TO_Switch(QWidget* Form);
// A blank picker gets the format "dd/MM/yyyy" and today's date.
void DTPFormatData(plat::DatePicker* DTP);

// ---- spin buttons (value: the step)
void SpinB_UP(plat::DbEdit* dbe, plat::DbQuery& SQLRef, const QVariant& value);
void SpinB_DOWN(plat::DbEdit* dbe, plat::DbQuery& SQLRef, const QVariant& value);
void SpinB_UPEdit(QLineEdit* ed, const QVariant& value);
void SpinB_DOWNEdit(QLineEdit* ed, const QVariant& value);

// ---- checks
// A number written the Italian way ("1234,5"); otherwise msg is shown when given.
bool IsNumeric(const QString& value, const QString& msg);
// Records up to 999 belong to the system: only account 100 changes them.
bool checkModificabile(int ID);
// Before a deletion: true, with "ID movimentato.\r\nEliminazione Impossibile.",
// when a row of the account names the identifier. TablesToCheck and Fields are
// comma lists of four positions (TRATTAMENTI, TRATTAMENTI_PROG, LAVORAZIONI,
// LAVORAZIONI_PROG); an empty position is skipped. A column is a comma list of
// identifiers or a single identifier; an entry must equal the identifier
// (12 matches 0012 and 12, never 112 or 0120).
bool idBusy(const QString& TablesToCheck, const QString& Fields, const QString& valueField);
// FieldToCheckName: "FITOFARMACO", "FERTILIZZANTE" or "ARTICOLO".
bool idBusyFitoFertiArt(const QString& ID, const QString& FieldToCheckName, bool showMsg);

// ---- files and windows
// Opens an existing PDF with the Chrome browser (or the system's viewer).
void OpenPDFFile(const QString& nomeFile);

// The button shows "ProgramImages/IconeProgramma/<code>_<style>.png" of
// StileIcone, and of StileIconeSEL while the mouse is over it.
void HoverIcon(class QToolButton* button, const QString& code);

// Makes the editor, owned by the given window.
using FormFactory = std::function<QDialog*(QWidget* owner)>;

// Shows a record editor on the record the caller left current (or in insert)
// in dbg's data set; then refreshes that data set, which stores the pending
// change of an accepted editor. A rejected editor's pending change is
// cancelled. Nothing happens on an empty grid that is not inserting. Without
// a grid an accepted editor's change stays pending in the caller's query; a
// rejected editor's changes to the shared queries are cancelled, except those
// already pending when it opened. An error while making or showing the
// editor is shown as "Errore " + text and logged.
void OpenForm(const FormFactory& FormClass, plat::DbGrid* dbg, QWidget* Form);
template <class T>
void OpenForm(plat::DbGrid* dbg, QWidget* Form) {
  OpenForm([](QWidget* owner) -> QDialog* { return new T(owner); }, dbg, Form);
}
// The same over a data set, with the editor placed at (left, Top): an accepted
// editor's pending change is stored by a refresh, a rejected one's cancelled
// (without a data set, as OpenForm without a grid).
void OpenFormInPOSITION(const FormFactory& FormClass, QWidget* Form, int left, int Top, plat::DbQuery* SQLRef);
template <class T>
void OpenFormInPOSITION(QWidget* Form, int left, int Top, plat::DbQuery* SQLRef) {
  OpenFormInPOSITION([](QWidget* owner) -> QDialog* { return new T(owner); }, Form, left, Top, SQLRef);
}

// After the municipality lookup cbComune changes: puts SQLRef in Edit and
// fills eCAP, eProvincia, eCodNazComune, ePrefTel from the municipality's row
// (eCAP editable only for a postcode with "xx"), shows btLinkSitoComune; no
// municipality empties them and hides the button. Missing controls are skipped.
void aggiornaInfoComune(QWidget* Form, plat::DbQuery& SQLRef);

#pragma once
// The tables of cases run over every editor the program registers, on the
// demonstration installation: the program works on its own connection, a
// second user saves from another, and what is stored is read from a third.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "EditorCatalogue.h"
#include "Messages.h"

namespace edtables {

// Every question answered yes (a deletion, the checks that failed), every text kept.
class YesMessages : public plat::ScriptedMessages {
 public:
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    return buttons & plat::mbYes ? plat::mbYes : plat::mbOK;
  }
  // A question that asks for a value is answered with the value it offers.
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override {
    log.append({"input", caption + "|" + prompt, plat::MsgType::Custom, 0});
    (void)value;
    return true;
  }
};

// One process's demonstration installation, made once: every test copies its main database.
QTemporaryDir& Demo();

// The registered editors' names (the subsystems registered first), for the tables' parameters.
std::vector<std::string> EditorNames();
const editors::Editor* FindEditor(const QString& name);
// A test's name for an editor's: its letters and digits.
std::string ParamName(const ::testing::TestParamInfo<std::string>& info);

// A row as stored: its values by column.
using Row = QVariantMap;

// A fault another engineer is mending: the tables report it and go on.
struct KnownFault {
  const char* table;   // "catalogo", "invariato", "digitati", "nuovo", "cancellazioni"
  const char* editor;  // "*": a shared control's fault, in every editor
  const char* where;   // the control, the table.column, or a control's class and a case
  const char* reason;
};
const QList<KnownFault>& KnownFaults();

class EditorTable : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The server's address; empty for embedded files.
  virtual QString serverHost() const { return {}; }
  void connect(plat::DbConnection& c);

  const editors::Editor& editor() const { return *editor_; }

  // The keys of the account's records the editor edits, in order.
  QVariantList keys(const editors::Editor& e);
  // Every row the record of key has in each table the editor writes, by table.
  QMap<QString, QList<Row>> rowsOf(const editors::Editor& e, const QVariant& key);
  // Rows of every table of the account, by table.
  QMap<QString, int> counts();

  // Opens the editor on the record (or on a new one when key is null) and
  // runs act on it; false, with the failure added, when it did not open.
  bool withEditor(const editors::Editor& e, const QVariant& key, const std::function<void(QWidget*)>& act);
  // Presses path in window; a modal window the press opens gets act (and is
  // closed if act leaves it open). True when a modal window opened.
  bool pressInto(QWidget* window, const QString& path, const std::function<void(QWidget*)>& act);
  // Presses path in window (false, with the failure added, when it is not there).
  bool press(QWidget* window, const QString& path);

  // A fault on the list: reported and counted, not failed.
  const KnownFault* known(const char* table, const QString& editor, const QStringList& where) const;
  // Fails with what, unless a known fault of table covers the editor and
  // where (or one of its other names: a kind of control and a case).
  void fault(const char* table, const QString& where, const QString& what, const QStringList& alias = {});
  // Known faults of this editor and table that did not show: they are mended.
  void checkKnownFaultsShown(const char* table);

  // What was stored, from the third connection.
  QVariant stored(const QString& sql, const QVariantList& values = {});
  QString messages() const { return msgs.texts().join(" | "); }

  static inline YesMessages msgs;
  QTemporaryDir dir;
  QString mainPath, serverFile;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::DbConnection userA{"utente-a"};
  plat::DbConnection third{"terzo"};
  const editors::Editor* editor_ = nullptr;
  const char* table_ = "";  // the table of cases running, for its faults
  QSet<QString> shownFaults_;
};

// A control a person types in, with the column it holds.
struct Field {
  QPointer<QWidget> control;
  QString name, caption;
  QString table, column;  // empty when it holds none (reason says why)
  QString row;            // the condition of the one row that holds it; "" every row
  QString reason;
  QString problem;        // neither bound nor declared, or declared wrong
};
// Every visible control of the editor a person can type in.
QList<Field> FieldsOf(const editors::Editor& e, QWidget* editor);

// The keys typed one by one into a control, as a person types them, after
// entering it; then the control is left.
void Type(QWidget* control, const QString& text);
// What a control shows: its text, or its date or number as typed.
QString Shown(QWidget* control);
// Controls a person types in: line edits, text boxes, spin and date fields, editable combos.
bool IsTyped(const QWidget* w);
// Visible, enabled and not read-only.
bool IsEditable(const QWidget* w);
// A caption compared as a person reads it: no colon, case or extra blanks.
QString Plain(const QString& caption);

}  // namespace edtables

/*
 * SetUp builds a small table in a fresh database copy and opens q on it as an editable data set of
 * account 100, ready for a test to attach controls to. The helpers send mouse and key events
 * straight to a widget and return once it has handled them, so a test can check the outcome on the
 * next line. dbValue then reads a column from the table itself, apart from what q holds.
 */
#pragma once
// The platform's controls offscreen over a real data set: the table, the
// fixture and the mouse and keyboard helpers shared by the controls' tests.
#include <gtest/gtest.h>

#include <numeric>

#include <QLineEdit>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "Contrast.h"
#include "Styles.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbScript.h"
#include "ElidedLabel.h"
#include "LegibleItems.h"
#include "Messages.h"
#include "TestSupport.h"
#include "PaintCheck.h"
#include "Widgets.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace widgets_test {

// SET TERM changes the terminator so that the semicolon inside the trigger body does not end the
// statement early. The trigger numbers a row whose ID is null or not positive; TIPI has no such
// trigger, so its rows need explicit IDs.
inline const char* kSchema = R"(
CREATE TABLE PROVA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NOME VARCHAR(60),
  IMPORTO DECIMAL(18,4), DATA DATE, ATTIVO VARCHAR(5), NOTE BLOB SUB_TYPE TEXT, TIPO INTEGER);
CREATE GENERATOR GEN_PROVA_ID;
CREATE TABLE TIPI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, DESCRIZIONE VARCHAR(40));
SET TERM ^ ;
CREATE TRIGGER PROVA_BI FOR PROVA BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1);
END^
SET TERM ; ^
)";

// p is in w's own coordinates. No child under the point is looked up, so w must be the widget that
// handles the mouse itself, such as a table's viewport, and must survive the press to receive the
// release.
inline void click(QWidget* w, const QPoint& p) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Key code 0 leaves just the text to act on, so shortcuts bound to a key are not tried.
inline void typeText(QWidget* w, const QString& s) {
  for (QChar c : s) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &k);
  }
}

// The event carries no text, so this suits keys such as Return or Tab and types no letters.
inline void pressKey(QWidget* w, int key) {
  QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &k);
  QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &r);
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    SetMessages(&msgs);
    path = CopyTemplate(dir, "storage.fdb", "prova.fdb");
    ConnectLocal(conn, path);
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    // The trigger gives these rows IDs 1 to 4. The names are not in alphabetical order, so sorting
    // by name moves rows, and ROSSI supplies the null amount, date and type.
    const QVariantList rows[] = {
        {100, "VERDI", 10.5, QDate(2026, 1, 10), "TRUE", 1},
        {100, "BIANCHI", 20.25, QDate(2026, 3, 5), "FALSE", 2},
        {100, "ROSSI", QVariant(), QVariant(), "TRUE", QVariant()},
        {200, "ALTRO ACCOUNT", 99.0, QDate(2026, 1, 1), "TRUE", 1},
    };
    for (const auto& r : rows)
      Exec(conn, "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO, DATA, ATTIVO, TIPO) VALUES (?, ?, ?, ?, ?, ?)", r);
    Exec(conn, "INSERT INTO TIPI (ID, ACCOUNT, DESCRIZIONE) VALUES (1, 100, 'UNO')");
    Exec(conn, "INSERT INTO TIPI (ID, ACCOUNT, DESCRIZIONE) VALUES (2, 100, 'DUE')");
    q.setConnection(&conn, &trans);
    q.setSQL("SELECT ID, ACCOUNT, NOME, IMPORTO, DATA, ATTIVO, NOTE, TIPO FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("PROVA");
    q.setGeneratorName("GEN_PROVA_ID");
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
  }
  void TearDown() override { SetMessages(nullptr); }

  // A column name cannot be a bound parameter, hence the joined text. NULL comes back as an empty
  // string.
  QString dbValue(const QString& col, const QString& nome) {
    return Scalar(conn, "SELECT " + col + " FROM PROVA WHERE NOME = ?", {nome}).toString();
  }

  ScriptedMessages msgs;
  QTemporaryDir dir;
  QString path;
  DbConnection conn{"widgets"};
  DbTransaction trans{&conn};
  DbQuery q;
};

}  // namespace widgets_test

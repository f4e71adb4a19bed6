// The field work window offscreen: work types and their colours, planned-work
// deletion, places covered, done work sorted, prints, two accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "CFP.h"
#include "DBReport.h"
#include "LavoData.h"
#include "LavoWindowFixture.h"
#include "Messages.h"
#include "Modules.h"
#include "Operativita.h"
#include "OperativitaToday.h"
#include "Seed.h"
#include "SeedRows.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace lavo_window_test {
namespace {

// The "-" sends the text to standard output, and -layout keeps the words placed as on the page.
// The tool must be on the path: if it cannot start the text is empty, and the checks for expected
// words fail.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// The hours editor opened from the done-work page gives no work's code to the
// hours typed there: the first done work's code is "L000001" too.
TEST_F(LavoWindowTest, HoursTypedFromTheDoneWorkPageBelongToNoWork) {
  TfrmOperativita frm;
  frm.Start();
  for (const char* icon : {"imgRisorseU", "imgTerzisti"}) {
    SCOPED_TRACE(icon);
    // The group starts as "?" so that an empty one read from the dialog differs from a dialog that
    // was never reached.
    QString title, group = "?";
    // The click returns only when the dialog is closed, so the reading is queued beforehand and
    // runs inside the dialog's own event loop. The reject at the end is what lets the click
    // return.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      title = d->windowTitle();
      group = d->property("raggruppa").toString();
      d->reject();
    });
    frm.findChild<QToolButton*>(icon)->click();
    EXPECT_TRUE(title.startsWith("Inserimento Ore ")) << title.toStdString();
    EXPECT_EQ(group, "");
  }
}

TEST_F(LavoWindowTest, ResetInJanuaryStartsOnTheFirstOfDecember) {
  // The day is fixed in January so that the previous month lies in another year.
  FixOperativitaToday(QDate(2026, 1, 10));
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  // The box is cleared first, so that finding it checked below is the work of the reset.
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(false);
  frm.ResetLavo();
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaDataLavo")->date(), QDate(2025, 12, 1));
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpADataLavo")->date(), QDate(2026, 1, 10));
  EXPECT_TRUE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());
  EXPECT_EQ(ui->findChild<QLabel*>("lbTotLav")->text(), "....");
  frm.ResetLavoProg();
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaDataLavoProg")->date(), QDate(2026, 1, 1));
  // The planned period ends 15 days after the fixed day: the 10th gives the 25th.
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpADataLavoProg")->date(), QDate(2026, 1, 25));
}

TEST_F(LavoWindowTest, ReservedWorkTypesAndColours) {
  seed::Add(main(), seed::WorkType{.id = 123, .account = 100, .code = "Z", .name = "AAA RISERVATO", .kind = "MANUALE",
      .tractor = "NO"});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QTabWidget*>("pcLavorazioni")->currentWidget(), ui->findChild<QWidget*>("tsLavorazioni"));
  // Changing page must also change the heading, so the test goes to the planned page and back and
  // reads it both times.
  ui->findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(ui->findChild<QWidget*>("tsLavoProg"));
  EXPECT_EQ(ui->findChild<QLabel*>("pnl")->text(), "LAVORAZIONI PROGRAMMATE");
  ui->findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(ui->findChild<QWidget*>("tsLavorazioni"));
  EXPECT_EQ(ui->findChild<QLabel*>("pnl")->text(), "LAVORAZIONI");

  // The row is searched again at each use, since a refreshed grid may hold the type elsewhere. A
  // type that is not listed gives -1.
  auto rowOf = [&](const QString& name) {
    for (int r = 0; r < ui->findChild<QTableWidget*>("dbgTipoLavo")->rowCount(); ++r)
      if (ui->findChild<QTableWidget*>("dbgTipoLavo")->item(r, 0)->text() == name) return r;
    return -1;
  };
  bool opened = false;
  // The factory only notes that an editor was asked for; it returns none, so a wrong request is
  // recorded without a dialog blocking the test.
  SetModuleFactory("TfrmTipoLavo", [&](QWidget*) -> QDialog* {
    opened = true;
    return nullptr;
  });
  for (const QString& name : QStringList{"AAA RISERVATO", "CASSA"}) {
    ui->findChild<QTableWidget*>("dbgTipoLavo")->setCurrentCell(rowOf(name), 0);
    // Cleared for each type, so the count below covers one type only.
    msgs.clear();
    emit ui->findChild<QTableWidget*>("dbgTipoLavo")->cellDoubleClicked(rowOf(name), 0);
    EXPECT_EQ(msgs.last(), "Tipo di Lavoro NON MODIFICABILE");
    ui->findChild<QToolButton*>("btTipoEdit")->click();
    ui->findChild<QToolButton*>("btTipoDelete")->click();
    // Double click, edit and delete must each refuse with one message, which makes three.
    EXPECT_EQ(msgs.texts().size(), 3) << name.toStdString();
  }
  EXPECT_FALSE(opened);
  // The factory refers to a local of this test, so it is withdrawn before that local goes away.
  SetModuleFactory("TfrmTipoLavo", nullptr);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TIPOLAVO WHERE ID IN (123, 950)").toInt(), 2);

  // A colour goes to the current row's type, so the row is chosen before the picture is clicked.
  ui->findChild<QTableWidget*>("dbgTipoLavo")->setCurrentCell(rowOf("POTATURA"), 0);
  ui->findChild<QWidget*>("tsTipoLavo")->findChild<QToolButton*>("imgColore1")->click();  // brown
  EXPECT_EQ(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "brown");
  // The list must show the new colour at once, as the text colour of column 10.
  EXPECT_EQ(ui->findChild<QTableWidget*>("dbgTipoLavo")->item(rowOf("POTATURA"), 10)->foreground().color(), QColor(139, 69, 19));
  ui->findChild<QWidget*>("tsTipoLavo")->findChild<QToolButton*>("imgColore10")->click();  // Null
  EXPECT_TRUE(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").isNull());

  // The kind filter keeps the types of that kind only, until it is changed again.
  auto* grid = ui->findChild<QTableWidget*>("dbgTipoLavo");
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "MECCANICA");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "TRATT");
  EXPECT_EQ(grid->item(0, 1)->foreground().color(), QColor(255, 255, 0));
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "");
  // The empty choice lifts the filter, and the six include the reserved type added at the start.
  EXPECT_EQ(grid->rowCount(), 6);  // account 200's type is not listed
}

// A colour the database refuses: its error is shown, the type keeps its colour
// for every other user, and the next colour is stored.
TEST_F(LavoWindowTest, ARefusedColourIsToldAndTheNextOneIsStored) {
  // Starting from red makes a refused change visible: the colour must still be red, neither brown
  // nor empty.
  Exec(main(), "UPDATE TIPOLAVO SET COLORE = 'red' WHERE ID = 110");
  Exec(main(), "CREATE EXCEPTION E_GUASTO 'tipo bloccato'");
  // Only brown is refused, so the same window can go on to store another colour.
  Exec(main(), "CREATE TRIGGER T_GUASTO FOR TIPOLAVO BEFORE UPDATE AS BEGIN"
               " IF (NEW.COLORE = 'brown') THEN EXCEPTION E_GUASTO; END");
  // A second connection sees only what has been committed, which is what another user would see.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto colour = [&] { return Scalar(other, "SELECT COLORE FROM TIPOLAVO WHERE ID = 110"); };
  TfrmOperativita frm;
  frm.Start();
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") grid->setCurrentCell(r, 0);
  auto* colours = frm.findChild<QWidget*>("tsTipoLavo");
  colours->findChild<QToolButton*>("imgColore1")->click();  // brown
  // The message must carry the database's own text, not just say that something failed.
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("tipo bloccato")) << msgs.last().toStdString();
  EXPECT_EQ(colour().toString(), "red");

  msgs.clear();
  // An empty colour passes the trigger, because comparing NULL with 'brown' is not true in SQL.
  colours->findChild<QToolButton*>("imgColore10")->click();  // none
  EXPECT_TRUE(msgs.log.isEmpty()) << testsupport::Joined(msgs.texts());
  // Read through the other connection, this also shows that the earlier failure did not keep the
  // next change from being committed.
  EXPECT_TRUE(colour().isNull());
  other.Disconnect();
}

// The palette is pictures of the marker colours, the caption kept as hint;
// a click on a picture still stores its colour on the chosen type only.
TEST_F(LavoWindowTest, ThePaletteShowsEachMarkerColourAndAClickStoresIt) {
  // The stored colour is read through a second connection, so the click must have committed it.
  plat::DbConnection other{"lavo_palette"};
  testsupport::ConnectLocal(other, mainPath);
  TfrmOperativita frm;
  frm.show();
  auto* tabs = frm.findChild<QTabWidget*>("pcLavorazioni");
  // The page is brought to the front and pending events are handled first, because the pictures
  // are grabbed and clicked at positions that depend on the layout.
  tabs->setCurrentWidget(frm.findChild<QWidget*>("tsTipoLavo"));
  QApplication::processEvents();
  const struct {
    const char* hint;
    QColor centre;
  } palette[] = {{"black", QColor(0, 0, 0)},          {"brown", QColor(139, 69, 19)},
                 {"green", QColor(0, 128, 0)},        {"blue", QColor(0, 0, 255)},
                 {"purple", QColor(128, 0, 128)},     {"red", QColor(255, 0, 0)},
                 {"orange", QColor(255, 140, 0)},     {"yellow", QColor(255, 255, 0)},
                 {"white", QColor(255, 255, 255)},    {"gray", QColor(128, 128, 128)},
                 {"Null", QColor(200, 0, 0)}};  // the crossed-out swatch
  auto* page = frm.findChild<QWidget*>("tsTipoLavo");
  QToolButton* orange = nullptr;
  int seen = 0;
  for (QToolButton* b : page->findChildren<QToolButton*>()) {
    if (!b->objectName().startsWith("imgColore")) continue;
    ++seen;
    // Buttons are matched by their hint and not by the number in their name, so their order on the
    // page is free.
    const auto* p = std::find_if(std::begin(palette), std::end(palette),
                                 [&](const auto& e) { return b->toolTip() == e.hint; });
    ASSERT_NE(p, std::end(palette)) << b->toolTip().toStdString();
    EXPECT_FALSE(b->icon().isNull()) << p->hint;
    EXPECT_EQ(b->accessibleName(), p->hint);
    const QImage shot = b->grab().toImage();
    // The middle pixel stands for the whole picture, which keeps borders and rounded edges out of
    // the comparison.
    const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    // The differences of the three channels are added up and may reach 30. A centre of 205, 10, 5
    // is 20 away from the "Null" red and would pass.
    EXPECT_LE(qAbs(c.red() - p->centre.red()) + qAbs(c.green() - p->centre.green()) + qAbs(c.blue() - p->centre.blue()), 30)
        << p->hint << " shows " << c.name().toStdString();
    if (b->toolTip() == "orange") orange = b;
  }
  // The loop would also pass if it found no buttons, so the number is checked: one for each colour
  // of the table.
  EXPECT_EQ(seen, 11);
  ASSERT_NE(orange, nullptr);

  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") grid->selectionModel()->setCurrentIndex(
        grid->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QPoint at = orange->rect().center();
  // Real mouse events are sent instead of calling click(), so the button's own mouse handling is
  // covered. Both are needed, as a button reports its click on release, and by then the left
  // button no longer counts as held.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, orange->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(orange, &e);
  }
  EXPECT_EQ(Scalar(other, "SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "orange");
  // Exactly one type has a colour, so the click touched no other row.
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TIPOLAVO WHERE COLORE IS NOT NULL").toInt(), 1);
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") {
      // This check has no tolerance. The marker's orange is 255, 140, 0 while Qt's named orange is
      // 255, 165, 0, so simply parsing the stored name would not match.
      EXPECT_EQ(grid->item(r, 10)->foreground().color(), QColor(255, 140, 0));
    }
  EXPECT_TRUE(msgs.texts().isEmpty()) << testsupport::Joined(msgs.texts());
  other.Disconnect();
}

// "Elimina" of the work types: the registries' rule and deletion, so a type
// that hours or planned work name stays, and a free one goes with its files.
TEST_F(LavoWindowTest, AWorkTypeInUseIsNotDeleted) {
  plat::DbConnection other{"lavo_other"};
  testsupport::ConnectLocal(other, mainPath);
  // These hours name type 110, which is what must hold it.
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 3}, {"TIPOLAVO", 110}});
  workseed::Planned(200, {{"ID", 2}, {"TIPOLAVO", 111}});
  // Type 111 gets an attachment, and the attachment an alert, to follow the deletion down both
  // steps.
  seed::Add(main(), seed::Attachment{.id = 5, .account = 100, .company = 0, .table = "TIPOLAVO", .record = 111});
  seed::AddAlert(main(), 100, {{"ID", 6}, {"ID_DOCUMENTO", 5}});
  TfrmOperativita frm;
  frm.Start();
  frm.findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(frm.findChild<QWidget*>("tsTipoLavo"));
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &press);
  };
  // With the arrow keys, as a user moves in the list.
  auto select = [&](const QString& name) {
    // The walk starts at the first row and goes down at most as many times as there are rows, so a
    // missing name ends the loop. The assertion leaves only this lambda: a failure is recorded,
    // but the test goes on.
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    for (int i = 0; i < grid->rowCount() && grid->item(grid->currentRow(), 0)->text() != name; ++i) key(Qt::Key_Down);
    ASSERT_EQ(grid->item(grid->currentRow(), 0)->text(), name);
  };
  auto seen = [&](const QString& sql) { return Scalar(other, sql).toInt(); };
  select("POTATURA");
  msgs.clear();
  frm.findChild<QToolButton*>("btTipoDelete")->click();
  // A type in use is refused straight away: the single message shows that no confirmation was
  // asked.
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 110"), 1);

  // Planned work of account 200 does not hold a type of account 100.
  select("FUORI REG");
  msgs.clear();
  // The answer must be ready before the click, which asks for confirmation.
  msgs.dialogAnswers = {plat::mbYes};
  frm.findChild<QToolButton*>("btTipoDelete")->click();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts()[0].startsWith("Cancellando \r\nIL TIPO LAVORAZIONE FUORI REG"));
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 111"), 0);
  // Counts cannot be negative, so a sum of 0 means that both the attachment and its alert are
  // gone.
  EXPECT_EQ(seen("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = 5") + seen("SELECT COUNT(*) FROM ALERT WHERE ID = 6"), 0);
  // This counts the types of both accounts, so one row too many deleted would show here.
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO"), 5);
  for (int r = 0; r < grid->rowCount(); ++r) EXPECT_NE(grid->item(r, 0)->text(), "FUORI REG");
  other.Disconnect();
}

TEST_F(LavoWindowTest, WorkTypeEditorOpensOnTheChosenType) {
  // The -1 stands for an editor that never opened, since the factory sets 0 for an insertion and
  // the id otherwise.
  int seenId = -1;
  bool inserting = false;
  // The editor as the registries register it, stood in for: it edits the shared query's row.
  SetModuleFactory("TfrmTipoLavo", [&](QWidget* owner) -> QDialog* {
    // The window and its editor share this query, so its state tells which button was used: insert
    // state for a new type, otherwise the query stands on the chosen one.
    plat::DbQuery& q = MDBData->Q("SQLTipoLavo");
    inserting = q.state() == plat::DbQuery::dsInsert;
    seenId = inserting ? 0 : q.FieldByName("ID").asInteger();
    // The factory sets the field but never posts it. Finding red in the database afterwards shows
    // that the change is stored once the dialog is accepted.
    if (!inserting) q.FieldByName("COLORE").setValue("red");
    auto* d = new QDialog(owner);
    // The accept is queued to run in the dialog's event loop. With the dialog as its context it is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, d, &QDialog::accept);
    return d;
  });
  TfrmOperativita frm;
  frm.Start();
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  int row = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") row = r;
  ASSERT_GE(row, 0);
  grid->setCurrentCell(row, 0);
  emit grid->cellDoubleClicked(row, 0);
  EXPECT_EQ(seenId, 110);
  EXPECT_EQ(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "red");
  frm.findChild<QToolButton*>("btTipoInsert")->click();
  EXPECT_TRUE(inserting);
  // The factory writes to locals of this test and must not outlive them.
  SetModuleFactory("TfrmTipoLavo", nullptr);
}

TEST_F(LavoWindowTest, PlannedDeleteAndPlacesCovered) {
  // The plan covers 1 to 5 June and is saved as one row a day, hence the five rows counted further
  // down.
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  // The other account has planned work with the same group code, so a deletion by code alone would
  // take it too.
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-06-02"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  // The five day rows show as one line, and the other account's row adds none.
  ASSERT_EQ(frm.planLines().size(), 1);
  // Icon 6 marks a plan that covers only some of the estates, which is why there are excluded ones
  // to show.
  ASSERT_EQ(ui->findChild<QTableWidget*>("dbgLavoProg")->item(0, 0)->data(Qt::UserRole).toInt(), 6);
  // Both the text of the places and the deletion work on the current line, so it is chosen first.
  ui->findChild<QTableWidget*>("dbgLavoProg")->setCurrentCell(0, 1);

  frm.visualizzaInclusiEsclusi("ESCLUSI");
  EXPECT_EQ(ui->findChild<QTextEdit*>("reLavoProg")->toPlainText(), "PODERI  ESCLUSI\n\n  - SUD\n  - EST");
  // The radio button changes what the same call lists, from estates to places.
  ui->findChild<QRadioButton*>("rbLuoghi")->setChecked(true);
  frm.visualizzaInclusiEsclusi("INCLUSI");
  EXPECT_EQ(ui->findChild<QTextEdit*>("reLavoProg")->toPlainText(), "LUOGHI  INCLUSI\n\n  - CASCINA");

  // Answering no must leave all five rows in place; the same click is then repeated with yes.
  msgs.dialogAnswers = {plat::mbNo};
  ui->findChild<QToolButton*>("btProgDelete")->click();
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 5);
  msgs.dialogAnswers = {plat::mbYes};
  ui->findChild<QToolButton*>("btProgDelete")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_TRUE(frm.planLines().isEmpty());
}

// Dates across months and amounts of different lengths: a title click orders them by value, either way.
TEST_F(LavoWindowTest, DoneWorkSortsByDateAndAmountOnATitleClick) {
  // The values are picked so that sorting by text goes wrong: "01/06/2026" comes before
  // "11/05/2026" as text, and "9,50" after "1.250,00".
  const struct {
    int id;
    const char* day;
    double cost;
  } hours[] = {{1, "2026-06-02", 300}, {2, "2026-05-11", 34}, {3, "2026-06-01", 1250}, {4, "2026-05-30", 9.5}};
  // Day amounts with no rate, which the hours' writer would price to null.
  for (const auto& h : hours)
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO,"
                 " LUOGHI_IDS, COSTO_GG_ALL_TOT) VALUES (?, 100, 3, ?, 1, 1, 110, '0007', ?)",
         {h.id, QDate::fromString(h.day, Qt::ISODate), h.cost});
  TfrmOperativita frm;
  // The window is given a size and shown so that the header has real positions to click on.
  frm.resize(1400, 900);
  frm.show();
  frm.Start();
  auto* g = frm.findChild<QTableWidget*>("dbgLavo");
  ASSERT_EQ(g->rowCount(), 4);
  QHeaderView* h = g->horizontalHeader();
  auto click = [&](int col) {
    // Five pixels into the section keeps the press off its border, where a header starts a resize
    // instead of a sort.
    const QPoint at(h->sectionViewportPosition(col) + 5, h->height() / 2);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(h->viewport(), &e);
    }
  };
  const QLocale it(QLocale::Italian, QLocale::Italy);
  // Each column has a way back from its shown text to a number: a date becomes its Julian day, and
  // "1.250,00" is read by Italian rules as 1250.
  const struct {
    int col;
    std::function<double(const QString&)> value;
  } columns[] = {{0, [](const QString& t) { return double(QDate::fromString(t, "dd/MM/yyyy").toJulianDay()); }},
                 {6, [&](const QString& t) { return it.toDouble(t); }}};
  for (const auto& c : columns) {
    // Two clicks on the same title cover both directions. The direction is read from the header,
    // so it does not matter which comes first.
    for (int twice = 0; twice < 2; ++twice) {
      click(c.col);
      ASSERT_EQ(h->sortIndicatorSection(), c.col);
      const bool up = h->sortIndicatorOrder() == Qt::AscendingOrder;
      QStringList shown;
      for (int r = 0; r < g->rowCount(); ++r) shown << g->item(r, c.col)->text();
      // Neighbours must differ strictly, which works because no value is repeated. Texts that
      // cannot be read would give equal numbers and fail.
      for (int r = 1; r < shown.size(); ++r)
        EXPECT_TRUE(up ? c.value(shown[r - 1]) < c.value(shown[r]) : c.value(shown[r - 1]) > c.value(shown[r]))
            << c.col << ": " << shown.join(" | ").toStdString();
    }
  }
}

TEST_F(LavoWindowTest, RegisterPrint) {
  // Place 7 has 25 000 m² of vines; place 8 only 80 m².
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 80 WHERE ID = 23");
  // Only id, type, day and place vary, so whether an entry is printed depends on its type and its
  // place.
  auto hours = [&](int id, int tipo, const QString& day, const QString& place) {
    workseed::Hours(100, {{"ID", id}, {"OPERATORE", 3}, {"DATA", day}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
        {"TIPOLAVO", tipo}, {"LUOGHI_IDS", place}, {"COSTO_GG_ALL_TOT", 10}});
  };
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  // The answer closes the warning that the print shows while no company is chosen.
  msgs.dialogAnswers = {plat::mbOK};
  frm.RegistroLavorazioni1Click(dir.filePath("none.pdf"));
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, per Stampare \r\nil REGISTRO LAVORAZIONI è necessario: "));
  EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
  // A refused print must leave the list as it was, with all the work shown.
  EXPECT_TRUE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());

  Choose(ui->findChild<QComboBox*>("cbAziendaDOVELav"), "UNO");
  frm.RegistroLavorazioni1Click(dir.filePath("empty.pdf"));
  EXPECT_EQ(msgs.last(), "Nessun Record Rilevato");
  // A print that goes ahead switches the list to the register and changes the box's caption, even
  // when it finds no records.
  EXPECT_FALSE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());
  EXPECT_EQ(ui->findChild<QCheckBox*>("tsTuttiOReg")->text(), "Registo");

  hours(1, 110, "2026-06-18", "0007");
  hours(2, 111, "2026-06-17", "0007");  // not in the register
  hours(3, 110, "2026-06-16", "0008");  // place with too few vines
  // This entry has the same company and place numbers but belongs to the other account, so only
  // the account keeps it out.
  workseed::Hours(200, {{"ID", 99}, {"OPERATORE", 93}, {"DATA", "2026-06-15"}, {"AZIENDA", 1},
      {"AZIENDA_CHE_ESEGUE", 1}, {"TIPOLAVO", 210}, {"LUOGHI_IDS", "0007"}});
  // The print has already cleared the box, and clearing it again would send no signal. Checking it
  // first makes the second call a real change, so the list takes in the new hours.
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(true);
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(false);
  // The list keeps entries 1 and 3, as it leaves out only the type that is not in the register.
  // The place with too few vines is dropped later, by the print, so the 16th must be missing from
  // the PDF.
  ASSERT_EQ(frm.doneLines().size(), 2);
  const QString pdf = dir.filePath("registro.pdf");
  msgs.clear();
  frm.RegistroLavorazioni1Click(pdf);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("POTATURA")) << text.toStdString();
  EXPECT_TRUE(text.contains("18/06/2026"));
  EXPECT_FALSE(text.contains("FUORI REG"));
  EXPECT_FALSE(text.contains("16/06/2026"));
  EXPECT_FALSE(text.contains("15/06/2026"));
  EXPECT_FALSE(text.contains("COL\n"));
}

TEST_F(LavoWindowTest, PlannedPrintsPerCompanyAndPerEmployee) {
  // Operator 4 has four days and operator 7 has one, so the number of times a name is printed
  // tells whose lines are there.
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 1), QDate(2026, 6, 4), 4)), "");
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000002", QDate(2026, 6, 2), QDate(2026, 6, 2), 7)), "");
  // The same group code in the other account checks that the prints are not chosen by code alone.
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000001"}, {"DATA_ESEC_PREVISTA", "2026-06-02"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  // The period is set by hand, so the lines printed do not depend on the window's starting dates.
  ui->findChild<QDateEdit*>("dtpDaDataLavoProg")->setDate(QDate(2026, 6, 1));
  ui->findChild<QDateEdit*>("dtpADataLavoProg")->setDate(QDate(2026, 6, 30));
  const QString az = dir.filePath("az.pdf"), dip = dir.filePath("dip.pdf");
  frm.StampaLavorazione("PER AZIENDA", az);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  const QString t = PdfText(az);
  // One line is printed for each planned day, so 1 to 4 June gives four.
  EXPECT_EQ(t.count("LUCA BIANCHI"), 4) << t.toStdString();
  EXPECT_EQ(t.count("ANNA VERDI"), 1);
  EXPECT_FALSE(t.contains("UGO"));
  frm.StampaLavorazione("PER DIPENDENTE", dip);
  const QString d = PdfText(dip);
  // The lines are the report module's, one per day, of this account only.
  plat::DbQuery& lines = MDBReport->Q("SQLLavorazioni");
  QStringList names;
  // The query still holds the lines of the last print, so their order can be read without relying
  // on the layout of the PDF.
  for (lines.First(); !lines.Eof(); lines.Next()) names << lines.FieldByName("NOME_OPERATORE").asString();
  EXPECT_EQ(names, QStringList({"ANNA VERDI", "LUCA BIANCHI", "LUCA BIANCHI", "LUCA BIANCHI", "LUCA BIANCHI"}));
  // The report must read from this very query, otherwise the names checked above would say nothing
  // about the page.
  EXPECT_EQ(MDBReport->report("ppLavorazioni").Pipelines().value("dbpLavorazioni"), &lines);
  // The print per employee has its own template, and this global still names the one used last.
  EXPECT_EQ(TemplateFilename, "LavorazioniProgDIP.rtm");
  // The planned page's company boxes restrict the prints.
  Choose(ui->findChild<QComboBox*>("cbAziendaCHE_PR"), "0002-DUE");
  const QString none = dir.filePath("none.pdf");
  frm.StampaLavorazione("PER AZIENDA", none);
  EXPECT_FALSE(PdfText(none).contains("BIANCHI"));
  // Anna before Luca: by operator name.
  EXPECT_LT(d.indexOf("ANNA VERDI"), d.indexOf("LUCA BIANCHI")) << d.toStdString();
  // The last line of the first operator comes before the first line of the next, so the names are
  // grouped and not mixed by day.
  EXPECT_LT(d.lastIndexOf("ANNA VERDI"), d.indexOf("LUCA BIANCHI"));
}

}  // namespace lavo_window_test

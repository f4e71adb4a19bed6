// What a person types into bound edits and grid cells reaches its column as
// typed or is refused by the caption the person reads, with nothing written
// and the text left as typed: over every kind of bound edit, on a data set
// that writes itself and on one its owner writes, read back from a second
// connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ControlCaption.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbScript.h"
#include "Messages.h"
#include "TestSupport.h"
#include "TypedValue.h"

// Types text into bound edits, a check box and grid cells, saves it, then compares the row a
// second connection reads with the expected value, or the refusal with the caption on screen. The
// first tests check the reading of text and the search for captions without a database. The later
// ones share a fixture that gives each test a fresh database copy, one query and a form laid out
// like a real window. The form tests save through Post, first with the query writing by itself,
// then through a writer the fixture installs. This printer makes a failed comparison show a
// QString as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- reading

TEST(TypedText, ReadsWhatWasTypedOrSaysWhyNot) {
  ColumnSpec decimal;  // DECIMAL(18,1)
  decimal.kind = ColumnSpec::Decimal;
  decimal.precision = 18;
  decimal.scale = 1;
  // The limit counts units of the last decimal: eighteen nines at scale 1 stand for
  // 99999999999999999,9.
  decimal.maxUnits = 999999999999999999LL;
  decimal.minUnits = -decimal.maxUnits;
  const ColumnSpec other;
  const struct {
    const char* text;
    int type;
    // Refers to one of the two specs above, which must outlive the table.
    const ColumnSpec& spec;
    // True reads a point as a thousands separator, so "12.345.678" is 12345678. False reads it as
    // the decimal sign, so "1.5" is one and a half and "1.234,5", with both signs, is refused.
    bool dotsGroup;
    QVariant value;       // when taken
    const char* refusal;  // empty: taken
  } cases[] = {
      {"", QMetaType::Double, decimal, false, QVariant(), ""},
      {"  +7 ", QMetaType::Double, decimal, false, 7.0, ""},
      {"0,000", QMetaType::Double, decimal, false, 0.0, ""},
      {"1.5", QMetaType::Double, decimal, false, 1.5, ""},
      {"1.234,5", QMetaType::Double, decimal, true, 1234.5, ""},
      {"12.345.678", QMetaType::Double, decimal, true, 12345678.0, ""},
      // A point that groups no thousands is no grouping: refused, not read as 15 or 12345.
      {"1.5", QMetaType::Double, decimal, true, QVariant(), "richiede un numero (è stato scritto «1.5»)"},
      {"1234.567", QMetaType::Double, decimal, true, QVariant(), "richiede un numero (è stato scritto «1234.567»)"},
      {"1.2345", QMetaType::Double, decimal, true, QVariant(), "richiede un numero (è stato scritto «1.2345»)"},
      {"1.234,5", QMetaType::Double, decimal, false, QVariant(), "richiede un numero (è stato scritto «1.234,5»)"},
      {"1e5", QMetaType::Double, decimal, false, QVariant(), "richiede un numero (è stato scritto «1e5»)"},
      {",", QMetaType::Double, decimal, false, QVariant(), "richiede un numero (è stato scritto «,»)"},
      // Past a double's digits: the exact figure, as the data layer stores it.
      {"12345678901234567,5", QMetaType::Double, decimal, false, QString("12345678901234567.5"), ""},
      {"2147483648", QMetaType::Int, other, false, QVariant(),
       "richiede un numero intero da -2.147.483.648 a 2.147.483.647 (è stato scritto 2147483648)"},
      {"2147483648", QMetaType::LongLong, other, false, qlonglong(2147483648LL), ""},
      {"31/12/2026 08:30", QMetaType::QDateTime, other, false, QDateTime(QDate(2026, 12, 31), QTime(8, 30)), ""},
      {"31/12/2026 24:00", QMetaType::QDateTime, other, false, QVariant(),
       "richiede una data del calendario e un'ora da 00:00 a 23:59, come 31/12/2026 08:30 (è stato scritto "
       "«31/12/2026 24:00»)"},
      {"7.05", QMetaType::QTime, other, false, QTime(7, 5), ""},
      {"SI", QMetaType::Bool, other, false, QVariant(), "richiede TRUE o FALSE (è stato scritto «SI»)"},
      {" testo ", QMetaType::QString, other, false, QString(" testo "), ""},
  };
  // An empty text and a refused one both give an invalid QVariant. Only the refusal tells them
  // apart, so both fields are compared for each case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TypedText r = ReadTypedText(QString::fromUtf8(c.text), c.type, c.spec, c.dotsGroup);
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(r.value, c.value);
  }
}

// A figure taken is shown again as it was typed, with its decimal comma: a
// point there would be read as grouping thousands by a plain edit's reading.
TEST(TypedText, AFigureTakenShowsAgainAsTyped) {
  ColumnSpec decimal;  // DECIMAL(18,4)
  decimal.kind = ColumnSpec::Decimal;
  decimal.precision = 18;
  decimal.scale = 4;
  // The same eighteen nines at scale 4 are 99999999999999,9999, so the first two figures below sit
  // exactly on the column's limits. They have more digits than a double can hold, so a trip
  // through one would change them.
  decimal.maxUnits = 999999999999999999LL;
  decimal.minUnits = -decimal.maxUnits;
  for (const char* typed : {"99999999999999,9999", "-99999999999999,9999", "1234,5"}) {
    SCOPED_TRACE(typed);
    const QVariant value = ReadTypedText(QString::fromUtf8(typed), QMetaType::Double, decimal).value;
    // The column's scale must not pad the text: "1234,5" comes back as typed, not as "1234,5000".
    const QString shown = FieldEditText(value, decimal.scale);
    EXPECT_EQ(shown, QString::fromUtf8(typed));
    // Read back with points as grouping, the strict case: had the text been shown as "1234.5", it
    // would be refused here, since that point groups no thousands.
    const TypedText again = ReadTypedText(shown, QMetaType::Double, decimal, true);
    EXPECT_EQ(again.refusal, QString());
    EXPECT_EQ(again.value, value);
  }
}

// ---------------------------------------------------------------- captions

TEST(ControlCaption, TheLabelAPersonReadsForTheControl) {
  // The widgets created below end up as children of this one, through its layouts or directly, and
  // are deleted with it. It is never shown: a caption has to come from the arrangement alone.
  QWidget w;
  auto* v = new QVBoxLayout(&w);
  auto* grid = new QGridLayout;
  v->addLayout(grid);
  auto* left = new QLineEdit;
  grid->addWidget(new QLabel("Quantità Assegnata (*)"), 0, 0);
  grid->addWidget(left, 0, 1);
  // An edit with its buttons in a row of their own, in the grid's cell.
  auto* withButton = new QLineEdit;
  // The edit is not itself an item of the grid, only of this row, so its label is found from the
  // cell that holds the row.
  auto* row = new QHBoxLayout;
  row->addWidget(withButton);
  row->addWidget(new QToolButton);
  grid->addWidget(new QLabel("Primo Avviso quanti gg Prima ?"), 1, 0);
  grid->addLayout(row, 1, 1);
  // Labels over their edits.
  auto* under = new QLineEdit;
  // Row 3 has nothing to the left of the edit, which leaves the label above it. The "&" of the
  // shortcut and the closing colon are not part of the caption.
  grid->addWidget(new QLabel("&Note:"), 2, 2);
  grid->addWidget(under, 3, 2);
  // A second edit of a row: the label is the first one's.
  auto* second = new QLineEdit;
  // Its left neighbour is an edit, not a label. The expected caption is empty, because borrowing
  // "Quantità Assegnata" would name the wrong field in a refusal.
  grid->addWidget(second, 0, 2);
  auto* form = new QFormLayout;
  v->addLayout(form);
  auto* inForm = new QLineEdit;
  form->addRow("Data Documento:", inForm);
  auto* buddied = new QLineEdit;
  auto* buddy = new QLabel("Codice");
  buddy->setBuddy(buddied);
  // The edit goes in before its label, so position would not pair them and only the buddy link
  // does.
  v->addWidget(buddied);
  v->addWidget(buddy);
  auto* box = new QCheckBox("Attivo");
  v->addWidget(box);
  // A child of the window but in no layout, so there is nothing to take a caption from.
  auto* alone = new QLineEdit(&w);

  const struct {
    QWidget* control;
    const char* caption;
  } cases[] = {{left, "Quantità Assegnata"}, {withButton, "Primo Avviso quanti gg Prima"},
               {under, "Note"},              {second, ""},
               {inForm, "Data Documento"},   {buddied, "Codice"},
               {box, "Attivo"},              {alone, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ControlCaption(c.control), QString::fromUtf8(c.caption)) << c.caption;
}

// ---------------------------------------------------------------- bound edits

const char* const kSchema = R"(
CREATE TABLE VALORI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NOME VARCHAR(10),
  PEZZI INTEGER, IMPORTO DECIMAL(8,2), GIORNO DATE, ORA TIME, ATTIVO VARCHAR(5));
CREATE GENERATOR GEN_VALORI_ID;
SET TERM ^ ;
CREATE TRIGGER VALORI_BI FOR VALORI BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(GEN_VALORI_ID, 1);
END^
SET TERM ; ^
)";

// The order matters: edits[i] is bound to kColumns[i] for 0 to 4, index 5 is the check box, and
// the writer's markers and values and the text made by row() follow the same order.
const QStringList kColumns = {"NOME", "PEZZI", "IMPORTO", "GIORNO", "ORA", "ATTIVO"};

// Holds one table row, a query over it, a form of five edits and a check box, and a second
// connection to read with. The query is left closed: each test opens it, and the form tests then
// call bind().
class TypedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A message no test has scripted fails the test instead of passing unseen.
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    SetMessages(&msgs);
    const QString path = CopyTemplate(dir, "storage.fdb", "valori.fdb");
    ConnectLocal(conn, path);
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    // ID is left out, so the trigger draws it from the new generator and the row gets 1, the
    // default id of stored() and row().
    Exec(conn,
         "INSERT INTO VALORI (ACCOUNT, NOME, PEZZI, IMPORTO, GIORNO, ORA, ATTIVO)"
         " VALUES (100, 'PRIMO', 5, 10.50, '2026-01-10', '08:00', 'FALSE')");
    // Another connection to the same file sees only committed data, so a value it reads has really
    // been stored and is not just held in the query's record.
    ConnectLocal(other, path);
    q.setConnection(&conn, &trans);
    q.setSQL("SELECT ID, ACCOUNT, " + kColumns.join(", ") + " FROM VALORI WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("VALORI");
    q.setGeneratorName("GEN_VALORI_ID");
    q.ParamByName("ACCOUNT").setAsInteger(100);

    auto* g = new QGridLayout(&form);
    // The marks after the names are there on purpose: a refusal must say "Nome" and "Ora Inizio",
    // without "(*)" or " ?".
    const char* labels[] = {"Nome (*)", "Pezzi Prodotti:", "Importo", "Giorno", "Ora Inizio ?"};
    for (int i = 0; i < 5; ++i) {
      edits[i] = new DbEdit;
      g->addWidget(new QLabel(QString::fromUtf8(labels[i])), i, 0);
      if (i == 2) {  // an edit with a button beside it, as the spin fields have
        auto* row = new QHBoxLayout;
        row->addWidget(edits[i]);
        row->addWidget(new QToolButton);
        g->addLayout(row, i, 1);
      } else {
        g->addWidget(edits[i], i, 1);
      }
    }
    attivo = new DbCheckBox;
    attivo->setText("Attivo");
    g->addWidget(attivo, 5, 1);
    // Qt gives the focus to an edit only once it is visible, and typeInto() asks for it.
    form.show();
  }
  // The message handler is a member of the fixture, so the global pointer to it is cleared before
  // it is destroyed.
  void TearDown() override { SetMessages(nullptr); }

  void bind() {
    for (int i = 0; i < 5; ++i) {
      edits[i]->setDataSource(&q);
      edits[i]->setDataField(kColumns[i]);
    }
    attivo->setDataSource(&q);
    attivo->setDataField("ATTIVO");
  }

  // An owner's writer names the columns, as a rows file does: the refusal
  // must still name what the person reads.
  void ownedByAWriter() {
    // From here on Post hands the write to the lambda below. Nothing switches this back, so the
    // tests run the pass where the query writes by itself first.
    q.setOwnerWrites(true);
    q.setOwnerWriter([this] {
      QVariantList values;
      for (const QString& c : kColumns) values << q.FieldByName(c).value();
      // The check comes before either statement is built. It returns one flag per column, in the
      // order of kColumns, so names, markers and values stay aligned by index.
      const QList<bool> exact = CheckColumnValues(conn, "VALORI", kColumns, values);
      QStringList marks;
      for (bool e : exact) marks << (e ? QString::fromLatin1(kExactDecimalMarker) : QString("?"));
      if (q.state() == DbQuery::dsInsert) {
        // The ID is drawn beforehand so that it can be put back into the record below. Being above
        // zero, it is left alone by the trigger.
        const int id = Scalar(conn, "SELECT GEN_ID(GEN_VALORI_ID, 1) FROM RDB$DATABASE").toInt();
        Exec(conn, "INSERT INTO VALORI (ID, ACCOUNT, " + kColumns.join(", ") + ") VALUES (?, 100, " +
                       marks.join(", ") + ")", QVariantList{id} + values);
        q.FieldByName("ID").setValue(id);
      } else {
        QStringList sets;
        for (int i = 0; i < kColumns.size(); ++i) sets << kColumns[i] + " = " + marks[i];
        // Parameters go by position: the column values fill SET first and the ID, for WHERE, comes
        // last. The insert above has the ID first.
        Exec(conn, "UPDATE VALORI SET " + sets.join(", ") + " WHERE ID = ?", values + QVariantList{q.FieldByName("ID").value()});
      }
    });
  }

  // Sends real key presses rather than setting the text, so the edit handles them as it would a
  // person's. With everything selected, the first key replaces the old content.
  static void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }

  // The error a save raised, empty when it stored.
  QString save() {
    // Only a DbError counts as a refusal; any other exception goes on and fails the test.
    try {
      q.Post();
    } catch (const DbError& e) {
      return e.text();
    }
    return {};
  }

  // Read as the database's own text, hence expected values such as "2028-02-29" and
  // "23:59:00.0000".
  QString stored(const QString& column, int id = 1) {
    return Scalar(other, "SELECT CAST(" + column + " AS VARCHAR(40)) FROM VALORI WHERE ID = ?", {id}).toString();
  }
  // The whole row as one text, to show that a refused save changed no column. A null becomes "-",
  // because in SQL joining a null would make the entire result null.
  QString row(int id = 1) {
    QStringList parts;
    for (const QString& c : kColumns) parts << "COALESCE(CAST(" + c + " AS VARCHAR(40)), '-')";
    return Scalar(other, "SELECT " + parts.join(" || '|' || ") + " FROM VALORI WHERE ID = ?", {id}).toString();
  }

  // Members are destroyed from last to first: the form with its edits goes before the query they
  // are bound to, then the transaction, the connections, and last the directory holding the
  // database file.
  ScriptedMessages msgs;
  QTemporaryDir dir;
  DbConnection conn{"valori"};
  DbConnection other{"valori-altro-pc"};
  DbTransaction trans{&conn};
  DbQuery q;
  QWidget form;
  // Owned by the form through its layout; the pointers are only for reaching them by index.
  DbEdit* edits[5] = {};
  DbCheckBox* attivo = nullptr;
};

// Builds the full sentence: "Giorno" and a reason give "Il campo Giorno", the reason, then ":
// nulla è stato salvato".
QString refused(const char* caption, const char* reason) {
  return "Il campo " + QString::fromUtf8(caption) + " " + QString::fromUtf8(reason) + ": nulla è stato salvato";
}

TEST_F(TypedValuesTest, EveryKindOfBoundEditStoresWhatIsTypedOrRefusesItByItsCaption) {
  // The limits come from the schema: DECIMAL(8,2) allows six digits before the comma, hence
  // 999.999,99. A closing zero is no third decimal, so "12,340" is stored as 12.34 while "12,345"
  // is refused.
  const struct {
    int edit;  // in kColumns; 5: the check box, clicked
    const char* typed;
    const char* stored;  // empty: refused with message
    QString message;
  } cases[] = {
      {0, "ABCDEFGHIJ", "ABCDEFGHIJ", {}},
      {0, "ABCDEFGHIJK", "", refused("Nome", "accetta al massimo 10 caratteri (ne sono stati scritti 11)")},
      {1, "2147483647", "2147483647", {}},
      {1, "2147483648", "",
       refused("Pezzi Prodotti",
               "accetta numeri interi da -2.147.483.648 a 2.147.483.647 (è stato scritto 2147483648)")},
      {1, "3,5", "",
       refused("Pezzi Prodotti", "accetta numeri interi da -2.147.483.648 a 2.147.483.647 (è stato scritto 3,5)")},
      {1, "12a", "", refused("Pezzi Prodotti", "richiede un numero intero (è stato scritto «12a»)")},
      {2, "999999,99", "999999.99", {}},
      {2, "-999999,99", "-999999.99", {}},
      {2, "12,340", "12.34", {}},
      {2, "1000000", "",
       refused("Importo", "accetta numeri da -999.999,99 a 999.999,99, con al massimo 2 decimali (è stato scritto "
                          "1000000)")},
      {2, "12,345", "",
       refused("Importo", "accetta numeri da -999.999,99 a 999.999,99, con al massimo 2 decimali (è stato scritto "
                          "12,345)")},
      {2, "1O,5", "", refused("Importo", "richiede un numero (è stato scritto «1O,5»)")},
      {3, "29/02/2028", "2028-02-29", {}},
      {3, "31/02/2026", "",
       refused("Giorno", "richiede una data del calendario, come 31/12/2026 (è stato scritto «31/02/2026»)")},
      {3, "00/13/2026", "",
       refused("Giorno", "richiede una data del calendario, come 31/12/2026 (è stato scritto «00/13/2026»)")},
      {4, "23:59", "23:59:00.0000", {}},
      {4, "25:00", "", refused("Ora Inizio", "richiede un'ora da 00:00 a 23:59 (è stato scritto «25:00»)")},
      {4, "23:60", "", refused("Ora Inizio", "richiede un'ora da 00:00 a 23:59 (è stato scritto «23:60»)")},
      {5, "", "TRUE", {}},
  };
  for (bool owned : {false, true}) {
    if (owned) ownedByAWriter();
    q.Open();
    bind();
    for (const auto& c : cases) {
      SCOPED_TRACE(((owned ? "owned: " : "") + kColumns.value(c.edit, "ATTIVO") + " " + c.typed).toStdString());
      // Each case starts from the stored record, not from what the one before left in the query.
      q.Refresh();
      ASSERT_TRUE(q.Locate("ID", 1));
      // Taken per case, since values stored by earlier cases stay in the row.
      const QString before = row();
      if (c.edit == 5) {
        // Turns the stored FALSE into TRUE. This works in the second pass only because the row is
        // put back after the cases.
        attivo->click();
      } else {
        typeInto(edits[c.edit], QString::fromUtf8(c.typed));
        EXPECT_EQ(edits[c.edit]->text(), QString::fromUtf8(c.typed));  // nothing held back
      }
      const QString error = save();
      EXPECT_EQ(error, c.message);
      if (*c.stored) {
        EXPECT_EQ(stored(kColumns[c.edit]), QString::fromUtf8(c.stored));
      } else {
        EXPECT_EQ(row(), before);
        // A refusal leaves the record open for correction; the Cancel below closes it before the
        // next Refresh.
        EXPECT_EQ(q.state(), DbQuery::dsEdit);
        if (c.edit < 5) { EXPECT_EQ(edits[c.edit]->text(), QString::fromUtf8(c.typed)); }
        q.Cancel();
      }
    }
    // Back where the cases began.
    Exec(conn, "UPDATE VALORI SET NOME = 'PRIMO', PEZZI = 5, IMPORTO = 10.50, GIORNO = '2026-01-10', ORA = '08:00',"
               " ATTIVO = 'FALSE' WHERE ID = 1");
    q.Close();
  }
  // The refusals reached save() as exceptions, so no message box may have appeared along the way.
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// A new row refused keeps every value typed, in the record and in its edits,
// until it is put right and stored whole.
TEST_F(TypedValuesTest, ARefusedNewRowStaysWithWhatWasTyped) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "writes itself");
    if (owned) ownedByAWriter();
    q.Open();
    bind();
    // One row in the first pass, two in the second, because the row stored by the first stays.
    const int rows = q.RecordCount();
    q.Insert();
    // No edit shows ACCOUNT, yet the column takes no null and the query selects by it.
    q.FieldByName("ACCOUNT").setValue(100);
    const char* typed[] = {"NUOVO NOME LUNGO", "12", "1234,5", "31/02/2026", "07:30"};
    for (int i = 0; i < 5; ++i) typeInto(edits[i], QString::fromUtf8(typed[i]));
    // Two values are wrong here, the date and the 16-character name. The text that cannot be read
    // as a date is refused first; the name's length comes up only once the date is right.
    EXPECT_EQ(save(), refused("Giorno", "richiede una data del calendario, come 31/12/2026 (è stato scritto «31/02/2026»)"));
    typeInto(edits[3], "28/02/2026");
    EXPECT_EQ(save(), refused("Nome", "accetta al massimo 10 caratteri (ne sono stati scritti 16)"));
    EXPECT_EQ(q.state(), DbQuery::dsInsert);
    EXPECT_EQ(q.RecordCount(), rows + 1);
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM VALORI").toInt(), rows);
    // Only the time differs from what was typed, gaining its seconds.
    const char* shown[] = {"NUOVO NOME LUNGO", "12", "1234,5", "28/02/2026", "07:30:00"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(edits[i]->text(), QString::fromUtf8(shown[i])) << i;
    typeInto(edits[0], "NUOVO");
    EXPECT_EQ(save(), "");
    // Only the name was typed again, so the other four values come from what the record kept.
    // ATTIVO was never touched and is null, shown as "-".
    EXPECT_EQ(row(q.FieldByName("ID").asInteger()), "NUOVO|12|1234.50|2026-02-28|07:30:00.0000|-");
    q.Close();
  }
}

// A cell is typed as text: what its column cannot take is refused by the
// column's title and the cell opens again with what was typed.
TEST_F(TypedValuesTest, AGridCellTakesWhatIsTypedOrOpensAgainWithIt) {
  q.Open();
  DbGrid grid;
  grid.setDataSource(&q);
  grid.setColumns({"NOME", "IMPORTO", "GIORNO"}, {"Descrizione", "Importo Euro", "Data"});
  grid.setEditable(true);
  grid.resize(600, 200);
  grid.show();
  // The cell editor is found through the application's focus widget, which needs the grid's window
  // to be the active one.
  QApplication::setActiveWindow(&grid);
  const struct {
    int column;
    const char* typed;
    const char* stored;
    QString message;
  } cases[] = {
      {1, "12,34", "12.34", {}},
      {1, "12,345", "",
       "Errore " + refused("Importo Euro", "accetta numeri da -999.999,99 a 999.999,99, con al massimo 2 decimali "
                                           "(è stato scritto 12,345)")},
      {2, "31/02/2026", "",
       "Errore " + refused("Data", "richiede una data del calendario, come 31/12/2026 (è stato scritto «31/02/2026»)")},
      {0, "ABCDEFGHIJK", "", "Errore " + refused("Descrizione", "accetta al massimo 10 caratteri (ne sono stati scritti 11)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    msgs.clear();
    const QString before = row();
    const QModelIndex cell = grid.model()->index(0, c.column);
    grid.setCurrentIndex(cell);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell commits, then opens again, each a turn of the event loop later.
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    if (*c.stored) {
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
      // The grid has its own column order: its column 2 is GIORNO, while kColumns[2] is IMPORTO,
      // so the field name is asked of the model.
      EXPECT_EQ(stored(grid.queryModel()->fieldOfColumn(c.column)), QString::fromUtf8(c.stored));
      continue;
    }
    // Exactly one message, naming the column's title "Importo Euro" and not the field IMPORTO.
    EXPECT_EQ(msgs.texts(), QStringList{c.message});
    EXPECT_EQ(row(), before);
    auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), QString::fromUtf8(c.typed));
    // Closes the reopened editor without saving, so the next case can open its own with F2.
    QTest::keyClick(again, Qt::Key_Escape);
  }
}

}  // namespace

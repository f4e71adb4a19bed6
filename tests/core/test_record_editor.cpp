// The editor base: show-once, the close protocol under each set of rules,
// the error guard, and the opener that shows what breaks an editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "DbEdits.h"
#include "DbQuery.h"
#include "MainMenuSV.h"
#include "RecordEditor.h"
#include "ReadProgress.h"
#include "RegistryEdit.h"
#include "Seed.h"
#include "TestSupport.h"
#include "VCLEdit.h"

using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

class Editor : public RecordEditor {
 public:
  Editor(DbQuery* q, const CloseRules& rules) : RecordEditor(nullptr, q) { setCloseRules(rules); }
  QString missing, invalid;
  bool acceptOk = true;
  bool throwInCheck = false;
  int shows = 0;
  std::function<void()> onShow;

 protected:
  void FormShow() override {
    ++shows;
    if (onShow) onShow();
  }
  QString MissingInfo() override {
    if (throwInCheck) throw plat::DbError("lock conflict");
    return missing;
  }
  QString InvalidValues() override { return invalid; }
  bool BeforeAccept() override { return acceptOk; }
};

class RecordEditorTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    seed::Add(main(), seed::Place{.id = 1, .account = 100, .name = "VIGNA", .shortName = "V"});
    q.setConnection(&data->FDConnection, &data->FDTransaction);
    q.setSQL("SELECT * FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("LUOGO");
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
  }
  void TearDown() override {
    if (q.modified()) q.Cancel();
    CoreTest::TearDown();
  }
  DbQuery q;
};

const QString kMissing = "Attenzione, ci sono delle informazioni mancanti \r\n- Nome\r\n";
const QString kInvalid = "Attenzione, ci sono dei valori non validi \r\n- Nome: massimo 2 caratteri\r\n";
const QString kCancel = "Vuoi DAVVERO ANNULLARE le modifiche effettuate?";

TEST_F(RecordEditorTest, ClosingFollowsOneProtocol) {
  enum Action { Ok, Annulla, CloseButton };
  struct Case {
    const char* name;
    RecordEditor::CloseRules rules;
    bool edit;
    QString missing, invalid;
    Action action;
    QList<int> answers;
    bool closes;
    int result;
    QStringList texts;
    bool editKept;
  };
  const Case cases[] = {
      {"ok unchanged closes", {}, false, "- Nome\r\n", {}, Ok, {}, true, QDialog::Accepted, {}, false},
      {"ok unchanged checked", {.checkUnchanged = true}, false, "- Nome\r\n", {}, Ok, {plat::mbOK}, false, -1,
       {kMissing}, false},
      {"ok missing", {}, true, "- Nome\r\n", {}, Ok, {plat::mbOK}, false, -1, {kMissing}, true},
      {"ok invalid", {}, true, {}, "- Nome: massimo 2 caratteri\r\n", Ok, {plat::mbOK}, false, -1, {kInvalid}, true},
      {"ok complete", {}, true, {}, {}, Ok, {}, true, QDialog::Accepted, {}, true},
      {"annulla yes", {}, true, {}, {}, Annulla, {plat::mbYes}, true, QDialog::Rejected, {kCancel}, false},
      {"annulla no", {}, true, {}, {}, Annulla, {plat::mbNo}, false, -1, {kCancel}, true},
      {"annulla no keeps and confirms", {.keepChangesOnNo = true}, true, {}, {}, Annulla, {plat::mbNo}, true,
       QDialog::Accepted, {kCancel}, true},
      {"annulla no keeps, incomplete", {.keepChangesOnNo = true}, true, "- Nome\r\n", {}, Annulla,
       {plat::mbNo, plat::mbOK}, false, -1, {kCancel, kMissing}, true},
      {"close button cancels", {}, true, {}, {}, CloseButton, {plat::mbYes}, true, QDialog::Rejected, {kCancel},
       false},
      {"close button confirms", {.closeButtonConfirms = true}, true, "- Nome\r\n", {}, CloseButton, {plat::mbOK},
       false, -1, {kMissing}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.clear();
    msgs.dialogAnswers = c.answers;
    if (c.edit) {
      q.Edit();
      q.FieldByName("NOME").setValue("CAMBIATO");
    }
    Editor e(&q, c.rules);
    e.missing = c.missing;
    e.invalid = c.invalid;
    e.show();
    switch (c.action) {
      case Ok: e.accept(); break;
      case Annulla: e.reject(); break;
      case CloseButton: e.close(); break;
    }
    EXPECT_EQ(!e.isVisible(), c.closes);
    if (c.closes) { EXPECT_EQ(e.result(), c.result); }
    EXPECT_EQ(msgs.texts(), c.texts);
    EXPECT_EQ(q.modified(), c.editKept);
    if (q.modified()) q.Cancel();
    EXPECT_EQ(e.shows, 1);
  }
}

// OK with texts their columns cannot take: one box naming each edit by its
// label, before the editor's own checks; the texts stay as typed, the record
// keeps its values and the window stays open until they are put right.
TEST_F(RecordEditorTest, OkRefusesTypedTextsByTheirLabelsAndKeepsThem) {
  q.Edit();
  Editor e(&q, {});
  e.missing = "- Nome\r\n";
  auto* form = new QGridLayout(&e);
  auto* km = new plat::DbEdit;
  auto* zoom = new plat::DbEdit;
  form->addWidget(new QLabel("Km dalla Sede:"), 0, 0);
  form->addWidget(km, 0, 1);
  form->addWidget(new QLabel("Zoom (*)"), 1, 0);
  form->addWidget(zoom, 1, 1);
  reg::BindEdits(q, {{km, "KM_DA_SEDE"}, {zoom, "ZOOM"}});
  e.show();
  km->setText("12,12345");
  zoom->setText("1O");
  msgs.dialogAnswers = {plat::mbOK};
  e.accept();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(msgs.texts(),
            QStringList{QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Km dalla Sede: accetta numeri "
                                          "da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo 4 "
                                          "decimali (è stato scritto 12,12345)\r\n- Zoom: richiede un numero intero "
                                          "(è stato scritto «1O»)\r\n")});
  EXPECT_EQ(km->text(), "12,12345");
  EXPECT_EQ(zoom->text(), "1O");
  EXPECT_TRUE(q.FieldByName("KM_DA_SEDE").isNull());
  EXPECT_TRUE(q.FieldByName("ZOOM").isNull());

  km->setText("12,1234");
  zoom->setText("10");
  e.missing.clear();
  msgs.clear();
  e.accept();
  EXPECT_FALSE(e.isVisible());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_DOUBLE_EQ(q.FieldByName("KM_DA_SEDE").asFloat(), 12.1234);
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 10);
}

// Closing without OK asks only when the user changed something: a record put
// into editing by its opener, a new record, or the defaults the window itself
// writes on showing are not changes; the record is put back either way.
TEST_F(RecordEditorTest, AnEditorLeftAsItWasShownClosesUnasked) {
  enum Start { Edit, Insert };
  struct Case {
    const char* name;
    Start start;
    bool defaultOnShow;
    QStringList typed;  // NOME values typed in turn after the window is shown
    QList<int> answers;
    QStringList texts;
  };
  const Case cases[] = {
      {"edit untouched", Edit, false, {}, {}, {}},
      {"new untouched", Insert, false, {}, {}, {}},
      {"window's default untouched", Edit, true, {}, {}, {}},
      {"typed and typed back", Edit, false, {"ALTRA", "VIGNA"}, {}, {}},
      {"typed", Edit, false, {"ALTRA"}, {plat::mbYes}, {kCancel}},
      {"typed over the window's default", Edit, true, {"ALTRA"}, {plat::mbYes}, {kCancel}},
      {"typed in a new one", Insert, false, {"NUOVA"}, {plat::mbYes}, {kCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.clear();
    msgs.dialogAnswers = c.answers;
    if (c.start == Edit)
      q.Edit();
    else
      q.Append();
    Editor e(&q, {});
    if (c.defaultOnShow) e.onShow = [this] { q.FieldByName("NOME_BREVE").setValue("DEF"); };
    e.show();
    for (const QString& t : c.typed) q.FieldByName("NOME").setValue(t);
    e.reject();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(msgs.texts(), c.texts);
    EXPECT_FALSE(q.modified());
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(Scalar(main(), "SELECT NOME || '/' || NOME_BREVE FROM LUOGO WHERE ID = 1").toString(), "VIGNA/V");
  }
}

// The program told to end while an editor is open: nothing the editor holds
// is saved, not even by an editor whose close button confirms, what was
// posted and not committed is rolled back, and the database is let go.
TEST_F(RecordEditorTest, EndingTheSessionSavesNothingAnOpenEditorHolds) {
  struct Case {
    const char* name;
    bool posted;
  };
  for (const Case& c : {Case{"changes in the editor", false}, Case{"changes posted, not committed", true}}) {
    SCOPED_TRACE(c.name);
    if (!main().Connected()) {
      testsupport::ConnectLocal(main(), mainPath);
      q.Open();
    }
    // An editor that writes in steps posts inside a transaction of its own.
    if (c.posted) data->FDTransaction.StartTransaction();
    q.Edit();
    q.FieldByName("NOME").setValue("CAMBIATO");
    if (c.posted) q.Post();
    Editor e(&q, {.closeButtonConfirms = true, .keepChangesOnNo = true});
    e.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &e);
    EndSession();
    EXPECT_FALSE(e.isVisible());
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_FALSE(main().Connected());
    plat::DbConnection other("ending-other");
    testsupport::ConnectLocal(other, mainPath);
    EXPECT_EQ(Scalar(other, "SELECT NOME FROM LUOGO WHERE ID = 1 AND ACCOUNT = 100").toString(), "VIGNA");
  }
}

TEST_F(RecordEditorTest, ShowsOnceAndGuardsErrors) {
  Editor e(&q, {});
  e.show();
  e.hide();
  e.show();
  EXPECT_EQ(e.shows, 1);

  // An error of the database during the checks: its message, the window stays.
  q.Edit();
  e.throwInCheck = true;
  e.accept();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(msgs.last(), "Errore lock conflict");
  EXPECT_TRUE(q.modified());

  EXPECT_FALSE(RecordEditor::Guard([] { throw std::runtime_error("disco pieno"); }));
  EXPECT_EQ(msgs.last(), "Errore disco pieno");
  EXPECT_TRUE(RecordEditor::Guard([] {}));
}

// An editor that cannot be made says why; one whose opening read the person
// stopped stays shut without a word. Either way the edit it never saw is
// dropped, not stored.
TEST_F(RecordEditorTest, AnEditorThatCannotBeMadeSaysWhy) {
  const struct {
    const char* name;
    std::function<QDialog*(QWidget*)> make;
    QStringList said;
  } cases[] = {
      {"database error", [](QWidget*) -> QDialog* { throw plat::DbError("tabella mancante"); },
       {"Errore tabella mancante"}},
      {"read stopped", [](QWidget*) -> QDialog* { throw plat::ReadStopped(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.log.clear();
    QWidget owner;
    q.Edit();
    OpenFormInPOSITION(c.make, &owner, 0, 0, &q);
    EXPECT_EQ(msgs.texts(), c.said);
    EXPECT_FALSE(q.modified());
  }
}

TEST_F(RecordEditorTest, ClosingDataWithAPendingEditIsAnError) {
  q.Edit();
  q.FieldByName("NOME").setValue("CAMBIATO");
  EXPECT_THROW(q.Close(), plat::DbError);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.FieldByName("NOME").asString(), "CAMBIATO");
  q.Cancel();
  EXPECT_NO_THROW(q.Close());
  EXPECT_FALSE(q.Active());
}

}  // namespace

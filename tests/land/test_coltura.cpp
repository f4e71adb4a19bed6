// Varieties: chosen from the common list of the crop type's reference crop,
// with national code and clone; reopening, cancel, checks, two accounts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>
#include <QLineEdit>
#include <QPushButton>

#include "Coltura.h"
#include "LandWindows.h"
#include "LandFixture.h"
#include "LandWindowsData.h"
#include "RowCheck.h"
#include "VCLEdit.h"

using landtest::LandTest;
using testsupport::Exec;
using plat::DbQuery;

namespace {

// Table test of the two plain rule functions: each row changes one thing in a valid record, so a
// failure points at a single rule.
TEST(VarietyRules, MissingInvalidAndFittingValues) {
  const VarietyRecord full{true, 3, "NERO D'AVOLA N.", "VCR 2", "85"};
  EXPECT_EQ(MissingVarietyInfo(full), "");
  // An empty record misses three things. Clone and national code are not among them, so a variety
  // may be saved without either.
  EXPECT_EQ(MissingVarietyInfo(VarietyRecord()), "- Account\r\n- Tipo Coltura\r\n- Varietà Coltura\r\n");

  // One character past the limit of 128. The "longest name and code" case uses exactly 128 and 8
  // characters and must still fit, so both sides of the limits are tested.
  const QString long129(129, 'X');
  const struct {
    const char* what;
    std::function<void(VarietyRecord&)> change;
    // Passed to InvalidVarietyValues as the number of matching varieties already stored.
    // VarietyTextsFit does not receive it, which is why the plain duplicates below still have fits
    // true.
    int same;
    bool fits;
    QString invalid;
  } cases[] = {
      {"complete", [](VarietyRecord&) {}, 0, true, ""},
      {"longest name and code", [](VarietyRecord& r) { r.nome = QString(128, 'N'), r.codiceNazionale = "12345678"; },
       0, true, ""},
      {"name too long", [&](VarietyRecord& r) { r.nome = long129; }, 0, false,
       "- Varietà Coltura: massimo 128 caratteri\r\n"},
      {"clone too long", [&](VarietyRecord& r) { r.clone = long129; }, 0, false, "- Clone: massimo 128 caratteri\r\n"},
      {"code too long", [](VarietyRecord& r) { r.codiceNazionale = "123456789"; }, 0, false,
       "- Codice Nazionale: massimo 8 caratteri\r\n"},
      {"same variety and clone", [](VarietyRecord&) {}, 1, true,
       "- Varietà Coltura: \"NERO D'AVOLA N. VCR 2\" è già presente nel Tipo Coltura\r\n"},
      {"same variety without clone", [](VarietyRecord& r) { r.clone.clear(); }, 1, true,
       "- Varietà Coltura: \"NERO D'AVOLA N.\" è già presente nel Tipo Coltura\r\n"},
      {"too long is said once, not as a duplicate", [&](VarietyRecord& r) { r.clone = long129; }, 1, false,
       "- Clone: massimo 128 caratteri\r\n"},
      {"no crop type, no duplicate", [](VarietyRecord& r) { r.tipoColtura = 0; }, 1, true, ""},
  };
  // Each case starts from a fresh copy of the full record, so no change leaks into the next one.
  for (const auto& c : cases) {
    VarietyRecord r = full;
    c.change(r);
    EXPECT_EQ(VarietyTextsFit(r), c.fits) << c.what;
    EXPECT_EQ(InvalidVarietyValues(r, c.same), c.invalid) << c.what;
  }
}

// Fixture with one crop type that draws on reference crop 1169 and one that draws on 5001, both of
// account 100. Tests reach the varieties through q, the same dataset the windows edit, so what a
// form writes is visible here at once.
class ColturaTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    // Three rows share a name and differ only in clone: VCR 1, VCR 2 and none. The fourth has
    // another name and its own clone, so a clone list that ignored the name would show NB 1. The
    // apostrophe tests the quoting of the name in queries.
    AddCommonVariety(100, 1169, "85", "NERO D'AVOLA N.", "VCR 1");
    AddCommonVariety(101, 1169, "85", "NERO D'AVOLA N.", "VCR 2");
    AddCommonVariety(102, 1169, "85", "NERO D'AVOLA N.");
    AddCommonVariety(103, 1169, "90", "NERO BUONO N.", "NB 1");
    AddCrop(3, 100, "VITE");
    AddCrop(4, 100, "OLIVO", "TRUE", 5001);
    q = &data->Q("SQLVarietaColt");
  }

  // Opens the varieties of one crop type. The query is closed first so that the new parameter
  // takes effect on opening. No account is passed here: CustomOpenQuery leaves the rows of other
  // accounts out, as the tests with account 200 check.
  void OpenVarieties(int crop) {
    q->Close();
    q->ParamByName("tipocolturaID").setAsInteger(crop);
    CustomOpenQuery(*q);
  }
  // Finds a control by object name. It uses EXPECT because gtest's fatal assertions work only in
  // functions returning void; on a miss the failure is recorded and null is returned.
  template <class W>
  static W* child(QWidget* f, const char* name) {
    W* w = f->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QStringList items(QComboBox* cb) {
    QStringList r;
    for (int i = 0; i < cb->count(); ++i) r << cb->itemText(i);
    return r;
  }
  // Acts as a user picking an entry. In Qt setCurrentIndex does not emit activated, so the signal
  // is emitted by hand to run the form's handler. A missing text ends only this helper, not the
  // calling test.
  static void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  // Reads the dataset's current record, including values of an insert or edit that is not yet
  // posted.
  QVariant field(const char* f) { return q->FieldByName(QString::fromLatin1(f)).value(); }

  // Borrowed from data in SetUp; it is not owned here.
  DbQuery* q = nullptr;
};

// The form takes the record q stands on, so Locate must come before the form is built.
TEST_F(ColturaTest, ReopeningShowsCropTypeVarietyAndTheClonesOfAnApostrophedName) {
  AddVariety(20, 100, 3, "NERO D'AVOLA N.", "VCR 2", "85");
  OpenVarieties(3);
  ASSERT_TRUE(q->Locate("ID", 20));
  TfrmColtura f;
  f.show();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(child<QComboBox>(&f, "cbTipoColtura")->currentText(), "0003-VITE");
  // The list pads the national code to four digits, 85 becoming 0085, while the code field below
  // keeps the stored "85".
  EXPECT_EQ(child<QComboBox>(&f, "cbVarietaColtura")->currentText(), "0085-NERO D'AVOLA N.");
  auto* clones = child<QComboBox>(&f, "cbClone");
  QStringList got = items(clones);
  // Sorted before comparing, so the test does not depend on the order in which the clones are
  // listed.
  got.sort();
  EXPECT_EQ(got, (QStringList{"", "VCR 1", "VCR 2"}));  // not the clones of NERO BUONO
  EXPECT_EQ(clones->currentText(), "VCR 2");
  EXPECT_EQ(child<QLineEdit>(&f, "eVarietaColtura")->text(), "NERO D'AVOLA N.");
  EXPECT_EQ(child<QLineEdit>(&f, "eCodNazionale")->text(), "85");
  EXPECT_EQ(child<QLineEdit>(&f, "eAccountColtura")->text(), "100");
  EXPECT_TRUE(child<QLineEdit>(&f, "eVarietaColtura")->isReadOnly());
  // Looking is not changing.
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
  // With q still browsing, Button1 closes without the question it asks once a record is being
  // edited.
  f.Button1Click();
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(ColturaTest, ChoosingCropVarietyAndCloneStoresThemWithTheCommonCode) {
  OpenVarieties(3);
  // The owner is declared before its child grid, so the grid is destroyed first and removes itself
  // from the owner; in the other order the owner would delete an object on the stack.
  QWidget owner;
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);
  q->Insert();
  // The first function drives the dialog that the second one opens. The record is already in
  // insert state, so each choice in the dialog goes into that pending record.
  WithModal(
      [&](QDialog* d) {
        auto* crops = child<QComboBox>(d, "cbTipoColtura");
        // The blank entry comes first, and OLIVO before VITE shows that the list is not in
        // ascending order of identifier.
        EXPECT_EQ(items(crops), (QStringList{"", "0004-OLIVO", "0003-VITE"}));
        EXPECT_EQ(child<QLineEdit>(d, "eAccountColtura")->text(), "100");

        choose(crops, "0004-OLIVO");
        // These common varieties have no national code, so nothing stands before the dash. Unlike
        // the crop list, this one has no blank entry.
        EXPECT_EQ(items(child<QComboBox>(d, "cbVarietaColtura")), (QStringList{"-FRANTOIO", "-LECCINO", "-MORAIOLO"}));
        choose(crops, "0003-VITE");
        EXPECT_EQ(field("TIPO_COLTURA").toInt(), 3);
        auto* varieties = child<QComboBox>(d, "cbVarietaColtura");
        EXPECT_TRUE(items(varieties).contains("0146-MERLOT N."));
        choose(varieties, "0146-MERLOT N.");
        EXPECT_EQ(field("NOME_VARIETA").toString(), "MERLOT N.");
        EXPECT_EQ(field("CODICE_NAZIONALE").toString(), "146");  // as the common list writes it
        choose(varieties, "0085-NERO D'AVOLA N.");
        EXPECT_EQ(field("CODICE_NAZIONALE").toString(), "85");
        auto* clones = child<QComboBox>(d, "cbClone");
        EXPECT_EQ(clones->count(), 3);
        choose(clones, "VCR 1");
        EXPECT_EQ(field("NOME_CLONE").toString(), "VCR 1");

        // Another variety drops the clone.
        choose(varieties, "0146-MERLOT N.");
        // The clone belonged to the earlier name. It must become NULL, or the record would pair
        // MERLOT N. with a clone of another variety.
        EXPECT_TRUE(field("NOME_CLONE").isNull());
        // The variety is chosen again before the clone because the clone list follows the variety.
        choose(varieties, "0085-NERO D'AVOLA N.");
        choose(clones, "VCR 1");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenForm<TfrmColtura>(&grid, &owner); });
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  // The apostrophe is doubled because the condition is literal SQL text.
  EXPECT_EQ(Count("VARIETA_COLTURA",
                  "ACCOUNT = 100 AND TIPO_COLTURA = 3 AND NOME_VARIETA = 'NERO D''AVOLA N.' AND NOME_CLONE = 'VCR 1'"
                  " AND CODICE_NAZIONALE = '85'"),
            1);
  EXPECT_EQ(q->RecordCount(), 1);
  // The dialog never chose this text, only the identifier 3; the dataset must show the crop's name
  // for the new row without being reopened by the test.
  EXPECT_EQ(q->FieldByName("NOME_TIPO_COLTURA").asString(), "VITE");

  // Another crop type empties variety, clone and code.
  q->Edit();
  // The second dialog edits the row just stored, so its choices can be cancelled against known
  // values.
  WithModal(
      [&](QDialog* d) {
        choose(child<QComboBox>(d, "cbTipoColtura"), "0004-OLIVO");
        EXPECT_TRUE(field("NOME_VARIETA").isNull());
        EXPECT_TRUE(field("NOME_CLONE").isNull());
        EXPECT_TRUE(field("CODICE_NAZIONALE").isNull());
        EXPECT_EQ(child<QComboBox>(d, "cbClone")->count(), 0);
        choose(child<QComboBox>(d, "cbTipoColtura"), "");
        EXPECT_TRUE(field("TIPO_COLTURA").isNull());
        EXPECT_EQ(child<QComboBox>(d, "cbVarietaColtura")->count(), 0);
        // Answers are queued before the click, because the click returns only after the message
        // has been answered.
        msgs.dialogAnswers << plat::mbOK;
        child<QPushButton>(d, "Button2")->click();
        EXPECT_EQ(msgs.last(),
                  "Attenzione, ci sono delle informazioni mancanti \r\n- Tipo Coltura\r\n- Varietà Coltura\r\n");
        msgs.dialogAnswers << plat::mbYes;
        child<QPushButton>(d, "Button1")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenForm<TfrmColtura>(&grid, &owner); });
  // Once for two dialogs: the first was saved, so only the cancelled edit asked.
  EXPECT_EQ(msgs.texts().count("Vuoi DAVVERO ANNULLARE le modifiche effettuate?"), 1);
  // The cancelled edit had emptied every choice, yet the stored row keeps its crop type and clone.
  EXPECT_EQ(Count("VARIETA_COLTURA", "TIPO_COLTURA = 3 AND NOME_CLONE = 'VCR 1'"), 1);
}

// A clone chosen on a stored variety is stored on that variety alone, as
// another connection reads it; a variety another user changed since the
// editor read it keeps that user's change and the edit is refused.
TEST_F(ColturaTest, AnEditedVarietyIsStoredAloneUnlessAnotherUserChangedIt) {
  AddVariety(20, 100, 3, "NERO D'AVOLA N.", "VCR 2", "85");
  AddVariety(21, 100, 3, "NERO BUONO N.", "NB 1", "90");
  // The same variety in another account. An update matching on name and clone instead of the row
  // would change it too and show up in the comparison below.
  AddVariety(70, 200, 3, "NERO D'AVOLA N.", "VCR 2", "85");
  const struct {
    const char* name;
    const char* otherUser;  // the clone another user stores meanwhile, if any
    const char* stored;
    QStringList shown;
  } cases[] = {
      {"alone", nullptr, "VCR 1", {}},
      {"another user meanwhile", "VCR 2 ALTRO",
       "VCR 2 ALTRO",
       {plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves VCR 1 stored, so the clone is put back before each case; otherwise
    // choosing VCR 1 would change nothing in the second.
    Exec(main(), "UPDATE VARIETA_COLTURA SET NOME_CLONE = 'VCR 2' WHERE ID = 20");
    msgs.clear();
    OpenVarieties(3);
    ASSERT_TRUE(q->Locate("ID", 20));
    // Taken after the reset and before the dialog, so that the difference holds only what happens
    // while the editor is open.
    const QStringList before = Committed("VARIETA_COLTURA");
    QWidget owner;
    plat::DbGrid grid(&owner);
    grid.setDataSource(q);
    WithModal(
        [&](QDialog* d) {
          choose(child<QComboBox>(d, "cbClone"), "VCR 1");
          // This write falls between the editor's reading of the row and its save, the only moment
          // at which the save has to be refused.
          if (c.otherUser) Exec(other(), "UPDATE VARIETA_COLTURA SET NOME_CLONE = ? WHERE ID = 20", {c.otherUser});
          child<QPushButton>(d, "Button2")->click();
        },
        [&] { OpenForm<TfrmColtura>(&grid, &owner); });
    EXPECT_EQ(msgs.texts(), c.shown);
    const QStringList changed = Changed(before, Committed("VARIETA_COLTURA"));
    // One row differs in both cases: by this user's VCR 1 in the first, by the other user's clone
    // in the second. The size is asserted because the next lines index the list.
    ASSERT_EQ(changed.size(), 1) << changed.join('\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith("ID=20|ACCOUNT=100|")) << changed[0].toStdString();
    EXPECT_TRUE(changed[0].contains(QString("|NOME_CLONE=") + c.stored + "|")) << changed[0].toStdString();
  }
}

TEST_F(ColturaTest, ACropTypeWithoutCommonVarietiesOffersNoneAndCannotBeSaved) {
  // The null QVariant leaves this crop type without a reference crop, so there is no common list
  // to draw from.
  AddCrop(8, 100, "NOCE", "TRUE", QVariant());
  OpenVarieties(8);
  QWidget owner;
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);
  q->Insert();
  WithModal(
      [&](QDialog* d) {
        choose(child<QComboBox>(d, "cbTipoColtura"), "0008-NOCE");
        // The name can come only from this list, so an empty list leaves the variety missing and
        // every save is refused.
        EXPECT_EQ(child<QComboBox>(d, "cbVarietaColtura")->count(), 0);
        msgs.dialogAnswers << plat::mbOK;
        child<QPushButton>(d, "Button2")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Varietà Coltura\r\n");
        msgs.dialogAnswers << plat::mbOK;
        d->close();  // any other close runs the checks too
        EXPECT_TRUE(d->isVisible());
        // One message from Button2 and one from close(). Only Button1, with its confirmation, gets
        // out of an incomplete record.
        EXPECT_EQ(msgs.texts().count("Attenzione, ci sono delle informazioni mancanti \r\n- Varietà Coltura\r\n"), 2);
        msgs.dialogAnswers << plat::mbYes;
        child<QPushButton>(d, "Button1")->click();
      },
      [&] { OpenForm<TfrmColtura>(&grid, &owner); });
  EXPECT_EQ(Count("VARIETA_COLTURA"), 0);
  EXPECT_EQ(q->RecordCount(), 0);
}

// Checks how duplicates are counted. SameVarieties takes no account, and the BARBERA N. case shows
// that it counts within the current one.
TEST_F(ColturaTest, TheSameVarietyIsTheSameNameAndCloneOfTheCropType) {
  // The untidy text is on the stored side, so the blanks and the case must be evened out in the
  // database rows and not only in the arguments.
  AddVariety(30, 100, 3, " Merlot N. ", " vcr 1");
  AddVariety(31, 100, 3, "MERLOT N.", "");
  AddVariety(32, 100, 4, "SANGIOVESE");
  AddVariety(33, 200, 3, "BARBERA N.");
  struct Case {
    const char* what;
    int crop;
    const char* name;
    const char* clone;
    // Identifier of a row to leave out of the count, -1 for none. Without it an edited variety
    // would clash with itself: row 30 counts 1 in the first case and 0 when excepted.
    int except;
    int same;
  };
  // Rows 30 and 31 have the same name once trimmed. Looking for no clone gives 1 and not 2,
  // because a blank clone is a value to match and not a wildcard.
  const Case cases[] = {
      {"name and clone in another case, blanks around", 3, "MERLOT N.", "VCR 1", -1, 1},
      {"no clone matches a blank clone only", 3, "merlot n.", "", -1, 1},
      {"another clone", 3, "MERLOT N.", "VCR 2", -1, 0},
      {"the row itself", 3, "MERLOT N.", "VCR 1", 30, 0},
      {"another crop type", 3, "SANGIOVESE", "", -1, 0},
      {"another account's variety", 3, "BARBERA N.", "", -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SameVarieties(c.crop, c.name, c.clone, c.except), c.same) << c.what;
}

TEST_F(ColturaTest, OtherAccountsStayOutAndASecondSameVarietyIsRefused) {
  AddCrop(9, 200, "PESCO");
  AddVariety(30, 200, 9, "MERLOT N.");
  AddVariety(31, 200, 3, "MERLOT N.");  // another account's row naming the same identifier
  // Crop type 9 belongs to account 200, and crop type 3 next has a row of that account only; both
  // must come back empty here.
  OpenVarieties(9);
  EXPECT_EQ(q->RecordCount(), 0);
  OpenVarieties(3);
  EXPECT_EQ(q->RecordCount(), 0);

  QWidget owner;
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);
  // Both rounds make the same choices. The first stores the variety; the second meets it as a
  // duplicate and has to be cancelled for the dialog to close.
  for (int round = 0; round < 2; ++round) {
    q->Insert();
    WithModal(
        [&](QDialog* d) {
          EXPECT_EQ(items(child<QComboBox>(d, "cbTipoColtura")), (QStringList{"", "0004-OLIVO", "0003-VITE"}));
          choose(child<QComboBox>(d, "cbTipoColtura"), "0003-VITE");
          choose(child<QComboBox>(d, "cbVarietaColtura"), "0146-MERLOT N.");
          child<QPushButton>(d, "Button2")->click();
          if (round == 1) {
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(msgs.last(), "Attenzione, ci sono dei valori non validi \r\n"
                                   "- Varietà Coltura: \"MERLOT N.\" è già presente nel Tipo Coltura\r\n");
            msgs.dialogAnswers << plat::mbYes;
            child<QPushButton>(d, "Button1")->click();
          }
        },
        [&] { OpenForm<TfrmColtura>(&grid, &owner); });
  }
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 100 AND TIPO_COLTURA = 3 AND NOME_VARIETA = 'MERLOT N.'"), 1);
  // The same name in the other account neither blocked the first save nor was touched by it.
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 200"), 2);
  EXPECT_EQ(q->RecordCount(), 1);
}

}  // namespace

namespace {

// Adds nothing of its own; it runs the list's tests under a separate name with the same rows and
// helpers.
class VarietaListTest : public ColturaTest {};

TEST_F(VarietaListTest, TheListOpensTheEditorForTheCurrentCropTypeAndDeletesAfterOneQuestion) {
  AddVariety(20, 100, 3, "MERLOT N.");
  AddVariety(21, 100, 3, "BARBERA N.");
  AddVariety(22, 200, 3, "BARBERA N.");
  TfrmTipoColturaList list;
  DbQuery& tipi = data->Q("SQLTipoColtura");
  // OpenVarieties is not called in this test: moving the crop type from 3 to 4 must refill q by
  // itself, with two rows and then none.
  ASSERT_TRUE(tipi.Locate("ID", 3));
  EXPECT_EQ(q->RecordCount(), 2);  // account 200's variety stays out
  ASSERT_TRUE(tipi.Locate("ID", 4));
  EXPECT_EQ(q->RecordCount(), 0);

  // A new variety starts on the current crop type.
  WithModal(
      [&](QDialog* d) {
        EXPECT_EQ(child<QComboBox>(d, "cbTipoColtura")->currentText(), "0004-OLIVO");
        choose(child<QComboBox>(d, "cbVarietaColtura"), "-LECCINO");
        child<QPushButton>(d, "Button2")->click();
      },
      [&] { list.navVarietaColturaBefore(plat::DbNavigator::nbInsert); });
  // The common entry has no code, which is stored as NULL and not as empty text.
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 100 AND TIPO_COLTURA = 4 AND NOME_VARIETA = 'LECCINO'"
                                     " AND CODICE_NAZIONALE IS NULL"),
            1);
  EXPECT_EQ(q->RecordCount(), 1);

  // A variety a plot grows is refused; another is deleted after one question.
  ASSERT_TRUE(tipi.Locate("ID", 3));
  ASSERT_TRUE(q->Locate("ID", 20));
  // The plot refers to variety 20, which is what makes that variety undeletable.
  seed::Add(main(), seed::Plot{.id = 60, .code = "AP0001", .name = "VIGNA", .company = 1, .estate = 1, .variety = 20});
  // Refused at once, without the confirmation, so no answer is queued.
  list.navVarietaColturaBefore(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  ASSERT_TRUE(q->Locate("ID", 21));
  msgs.dialogAnswers << plat::mbNo;
  list.navVarietaColturaBefore(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nBARBERA N. ?");
  EXPECT_EQ(Count("VARIETA_COLTURA", "ID = 21"), 1);
  msgs.dialogAnswers << plat::mbYes;
  list.navVarietaColturaBefore(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ID = 21"), 0);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ID IN (20, 22)"), 2);
  // Variety 20 is left; row 22 exists too but belongs to account 200.
  EXPECT_EQ(q->RecordCount(), 1);
  // Neither the refused, the declined nor the completed deletion may leave a transaction open.
  EXPECT_FALSE(data->FDTransaction.Active());
}

TEST_F(VarietaListTest, TheOpenersShowTheirWindows) {
  WithModal([](QDialog* d) { EXPECT_EQ(d->objectName(), "frmTipoColturaList"); },
            [&] { OpenTipoColturaList(nullptr); });
  WithModal(
      [](QDialog* d) {
        // The dialog is closed inside this function so that the check for messages at the end
        // covers the closing too.
        EXPECT_EQ(d->objectName(), "frmFasiFenologiche");
        EXPECT_EQ(d->windowTitle(), "** INSERIMENTO ** DA FASI FENOLOGICHE");
        d->close();
      },
      [&] { OpenFasiFenologicheWindow(nullptr); });
  // Nothing was typed in the calendar: closing it asks nothing.
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(ColturaTest, TabFollowsTheLayout) {
  AddVariety(20, 100, 3, "NERO D'AVOLA N.", "VCR 2", "85");
  OpenVarieties(3);
  ASSERT_TRUE(q->Locate("ID", 20));
  TfrmColtura f;
  f.show();
  // Read-only fields stay in the chain, and the save button comes before the cancel button.
  EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, child<QWidget>(&f, "cbTipoColtura"))),
            testsupport::Joined({"cbTipoColtura", "cbVarietaColtura", "eVarietaColtura", "eCodNazionale", "cbClone",
                                 "eClone", "eAccountColtura", "Button2", "Button1"}));
  f.Button1Click();
}

}  // namespace

// Crop types: plants and objects per hectare, the layout switched off, the
// editor's defaults, checks and cancel, the list's delete, pictures, two accounts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <cmath>
#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "LandFixture.h"
#include "LandWindows.h"
#include "RowCheck.h"
#include "SeedTreatments.h"
#include "Storage.h"
#include "TipoColtura.h"
#include "VCLEdit.h"

using landtest::LandTest;
using testsupport::Exec;
using plat::DbQuery;

namespace {

// ------------------------------------------------------------ rules, no database

struct DensityCase {
  const char* what;
  // Spacings are in centimetres. An empty optional means the field was left blank; the cases below
  // show that a blank, a zero and a negative spacing all end in no result.
  std::optional<double> plant, row;
  std::array<const char*, 3> objects;
  std::array<std::optional<double>, 3> spacing;
  bool computed;
  std::optional<int> plants;
  // Empty and 0 mean different things here: empty says the kind was not counted at all, 0 says it
  // was counted and nothing was left for it.
  std::array<std::optional<int>, 3> counts;
};

// A hectare is 10^8 square centimetres, so 110 × 290 gives 10^8 / 31900 = 3134.8, rounded to 3135
// plants. Posts every 440 along the same rows give 10^8 / 127600 = 783.7, so 784. Poles every 110
// would stand at 3135 places, but 784 of those already hold a post, which leaves 2351.
TEST(PlantDensity, CountsPerHectare) {
  const std::optional<double> none;
  // Kind 3 every 50 cm has 10^8 / 14500 = 6896.6, so 6897 places, less 3135 plants and 784 posts,
  // which is 2978. At 880 cm kind 2 has only 392 places, fewer than the 784 posts, and the result
  // stops at 0 instead of going to -392. Spacings of 0.0001 would give 10^16, too large for an
  // int.
  const DensityCase cases[] = {
      {"rectangular 110/290", 110, 290, {"", "", ""}, {}, true, 3135, {}},
      {"main posts every 440", 110, 290, {"Pali Principali", "", ""}, {440.0, none, none}, true, 3135, {784, {}, {}}},
      {"small poles every 110 beyond the posts", 110, 290, {"Pali Principali", "Paline", ""},
       {440.0, 110.0, none}, true, 3135, {784, 2351, {}}},
      {"square 250", 250, 250, {"", "", ""}, {}, true, 1600, {}},
      // 10^8 / 64000 = 1562.5: the even neighbour, not 1563
      {"a half goes to the even neighbour", 250, 256, {"", "", ""}, {}, true, 1562, {}},
      {"a half goes to the even neighbour (2)", 200, 320, {"", "", ""}, {}, true, 1562, {}},
      {"kind 3 beyond plants and the other kinds", 110, 290, {"Pali Principali", "", "Paline"},
       {440.0, none, 50.0}, true, 3135, {784, {}, 6897 - 3135 - 784}},
      {"a kind sparser than kind 1 counts 0, not less", 110, 290, {"Pali Principali", "Paline", ""},
       {440.0, 880.0, none}, true, 3135, {784, 0, {}}},
      {"a kind without spacing has no count", 110, 290, {"Pali Principali", "", ""}, {none, none, none}, true,
       3135, {}},
      {"a spacing without kind has no count", 110, 290, {"", "", ""}, {440.0, none, none}, true, 3135, {}},
      {"no plant spacing: nothing", none, 290, {"", "", ""}, {}, false, {}, {}},
      {"no row spacing: nothing", 110, none, {"", "", ""}, {}, false, {}, {}},
      {"a zero spacing: nothing, no division by zero", 0.0, 290, {"", "", ""}, {}, false, {}, {}},
      {"a negative spacing: nothing", -110.0, 290, {"", "", ""}, {}, false, {}, {}},
      {"a count beyond an integer: nothing", 0.0001, 0.0001, {"", "", ""}, {}, false, {}, {}},
  };
  for (const DensityCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new layout for each row, so that no spacing or kind carries over from the case before.
    PlantingLayout l;
    l.plantSpacing = c.plant;
    l.rowSpacing = c.row;
    for (int k = 0; k < 3; ++k) {
      l.objects[k] = QString::fromLatin1(c.objects[k]);
      l.objectSpacing[k] = c.spacing[k];
    }
    const LayoutCounts r = ComputeLayoutCounts(l);
    // The flag is compared apart from the count, so a refused layout has to say so as well as
    // leave its plants empty.
    EXPECT_EQ(r.computed, c.computed);
    EXPECT_EQ(r.plants, c.plants);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.objects[k], c.counts[k]) << "kind " << k + 1;
  }
}

// ------------------------------------------------------------ the editor

CropTypeRecord CompleteCropType() {
  // The starting point of the two rule tests below: it has nothing missing and nothing invalid, so
  // each line a case expects comes from that case's own change or arguments.
  CropTypeRecord r;
  r.nome = "VITE";
  r.superficie = "COLTIVATA";
  r.tipoImpianto = "RETTANGOLO";
  r.sestoImp = "TRUE";
  r.hasAccount = true;
  r.layout.plantSpacing = 110;
  r.layout.rowSpacing = 290;
  return r;
}

// The whole text is compared, so the order of the lines and the CRLF after each one are part of
// what is checked. The rows and plants distances come in that order, whichever was cleared first.
TEST(CropTypeRules, MissingLinesOfTheRecord) {
  const struct {
    const char* what;
    std::function<void(CropTypeRecord&)> change;
    // Two choices that reach the check as flags, not through the record. Mind the near twins: a
    // false area flag gives "Tipo di Superficie", while an empty superficie in the record gives
    // "Tipo Superficie".
    bool common, area;
    QString lines;
  } cases[] = {
      {"complete", [](CropTypeRecord&) {}, true, true, ""},
      {"no choices", [](CropTypeRecord&) {}, false, false, "- Tipo di Coltura Comune\r\n- Tipo di Superficie\r\n"},
      {"layout on, no spacings",
       [](CropTypeRecord& r) { r.tipoImpianto.clear(), r.layout = PlantingLayout(); }, true, true,
       "- Tipo di Impianto\r\n- Distanza tra Filari\r\n- Distanza tra le Piante\r\n"},
      {"layout on in lower case", [](CropTypeRecord& r) { r.sestoImp = "true", r.layout.rowSpacing.reset(); }, true,
       true, "- Distanza tra Filari\r\n"},
      {"layout off needs no spacings",
       [](CropTypeRecord& r) { r.sestoImp = "FALSE", r.tipoImpianto.clear(), r.layout = PlantingLayout(); }, true,
       true, ""},
      {"no name, area basis, account",
       [](CropTypeRecord& r) { r.nome.clear(), r.superficie.clear(), r.hasAccount = false; }, true, true,
       "- Descrizione\r\n- Tipo Superficie\r\n- Account\r\n"},
  };
  for (const auto& c : cases) {
    // Each change works on its own fresh record, so the cases do not depend on their order.
    CropTypeRecord r = CompleteCropType();
    c.change(r);
    EXPECT_EQ(MissingCropTypeInfo(r, c.common, c.area), c.lines) << c.what;
  }
}

// The limits belong to the range: 1 and 10000 pass, 0 and 10000.5 do not. Object spacings left
// empty are not invalid, as the complete record shows. NaN has its own case because it compares
// false with any number, so a test for below 1 or above 10000 alone would let it through.
TEST(CropTypeRules, InvalidValuesOfTheRecord) {
  // Exactly at the limit. One more letter makes 129 and brings the line about the length. The two
  // cases that use it capture it by reference, so it has to outlive the table.
  const QString nome128(128, 'A');
  const struct {
    const char* what;
    std::function<void(CropTypeRecord&)> change;
    // How many crop types of the same name the check is told about. One is enough for the
    // duplicate line, but a name that is too long gets only the length line, and an empty name
    // gets none even with 3.
    int sameName;
    QString lines;
  } cases[] = {
      {"complete", [](CropTypeRecord&) {}, 0, ""},
      {"spacings at the limits",
       [](CropTypeRecord& r) { r.layout.plantSpacing = 1, r.layout.rowSpacing = 10000, r.layout.objectSpacing[1] = 1; },
       0, ""},
      {"name fits", [&](CropTypeRecord& r) { r.nome = nome128; }, 0, ""},
      {"name too long, not also a duplicate", [&](CropTypeRecord& r) { r.nome = nome128 + "B"; }, 1,
       "- Descrizione: massimo 128 caratteri\r\n"},
      {"zero and too far", [](CropTypeRecord& r) { r.layout.plantSpacing = 0, r.layout.rowSpacing = 10000.5; }, 0,
       "- cm tra Piante: da 1 a 10000 cm\r\n- cm tra Filari: da 1 a 10000 cm\r\n"},
      {"negative object spacing", [](CropTypeRecord& r) { r.layout.objectSpacing[2] = -5; }, 0,
       "- Distanza 3: da 1 a 10000 cm\r\n"},
      {"not a number", [](CropTypeRecord& r) { r.layout.objectSpacing[0] = std::nan(""); }, 0,
       "- Distanza 1: da 1 a 10000 cm\r\n"},
      {"name taken", [](CropTypeRecord&) {}, 1, "- Descrizione: esiste già un Tipo Coltura \"VITE\"\r\n"},
      {"no name is no duplicate", [](CropTypeRecord& r) { r.nome.clear(); }, 3, ""},
  };
  for (const auto& c : cases) {
    CropTypeRecord r = CompleteCropType();
    c.change(r);
    EXPECT_EQ(InvalidCropTypeValues(r, c.sameName), c.lines) << c.what;
  }
}

// The tests and the windows share one query, q: a window edits its current record, so a test can
// check a value in the control, in the pending record through field(), or in the database once it
// is saved.
class TipoColturaTest : public LandTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because data, which holds the query, is used right after it.
    LandTest::SetUp();
    q = &data->Q("SQLTipoColtura");
    // Opened before any test adds its crop types. Rows added later are seen after a Refresh or, in
    // the delete tests, once the list window has been created.
    CustomOpenQuery(*q);
  }

  // The widget type cannot be deduced from the arguments, so callers name it. ASSERT_NE needs a
  // function returning void, which is why a missing widget is recorded by name and null is
  // returned.
  template <class W>
  static W* child(QWidget* f, const char* name) {
    W* w = f->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Replaces the whole text. Leaving the field or pressing Return would raise editingFinished;
  // neither happens here, so it is emitted by hand for the code that waits for it.
  static void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    e->insert(text);
    emit e->editingFinished();
  }
  // Qt emits activated only when a person picks an entry, not on setCurrentIndex, so the helper
  // emits it itself. The text must match an entry exactly, case included; an empty text picks the
  // blank entry. A failed assertion leaves this helper, not the test that called it.
  static void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  // Picks by the visible name, while the record stores the identifier behind it: choosing OLIVO
  // ends up as 5001 in ID_TIPO_COLTURA_COMUNE.
  static void chooseCommon(QWidget* f, const QString& text) {
    auto* cb = child<plat::DbLookupCombo>(f, "cbTipoColturaCOM");
    const int i = cb->findText(text);
    ASSERT_GE(i, 0);
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  // Reads the current record, with changes not yet posted, so a test can see what a control has
  // written before any save.
  QString field(const char* f) { return q->FieldByName(QString::fromLatin1(f)).asString(); }

  // Borrowed from data and set again in each SetUp; the fixture must not delete it.
  DbQuery* q = nullptr;
};

TEST_F(TipoColturaTest, NewCropTypeShowsTheDefaultLayoutAndItsCounts) {
  // The insert comes before the window, which works on the record the query stands on and here has
  // to find a new one.
  q->Insert();
  TfrmTipoColtura f;
  f.show();
  EXPECT_EQ(child<QComboBox>(&f, "cbTipoImpianto")->currentText(), "RETTANGOLO");
  EXPECT_EQ(child<QLineEdit>(&f, "eDistPiante")->text(), "110");
  EXPECT_EQ(child<QLineEdit>(&f, "eDistFilari")->text(), "290");
  // The count is there before anything is typed: 10^8 / (110 × 290) = 3134.8, shown as 3135.
  EXPECT_EQ(child<QLineEdit>(&f, "eNPiante")->text(), "3135");
  EXPECT_EQ(child<QComboBox>(&f, "cbTipoSuperficie")->currentText(), "COLTIVATA");
  EXPECT_TRUE(child<plat::ToggleSwitch>(&f, "tsSesto")->isOn());
  EXPECT_TRUE(child<plat::ToggleSwitch>(&f, "tsTratta")->isOn());
  EXPECT_EQ(q->FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(child<QLineEdit>(&f, "eDistPiante")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(&f, "eDistFilari")->isEnabled());
  // Read-only, not disabled: the number is computed from the distances, yet the field can still
  // take the focus, as the tab order test relies on.
  EXPECT_TRUE(child<QLineEdit>(&f, "eNPiante")->isReadOnly());
  // No stored identifier yet: no picture to load.
  EXPECT_FALSE(child<QPushButton>(&f, "btCaricaImg")->isVisible());
  // Objects: distances wait for a kind.
  EXPECT_FALSE(child<QLineEdit>(&f, "eDist1")->isEnabled());
  // The window was shown without a modal loop and nobody closed it with a button, so the test
  // itself drops the pending insert.
  q->Cancel();
}

TEST_F(TipoColturaTest, ObjectsSpinsAndSquareLayoutRecomputeTheCounts) {
  q->Insert();
  TfrmTipoColtura f;
  f.show();
  // The kind has to come first, since its distance field stays disabled until one is chosen.
  choose(child<QComboBox>(&f, "cbDesc1"), "Pali Principali");
  EXPECT_TRUE(child<QLineEdit>(&f, "eDist1")->isEnabled());
  type(child<QLineEdit>(&f, "eDist1"), "440");
  EXPECT_EQ(child<QLineEdit>(&f, "eNDesc1")->text(), "784");
  choose(child<QComboBox>(&f, "cbDesc2"), "Paline");
  type(child<QLineEdit>(&f, "eDist2"), "110");
  // 3135 places every 110 cm less the 784 taken by the main posts.
  EXPECT_EQ(child<QLineEdit>(&f, "eNDesc2")->text(), "2351");

  // The empty kind empties its distance and count.
  choose(child<QComboBox>(&f, "cbDesc2"), "");
  EXPECT_TRUE(q->FieldByName("DISTANZA2").isNull());
  EXPECT_TRUE(q->FieldByName("N_DESC2").isNull());
  EXPECT_FALSE(child<QLineEdit>(&f, "eDist2")->isEnabled());

  // A spin step is 10 cm and recomputes: 10^8 / (120 × 290) = 2873.6.
  child<plat::SpinButton>(&f, "sbDistPiante")->clickUp();
  EXPECT_EQ(field("DISTANZA_PIANTE"), "120");
  EXPECT_EQ(field("N_PIANTE_HA"), "2874");
  // The row distance goes down from 290 by the same 10 cm step.
  child<plat::SpinButton>(&f, "sbFilari")->clickDown();
  EXPECT_EQ(field("DISTANZA_FILARI"), "280");

  // Square: the row distance follows the plant distance and is locked.
  choose(child<QComboBox>(&f, "cbTipoImpianto"), "QUADRO");
  EXPECT_FALSE(child<QLineEdit>(&f, "eDistFilari")->isEnabled());
  EXPECT_FALSE(child<plat::SpinButton>(&f, "sbFilari")->isEnabled());
  // Only the plant distance is typed. The row distance takes the same 250, and 10^8 / 62500 gives
  // exactly 1600.
  type(child<QLineEdit>(&f, "eDistPiante"), "250");
  EXPECT_EQ(child<QLineEdit>(&f, "eDistFilari")->text(), "250");
  EXPECT_EQ(child<QLineEdit>(&f, "eNPiante")->text(), "1600");
  EXPECT_EQ(field("TIPO_IMPIANTO"), "QUADRO");
  // The copy to the row distance also has to work from the spin button, not just from typing: 250
  // less 10 gives 240 in both.
  child<plat::SpinButton>(&f, "sbDistPiante")->clickDown();
  EXPECT_EQ(field("DISTANZA_FILARI"), "240");
  q->Cancel();
}

TEST_F(TipoColturaTest, LayoutOffEmptiesDistancesAndCountsAndIsNoLongerChecked) {
  QWidget owner;
  // OpenForm is handed a grid, so a bare one bound to q does the job of the list window.
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);
  q->Insert();
  // The first function is run on the open dialog, the second one opens it. Checks on the stored
  // row come after the call, when the window has closed.
  WithModal(
      [&](QDialog* d) {
        // A kind and a distance are filled in first, so that switching the layout off has object
        // values to empty as well as the defaults.
        choose(child<QComboBox>(d, "cbDesc1"), "Pali Principali");
        type(child<QLineEdit>(d, "eDist1"), "440");
        auto* ts = child<plat::ToggleSwitch>(d, "tsSesto");
        ts->click();  // off
        EXPECT_FALSE(ts->isOn());
        EXPECT_EQ(field("HA_SESTO_IMP"), "FALSE");
        EXPECT_EQ(field("TIPO_IMPIANTO"), "NO SESTO");
        EXPECT_EQ(child<QComboBox>(d, "cbTipoImpianto")->currentText(), "NO SESTO");
        // The record itself has to be emptied, not just the controls: a distance left in a hidden
        // field would be saved with the row.
        for (const char* f : {"DISTANZA_PIANTE", "DISTANZA_FILARI", "N_PIANTE_HA", "DESCRIZIONE1", "DISTANZA1",
                              "N_DESC1"})
          EXPECT_TRUE(q->FieldByName(f).isNull()) << f;
        EXPECT_FALSE(child<QComboBox>(d, "cbTipoImpianto")->isEnabled());
        EXPECT_FALSE(child<QGroupBox>(d, "gbDesc1")->isVisible());
        EXPECT_EQ(child<QComboBox>(d, "cbDesc1")->currentText(), "");

        // The checks ask for what is missing, not for distances.
        msgs.dialogAnswers << plat::mbOK;
        child<QPushButton>(d, "Button2")->click();
        EXPECT_TRUE(d->isVisible());
        // The area basis is not in the list because a new record starts with COLTIVATA. With the
        // layout on, missing distances would be listed here too.
        EXPECT_EQ(msgs.last(),
                  "Attenzione, ci sono delle informazioni mancanti \r\n- Tipo di Coltura Comune\r\n- Descrizione\r\n");
        type(child<QLineEdit>(d, "eDescrizione"), "NOCCIOLO");
        chooseCommon(d, "OLIVO");
        // No answer is queued this time: with the name and the common type given, the save has
        // nothing left to ask.
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenForm<TfrmTipoColtura>(&grid, &owner); });
  EXPECT_EQ(Count("TIPO_COLTURA",
                  "ACCOUNT = 100 AND NOME = 'NOCCIOLO' AND TIPO_IMPIANTO = 'NO SESTO' AND HA_SESTO_IMP = 'FALSE'"
                  " AND DISTANZA_PIANTE IS NULL AND N_PIANTE_HA IS NULL AND ID_TIPO_COLTURA_COMUNE = 5001"),
            1);
}

TEST_F(TipoColturaTest, MissingLayoutValuesAreListedWhileTheLayoutIsOn) {
  q->Insert();
  TfrmTipoColtura f;
  f.show();
  type(child<QLineEdit>(&f, "eDescrizione"), "VITE");
  chooseCommon(&f, "VITE");
  // Both distances are emptied through the controls, so this also checks that an empty text
  // reaches the record as no value and not as 0.
  type(child<QLineEdit>(&f, "eDistPiante"), "");
  type(child<QLineEdit>(&f, "eDistFilari"), "");
  choose(child<QComboBox>(&f, "cbTipoImpianto"), "");
  // Answers are queued before the call, because the message is shown and answered while
  // Button2Click is still running.
  msgs.dialogAnswers << plat::mbOK;
  f.Button2Click();
  EXPECT_EQ(msgs.last(),
            "Attenzione, ci sono delle informazioni mancanti \r\n- Tipo di Impianto\r\n- Distanza tra Filari\r\n"
            "- Distanza tra le Piante\r\n");
  // The list of missing values is an error message offering OK and Cancel; the test answers OK and
  // the record stays in insert until it is cancelled below.
  EXPECT_EQ(msgs.log.last().type, plat::MsgType::Error);
  EXPECT_EQ(msgs.log.last().buttons, plat::mbOKCancel);
  q->Cancel();
}

TEST_F(TipoColturaTest, CancelAsksAndLeavesTheDatabaseAsItWas) {
  AddCrop(5, 100, "VITE");
  q->Refresh();
  QWidget owner;
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);

  // An edit: "no" keeps the window, "yes" drops the change.
  ASSERT_TRUE(q->Locate("ID", 5));
  q->Edit();
  WithModal(
      [&](QDialog* d) {
        type(child<QLineEdit>(d, "eDescrizione"), "VITE CAMBIATA");
        // A second change, made by the spin button: 110 becomes 120 in the pending record, so the
        // cancel has two fields to restore.
        child<plat::SpinButton>(d, "sbDistPiante")->clickUp();
        msgs.dialogAnswers << plat::mbNo;
        child<QPushButton>(d, "Button1")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate?");
        msgs.dialogAnswers << plat::mbYes;
        child<QPushButton>(d, "Button1")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenForm<TfrmTipoColtura>(&grid, &owner); });
  // The distance is stored with four decimals, as in 290.0000, so it is cast to an integer to
  // compare as plain 110.
  EXPECT_EQ(Value("SELECT NOME || '/' || CAST(DISTANZA_PIANTE AS INTEGER) FROM TIPO_COLTURA WHERE ID = 5").toString(),
            "VITE/110");
  // The query's own copy must be back as well; otherwise the list would go on showing the dropped
  // name.
  EXPECT_EQ(q->FieldByName("NOME").asString(), "VITE");

  // A new one: Escape asks the same and stores nothing.
  q->Insert();
  WithModal(
      [&](QDialog* d) {
        type(child<QLineEdit>(d, "eDescrizione"), "MAI SALVATA");
        msgs.dialogAnswers << plat::mbYes;
        // QDialog calls reject() when Escape is pressed, so this takes the same way out as the
        // key, without passing through Button1.
        d->reject();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenForm<TfrmTipoColtura>(&grid, &owner); });
  EXPECT_EQ(Count("TIPO_COLTURA"), 1);
  // The database and the open list are checked apart: the abandoned insert must not stay behind as
  // an extra row in the list.
  EXPECT_EQ(q->RecordCount(), 1);

  // Nothing changed: closing asks nothing.
  ASSERT_TRUE(q->Locate("ID", 5));
  // The query is not put into edit and no answer is queued, so the window has to close without
  // asking.
  WithModal([&](QDialog* d) { child<QPushButton>(d, "Button1")->click(); },
            [&] { OpenForm<TfrmTipoColtura>(&grid, &owner); });
  // The log covers the whole test, so a question on the last, unchanged close would make this 4.
  EXPECT_EQ(msgs.texts().count("Vuoi DAVVERO ANNULLARE le modifiche effettuate?"), 3);  // no, yes, Escape
}

TEST_F(TipoColturaTest, StoredRowsCarryTheAccountAndOtherAccountsStayOut) {
  AddCrop(5, 200, "VITE");
  AddCrop(6, 200, "OLIVO");
  q->Refresh();
  // Both crop types belong to account 200 while the query was opened for account 100, so none of
  // them shows.
  EXPECT_EQ(q->RecordCount(), 0);

  // The same name as another account's crop type is no duplicate.
  TfrmTipoColturaList list;
  auto* grid = list.findChild<plat::DbGrid*>("DBGTipoColtura");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->rowCount(), 0);
  // The navigator's handler is called directly with the button's code. For insert and edit it
  // opens the editor itself, so no separate insert or edit call is needed here.
  WithModal(
      [&](QDialog* d) {
        type(child<QLineEdit>(d, "eDescrizione"), "VITE");
        chooseCommon(d, "VITE");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { list.navTipoColturaBefore(plat::DbNavigator::nbInsert); });
  EXPECT_EQ(Count("TIPO_COLTURA", "ACCOUNT = 100 AND NOME = 'VITE' AND N_PIANTE_HA = 3135"), 1);
  EXPECT_EQ(grid->model()->rowCount(), 1);

  // An edit of account 100 leaves account 200's rows as they were.
  WithModal(
      [&](QDialog* d) {
        type(child<QLineEdit>(d, "eDistFilari"), "300");
        child<QPushButton>(d, "Button2")->click();
      },
      [&] { list.navTipoColturaBefore(plat::DbNavigator::nbEdit); });
  // The count is stored again with the new distance: 10^8 / (110 × 300) = 3030.3, so 3030.
  EXPECT_EQ(Count("TIPO_COLTURA", "ACCOUNT = 100 AND DISTANZA_FILARI = 300 AND N_PIANTE_HA = 3030"), 1);
  EXPECT_EQ(Count("TIPO_COLTURA", "ACCOUNT = 200 AND DISTANZA_FILARI = 290 AND N_PIANTE_HA = 3135"), 2);

  // The common list is the whole list; the account's own list is its own.
  AccountUtente = 200;
  // Closed and opened again so that the query runs with the account just set.
  q->Close();
  CustomOpenQuery(*q);
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_FALSE(q->Locate("ACCOUNT", 100));
}

// The editor's row goes to the crop types' owner: another user's change since
// the list read the row is kept and the save refused with the owner's
// message; a value past its column that reaches the row is refused with
// nothing written; account 200's rows stay as they were.
TEST_F(TipoColturaTest, TheOwnerWritesOnlyOverWhatTheListRead) {
  AddCrop(5, 100, "VITE");
  AddCrop(6, 100, "OLIVO");
  AddCrop(7, 200, "VITE");
  q->Refresh();
  // Reads through the second connection, so it shows what is stored in the database and not the
  // record pending in q.
  auto stored = [&](int id) {
    return testsupport::Scalar(other(), "SELECT NOME || '|' || DISTANZA_FILARI FROM TIPO_COLTURA WHERE ID = ?", {id})
        .toString();
  };
  TfrmTipoColturaList list;
  ASSERT_TRUE(q->Locate("ID", 5));
  WithModal(
      [&](QDialog* d) {
        type(child<QLineEdit>(d, "eDistFilari"), "300");
        // The moment matters: the list has already read the row and the save has not happened yet.
        // Earlier, the list could have read the new name and there would be no conflict.
        Exec(other(), "UPDATE TIPO_COLTURA SET NOME = 'VITE ALTA' WHERE ID = 5");
        child<QPushButton>(d, "Button2")->click();
      },
      [&] { list.navTipoColturaBefore(plat::DbNavigator::nbEdit); });
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)))
      << msgs.last().toStdString();
  // The other user's name is kept and the typed 300 is nowhere: the save is refused as a whole,
  // not merged field by field.
  EXPECT_EQ(stored(5), "VITE ALTA|290.0000");

  q->Refresh();
  ASSERT_TRUE(q->Locate("ID", 6));
  q->Edit();
  // Set on the field directly, which goes around the editor's limit of 10000 cm and tests the
  // check made when the row is posted.
  q->FieldByName("DISTANZA_FILARI").setValue(1e15);
  EXPECT_THROW(q->Post(), plat::ValueRangeError);
  // The refused Post leaves the edit open, so it is dropped before the stored rows are compared.
  q->Cancel();
  EXPECT_EQ(stored(6), "OLIVO|290.0000");
  EXPECT_EQ(stored(7), "VITE|290.0000");
}

TEST_F(TipoColturaTest, BadInputGivesAClearMessageAndWritesNothing) {
  AddCrop(5, 100, "VITE");
  q->Refresh();
  QWidget owner;
  plat::DbGrid grid(&owner);
  grid.setDataSource(q);
  q->Insert();
  WithModal(
      [&](QDialog* d) {
        auto* dist = child<QLineEdit>(d, "eDistPiante");
        // Typed keys stay as typed: a letter is refused at the save, never
        // dropped; a point is a decimal point.
        const struct {
          QStringList keys;
          QString shown;
        } typings[] = {{{"1", "x", "2"}, "1x2"}, {{"1", "2", ".", "5"}, "12.5"}};
        for (const auto& t : typings) {
          dist->selectAll();
          dist->del();
          for (const QString& k : t.keys) {
            // The key code is 0 and only the text is filled in, which is what a line edit inserts.
            // One event for each character checks the field at every step, as a paste would not.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, k);
            QCoreApplication::sendEvent(dist, &press);
          }
          EXPECT_EQ(dist->text(), t.shown);
        }
        // No editingFinished was sent after these keys, so the record follows the text while it is
        // being typed.
        EXPECT_EQ(q->FieldByName("DISTANZA_PIANTE").asFloat(), 12.5);

        // A paste that is not a number is not taken: the record keeps its value
        // and the edit what was pasted, for the save to refuse aloud.
        dist->selectAll();
        dist->insert("12abc");
        emit dist->editingFinished();
        EXPECT_EQ(dist->text(), "12abc");
        EXPECT_EQ(q->FieldByName("DISTANZA_PIANTE").asFloat(), 12.5);
        // Back to a valid number, this time with a decimal comma, which is read as the same 12.5
        // that the point gave.
        dist->setText("12,5");

        chooseCommon(d, "VITE");
        // A 300-character name, then a spacing of 0: listed, window kept.
        type(child<QLineEdit>(d, "eDescrizione"), QString(300, 'A'));
        // Both faults are present at once, to check that one message lists them together instead
        // of stopping at the first.
        type(dist, "0");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(msgs.last(),
                  "Attenzione, ci sono dei valori non validi \r\n"
                  "- Descrizione: massimo 128 caratteri\r\n"
                  "- cm tra Piante: da 1 a 10000 cm\r\n");
        // A spacing of 0 counts nothing, and divides by nothing.
        EXPECT_EQ(q->FieldByName("N_PIANTE_HA").asInteger(), 27586);  // from 12,5 cm

        // A name the account already uses, whatever its case.
        type(child<QLineEdit>(d, "eDescrizione"), "vite ");
        // A valid distance again, so the name is the only thing left to refuse. It was typed with
        // a space at the end, and the message quotes it without one.
        type(dist, "110");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(msgs.last(),
                  "Attenzione, ci sono dei valori non validi \r\n- Descrizione: esiste già un Tipo Coltura \"vite\"\r\n");
        msgs.dialogAnswers << plat::mbYes;
        child<QPushButton>(d, "Button1")->click();
      },
      [&] { OpenForm<TfrmTipoColtura>(&grid, &owner); });
  // Just the crop type added at the start: neither the refused saves nor the cancel stored a row.
  EXPECT_EQ(Count("TIPO_COLTURA"), 1);
}

// ------------------------------------------------------------ the list's delete

TEST_F(TipoColturaTest, DeleteRefusesARecordInUseAndOtherwiseTakesItsRowsWithIt) {
  AddCrop(5, 100, "ALBICOCCO");
  AddCrop(6, 100, "VITE");
  AddCrop(7, 200, "VITE");
  // The two accounts have a variety and a phase under the same crop type number 6. A delete that
  // looked at the number and forgot the account would take account 200's rows too.
  AddVariety(20, 100, 6, "MERLOT N.");
  AddVariety(21, 200, 6, "MERLOT N.");
  AddPhase(100, 6, 1, "RIPOSO", "01/01", "31/12");
  AddPhase(200, 6, 1, "RIPOSO", "01/01", "31/12");
  seed::Add(main(), seed::Attachment{.id = 40, .company = 0, .table = "TIPO_COLTURA", .record = 6, .format = ".pdf"});
  seed::AddDone(main(), 100, {{"ID", 50}, {"TIPO_COLTURA", 5}});

  TfrmTipoColturaList list;
  DbQuery& tipi = data->Q("SQLTipoColtura");
  DbQuery& varieta = data->Q("SQLVarietaColt");
  // Crop type 7 belongs to account 200 and is not in this list.
  ASSERT_EQ(tipi.RecordCount(), 2);

  // Used by a treatment: refused before any question.
  ASSERT_TRUE(tipi.Locate("ID", 5));
  list.navTipoColturaBefore(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Count("TIPO_COLTURA", "ID = 5"), 1);

  // Used by a plot: refused as well.
  ASSERT_TRUE(tipi.Locate("ID", 6));
  // The varieties follow the crop type the list stands on, and only account 100's row counts.
  EXPECT_EQ(varieta.RecordCount(), 1);
  // The plot is added after the list was read, so the refusal must come from a look at the
  // database at the time of the delete.
  seed::Add(main(), seed::Plot{.id = 60, .code = "AP0001", .name = "VIGNA", .company = 1, .estate = 1, .cropType = 6});
  msgs.clear();
  list.DeleteTipoColtura();
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  // The plot is taken away again, or the two deletes that follow would be refused for the same
  // reason.
  Exec(main(), "DELETE FROM APPEZZAMENTO");

  // Declined: nothing goes.
  msgs.clear();
  msgs.dialogAnswers << plat::mbNo;
  list.DeleteTipoColtura();
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Cancellando \r\nIL TIPO COLTURA VITE\r\n"));
  EXPECT_EQ(Count("TIPO_COLTURA", "ID = 6"), 1);

  // Confirmed: one question; the row, its varieties, phases and documents go,
  // account 200's rows stay.
  msgs.clear();
  msgs.dialogAnswers << plat::mbYes;
  list.DeleteTipoColtura();
  EXPECT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(Count("TIPO_COLTURA", "ID = 6"), 0);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 40"), 0);
  EXPECT_EQ(Count("TIPO_COLTURA", "ACCOUNT = 200"), 1);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 200"), 1);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "ACCOUNT = 200"), 1);
  EXPECT_EQ(tipi.RecordCount(), 1);
  // The list moves to the crop type that is left, and the varieties move with it: number 5 has
  // none.
  EXPECT_EQ(tipi.FieldByName("ID").asInteger(), 5);
  EXPECT_EQ(varieta.RecordCount(), 0);
}

// The crop type's own row, its documents, their alerts and its pictures stand
// or fall together; the cache is emptied only once the database is.
TEST_F(TipoColturaTest, AFailedRowDeleteLeavesDocumentsAlertsAndPictures) {
  AddCrop(6, 100, "VITE");
  AddVariety(20, 100, 6, "MERLOT N.");
  seed::Add(main(), seed::Attachment{.id = 40, .company = 0, .table = "TIPO_COLTURA", .record = 6, .format = ".pdf"});
  // Two alerts reach the crop type by different ways: this one names its table and number, the
  // next one hangs on its document 40. Both have to go or stay with it.
  seed::AddColumns(main(), "ALERT", 0, 100,
                   {{"AZIENDA", 0}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "TIPO_COLTURA"}, {"FROM_ID", 6}});
  seed::AddColumns(main(), "ALERT", 0, 100, {{"AZIENDA", 0}, {"ID_TIPO_ALERT", 1016}, {"ID_DOCUMENTO", 40}});
  // The exception has to exist before the trigger that raises it can be created.
  Exec(main(),
       "CREATE EXCEPTION E_TC_DEL_I47 'cancellazione rifiutata'");
  // Makes the database refuse just this row, so the delete fails on the crop type itself while its
  // varieties and documents could go.
  Exec(main(),
       "CREATE TRIGGER TC_NO_DELETE_I47 FOR TIPO_COLTURA ACTIVE BEFORE DELETE POSITION 0 AS BEGIN"
       " IF (OLD.ID = 6) THEN EXCEPTION E_TC_DEL_I47; END");
  // One file for the document, one stored picture and the gallery picture, which is named after
  // the crop type's number. Only their presence is checked, so one byte of content will do.
  const QStringList files = {
      getFileNameEPathImgDB(100, "DOCUMENTI", 0, 40, "pdf", "IMG1"),
      getFileNameEPathImgDB(100, "TIPO_COLTURA", 0, 6, "png", "IMG1"),
      QDir(programFolder).filePath("Images_DB/COLTURA/tc_6.png"),
  };
  for (const QString& f : files) {
    QDir().mkpath(QFileInfo(f).absolutePath());
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
    file.write("x");
  }
  TfrmTipoColturaList list;
  DbQuery& tipi = data->Q("SQLTipoColtura");
  ASSERT_TRUE(tipi.Locate("ID", 6));

  msgs.dialogAnswers << plat::mbYes;
  list.DeleteTipoColtura();
  // The question and then the error; a single entry would mean that the failure was never shown.
  ASSERT_EQ(msgs.log.size(), 2);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  // The failed delete must not leave its transaction open, or later work would run inside it.
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(Count("TIPO_COLTURA", "ID = 6"), 1);
  EXPECT_EQ(Count("VARIETA_COLTURA", "TIPO_COLTURA = 6"), 1);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 40"), 1);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 2);
  for (const QString& f : files) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();

  // The row may go: everything goes with it.
  Exec(main(), "DROP TRIGGER TC_NO_DELETE_I47");
  msgs.clear();
  msgs.dialogAnswers << plat::mbYes;
  ASSERT_TRUE(tipi.Locate("ID", 6));
  list.DeleteTipoColtura();
  EXPECT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(Count("TIPO_COLTURA", "ID = 6"), 0);
  EXPECT_EQ(Count("VARIETA_COLTURA", "TIPO_COLTURA = 6"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 40"), 0);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 0);
  for (const QString& f : files) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

// Another user changed the crop type after the list read it: the delete is
// refused with the owner's message and none of its rows goes.
TEST_F(TipoColturaTest, DeleteAfterAnotherUsersChangeKeepsEverything) {
  AddCrop(6, 100, "VITE");
  AddVariety(20, 100, 6, "MERLOT N.");
  AddPhase(100, 6, 1, "RIPOSO", "01/01", "31/12");
  // A connection of its own to the same database plays the other user.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Name, number of varieties and number of phases in one text. RDB$DATABASE is Firebird's one-row
  // table, used to select plain expressions. If the crop type were gone, LIST would give null and
  // the whole text would be empty.
  auto rows = [&] {
    return testsupport::Scalar(other,
                               "SELECT (SELECT LIST(NOME) FROM TIPO_COLTURA WHERE ID = 6) || '/' ||"
                               " (SELECT COUNT(*) FROM VARIETA_COLTURA WHERE TIPO_COLTURA = 6) || '/' ||"
                               " (SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE TIPO_COLTURA = 6)"
                               " FROM RDB$DATABASE")
        .toString();
  };
  TfrmTipoColturaList list;
  ASSERT_TRUE(data->Q("SQLTipoColtura").Locate("ID", 6));
  Exec(other, "UPDATE TIPO_COLTURA SET NOME = 'VITE DA TAVOLA' WHERE ID = 6");

  msgs.dialogAnswers << plat::mbYes;
  // Goes through the navigator's button, so the way from the click to the delete handler is
  // covered as well.
  list.findChild<plat::DbNavigator*>("navTipoColtura")->BtnClick(plat::DbNavigator::nbDelete);
  ASSERT_EQ(msgs.log.size(), 2);
  EXPECT_EQ(msgs.last(), plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting));
  EXPECT_EQ(rows(), "VITE DA TAVOLA/1/1");
  EXPECT_FALSE(data->FDTransaction.Active());
  other.Disconnect();
}

TEST_F(TipoColturaTest, ThePictureGoesToTheGalleryAsPngUnderTheNameItIsReadBy) {
  AddCrop(5, 100, "VITE");
  q->Refresh();
  ASSERT_TRUE(q->Locate("ID", 5));
  const QString jpeg = dir.filePath("Vite Foto.JPG");
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  ASSERT_TRUE(img.save(jpeg, "JPEG"));

  TfrmTipoColtura f;
  f.show();
  auto* bt = child<QPushButton>(&f, "btCaricaImg");
  EXPECT_TRUE(bt->isVisible());
  // The answer to the file dialog, queued before the click that opens it.
  msgs.files << jpeg;
  bt->click();
  EXPECT_EQ(msgs.last(), "Immagine Caricata");
  // The JPEG's own name, with its space and capitals, is gone: the gallery file is named after the
  // crop type's number. The next check looks for the same name in the storage.
  EXPECT_TRUE(QFile::exists(programFolder + "/Images_DB/COLTURA/tc_5.png"));
  EXPECT_TRUE(stub.hasFile(storageTarget("tc_5.png")));
  EXPECT_FALSE(child<QLabel>(&f, "imgColtura")->pixmap().isNull());

  // Shown again when the editor opens.
  TfrmTipoColtura again;
  again.show();
  EXPECT_FALSE(child<QLabel>(&again, "imgColtura")->pixmap().isNull());
  // Loading and showing the picture leaves the record out of edit, so closing the window has
  // nothing to ask about.
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
}

TEST_F(TipoColturaTest, TabFollowsTheLayoutAndSkipsWhatIsOff) {
  q->Insert();
  TfrmTipoColtura f;
  f.show();
  const QStringList tail = {"cbTipoSuperficie", "tsTratta", "cbTipoColturaCOM", "Button2", "Button1"};
  const QStringList layout = {"eDescrizione", "tsSesto", "cbTipoImpianto", "eDistPiante", "eDistFilari", "eNPiante"};
  // The steps act on one window in turn and add up: the kind chosen in the second is still there
  // when the third switches the layout off. A distance joins the chain only once its kind is
  // chosen, while the plant count stays in it even with the layout off.
  const struct {
    std::function<void()> step;
    QStringList chain;
  } steps[] = {
      {[] {}, layout + QStringList{"cbDesc1", "eNDesc1", "cbDesc2", "eNDesc2", "cbDesc3", "eNDesc3"} + tail},
      {[&] { choose(child<QComboBox>(&f, "cbDesc2"), "Paline"); },
       layout + QStringList{"cbDesc1", "eNDesc1", "cbDesc2", "eDist2", "eNDesc2", "cbDesc3", "eNDesc3"} + tail},
      {[&] { child<plat::ToggleSwitch>(&f, "tsSesto")->click(); },
       QStringList{"eDescrizione", "tsSesto", "eNPiante"} + tail},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    s.step();
    // Compared as joined text, so a failure shows both chains in full.
    EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, child<QWidget>(&f, "eDescrizione"))),
              testsupport::Joined(s.chain));
  }
  q->Cancel();
}

}  // namespace

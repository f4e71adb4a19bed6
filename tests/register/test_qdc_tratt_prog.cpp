// The planned-treatments tab of the register window on a database of two
// accounts: list, filters, editor opening, app visibility, deletion with the
// app events pointing at the row, a model's surface applied from a date.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "RegisterWindowQueries.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Modules.h"
#include "QdcProgRules.h"
#include "QdcSimulatore.h"
#include "QdcTrattProg.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// Exercises the planned-treatments tab on a database with two accounts, working as account 100.
// Seven planned rows are seeded: 1 to 4 are listed, 5 has no crop, 6 has no model and 7 belongs to
// account 200, so the tests can tell what the list shows from what an operation changes. openTab()
// brings up the tab, the widgets act on the shared data set behind tp(), and results are read back
// through it or with direct SQL.
class QdcTrattProgTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    AccountUtente = 100;
    for (int acc : {100, 200}) {
      // The second account gets the same records with identifiers 50 higher: crop 53, product 55,
      // fertiliser 62.
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO", .registration = 1,
          .more = {{"AVVERSITA", "PERONOSPORA D'ESTATE"}, {"PRINCIPIO_ATTIVO", "ZOLFO 80%"}}});
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "UREA", .unit = "KG"});
    }
    seed::Add(main(), seed::TreatmentType{.id = 901, .name = "VIGNA",
        .more = {{"SUPERFICIE", 25000}, {"LUOGHI_IDS", "\"0012\""}}});
    // Model 903 gets no planned rows, which gives the tests an empty list and an update with
    // nothing to do.
    for (auto [id, acc, name, mq] : {std::tuple{902, 100, "COLLINA", 8000}, {903, 100, "VUOTO", 5000},
                                     {951, 200, "ALTRO", 1000}})
      seed::Add(main(), seed::TreatmentType{.id = id, .account = acc, .name = name, .more = {{"SUPERFICIE", mq}}});
    //   id  acc   date        model crop fito ferti qtaHa perc  month     adversity
    add(1, 100, {2021, 6, 15}, 901, 3, 5, {}, 1.5, 60, "GIUGNO", "PERONOSPORA D'ESTATE");
    add(2, 100, {2021, 6, 15}, 901, 3, {}, 12, 2.0, 0, "GIUGNO", "FERTILIZZANTE");
    add(3, 100, {2021, 7, 10}, 902, 3, 5, {}, 1.0, 100, "LUGLIO", "OIDIO");
    add(4, 100, {2021, 5, 1}, 901, 3, 5, {}, 1.0, 100, "MAGGIO", "OIDIO");
    add(5, 100, {2021, 6, 20}, 901, {}, 5, {}, 1.0, 100, "GIUGNO", "OIDIO");  // no crop
    add(6, 100, {2021, 6, 21}, {}, 3, 5, {}, 1.0, 100, "GIUGNO", "OIDIO");   // no model
    add(7, 200, {2021, 6, 15}, 951, 53, 55, {}, 1.0, 100, "GIUGNO", "OIDIO");
  }
  // An empty QVariant is stored as null. The surface is always 10000, one hectare, so the total
  // quantity equals the dose per hectare and the cost is four times that. Rows start with ATTIVO
  // at FALSE, and the group key is made from the date alone.
  void add(int id, int acc, const QDate& d, const QVariant& model, const QVariant& crop, const QVariant& fito,
           const QVariant& ferti, double qtaHa, double perc, const QString& mese, const QString& avv) {
    seed::AddPlanned(main(), acc, {{"ID", id}, {"DATA", d}, {"MESE", mese}, {"TIPO_TRATTAMENTO", model},
        {"TIPO_COLTURA", crop}, {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti}, {"QTA_HA", qtaHa},
        {"PERC_FITO_EROGATA", perc}, {"AVVERSITA", avv}, {"AZIENDA", "VIGNA"}, {"COSTO_FITO_UM", 4},
        {"SUPERFICIE", 10000}, {"QTA_TOT", qtaHa}, {"COSTO_TOTALE", qtaHa * 4}, {"ATTIVO", "FALSE"},
        {"TP_T_RAGGRUPPAMENTO", "TP;" + d.toString("yyyyMMdd")}});
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The window opens on the app tab, so choosing this one is a real change of tab and runs what
  // the window does on it.
  void openTab(TfrmMainQDC& w) {
    w.show();
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsTrattamentiProg"));
  }
  plat::DbQuery& tp() { return data->Q("SQLTrattamenti_Program"); }
  // Sorted, so the checks do not depend on the order of the list. The loop leaves the data set
  // past its last row: use Locate() before anything that works on the current one.
  QList<int> listed() {
    QList<int> ids;
    for (tp().First(); !tp().Eof(); tp().Next()) ids << tp().FieldByName("ID").asInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Reads the flags from the table and not from the list, so rows 5 and 6, which are not shown,
  // are checked as well.
  QString attivi(int acc) {
    return Scalar(main(),
                  "SELECT LIST(ID || '=' || ATTIVO, ' ') FROM (SELECT ID, ATTIVO FROM TRATTAMENTI_PROG"
                  " WHERE ACCOUNT = ? ORDER BY ID)",
                  {acc})
        .toString();
  }
  // Emits activated() because setCurrentIndex() alone does not. A failed ASSERT here leaves this
  // helper but not the test that called it.
  void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
};

TEST_F(QdcTrattProgTest, ListsRowsWithCropAndModelAndItsComputedColumns) {
  TfrmMainQDC w;
  openTab(w);
  EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
  struct Row {
    int id;
    QString mese, tipo, modello;
    double dose;
  };
  // The dose column scales the quantity up to 100%: row 1 has 1.5 at 60%, so 1.5 / 0.6 = 2.5. Row
  // 2 has 0% and must give 0 instead of a division by zero. The type follows from which of product
  // and fertiliser is filled in.
  const Row rows[] = {{1, "GIU", "FITO", "VIGNA", 2.5}, {2, "GIU", "FERTI", "VIGNA", 0}, {3, "LUG", "FITO", "COLLINA", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(tp().Locate("ID", r.id));
    EXPECT_EQ(tp().FieldByName("MESE_NOME").asString(), r.mese);
    EXPECT_EQ(tp().FieldByName("TIPO").asString(), r.tipo);
    EXPECT_EQ(tp().FieldByName("MODELLO_TP").asString(), r.modello);
    EXPECT_DOUBLE_EQ(tp().FieldByName("DOSE_HA_MX").asFloat(), r.dose);
  }
  // The filter combos hold what the planned rows use.
  EXPECT_GE(child<QComboBox>(w, "cbMeseTP")->findText("LUGLIO"), 0);
  EXPECT_GE(child<QComboBox>(w, "cbAnnoTP")->findText("2021"), 0);
  // Entries are the number padded to four digits, a dash and the name. Tests that choose by text
  // need this exact form.
  EXPECT_GE(child<QComboBox>(w, "cbColturaTP")->findText("0003-VITE"), 0);
  EXPECT_GE(child<QComboBox>(w, "cbAvversitaTP")->findText("PERONOSPORA D'ESTATE"), 0);
  EXPECT_GE(child<QComboBox>(w, "cbPrincipioAttTP")->findText("ZOLFO 80%"), 0);
  // The simulator's combos get the same months.
  EXPECT_GE(child<QComboBox>(w, "cbMeseOP")->findText("LUGLIO"), 0);
}

TEST_F(QdcTrattProgTest, FiltersByFertiliserAdversityModelAndYear) {
  TfrmMainQDC w;
  openTab(w);
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiTP");
  // Products and fertilisers share one combo. Fertiliser 12 has the key 10012, which keeps it
  // apart from a product with number 12.
  prod->setKeyValue(10012);
  EXPECT_EQ(listed(), QList<int>{2});
  // The filters add up, so each case starts from a reset.
  child<QdcTrattProg>(w, "trattProg")->imgResetTPClick();
  EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
  choose(child<QComboBox>(w, "cbAvversitaTP"), "PERONOSPORA D'ESTATE");
  EXPECT_EQ(listed(), QList<int>{1});
  child<QdcTrattProg>(w, "trattProg")->imgResetTPClick();
  choose(child<QComboBox>(w, "cbModelloTP"), "0902-COLLINA");
  EXPECT_EQ(listed(), QList<int>{3});
  // The simulator reads the same data set: its filter shows here too.
  choose(child<QComboBox>(w, "cbModelloOP"), "TUTTI TR PROGR.");
  choose(child<QComboBox>(w, "cbMeseOP"), "MAGGIO");
  EXPECT_EQ(listed(), QList<int>{4});
  // The reset of this tab must also remove the condition set by the simulator, since both work on
  // one data set.
  child<QdcTrattProg>(w, "trattProg")->imgResetTPClick();
  choose(child<QComboBox>(w, "cbAnnoTP"), "2021");
  EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
  // Highlighting: one colour per group listed, shared by both planned grids.
  emit child<plat::ImageBox>(w, "imgEvidenziaTP")->clicked();
  QStringList keys = w.coloriTP.keys();
  keys.sort();
  // Four rows give three keys, because rows 1 and 2 are of the same day.
  EXPECT_EQ(keys.join(' ').toStdString(), "TP;20210501 TP;20210615 TP;20210710");
}

TEST_F(QdcTrattProgTest, TheEditorOpensInPlannedMode) {
  // The factory is global, so the real one is kept and put back at the end for the tests that
  // follow.
  const ModuleFactory saved = GetModuleFactory("TfrmTrattamentiProgram");
  QStringList opened;
  SetModuleFactory("TfrmTrattamentiProgram", [&opened](QWidget* owner) -> QDialog* {
    auto* e = new QDialog(owner);
    // The window sets the properties after the factory has returned the dialog, so reading them at
    // once would find them empty. The timer at zero runs when the dialog's event loop starts, and
    // reject() then closes it.
    QTimer::singleShot(0, e, [&opened, e] {
      opened << QStringList{e->property("daCHI").toString(), e->property("frmSTATO").toString(),
                            e->property("IDTratta").toString(), e->property("fitoFerti").toString(),
                            e->property("dataOrigTP").toDate().toString("dd.MM.yyyy"),
                            e->property("idOrigTipoTaratta").toString(), e->windowTitle()}
                    .join('|');
      e->reject();
    });
    return e;
  });
  {
    TfrmMainQDC w;
    openTab(w);
    auto* nav = child<plat::DbNavigator>(w, "DBNavTP");
    nav->BtnClick(plat::DbNavigator::nbInsert);
    ASSERT_TRUE(tp().Locate("ID", 2));
    nav->BtnClick(plat::DbNavigator::nbEdit);
    // The change is made in the editor: the list's data set must not be left in edit mode.
    EXPECT_EQ(tp().state(), plat::DbQuery::dsBrowse);
  }
  SetModuleFactory("TfrmTrattamentiProgram", saved);
  // A new row is passed as -1 with no type, date or model. Row 2 is passed as a fertiliser with
  // its original date and model.
  EXPECT_EQ(opened, (QStringList{"PROGRAMMATO|INSERIMENTO|-1||||INSERIMENTO DA ** TRATTAMENTI PROGRAMMATI **",
                                 "PROGRAMMATO|MODIFICA|2|FERTI|15.06.2021|901|MODIFICA DA ** TRATTAMENTI PROGRAMMATI **"}));
}

TEST_F(QdcTrattProgTest, AppVisibilityByFilterOrSelectedRowIsCommitted) {
  TfrmMainQDC w;
  openTab(w);
  auto* sw = child<plat::ToggleSwitch>(w, "tsTuttiOSel");
  EXPECT_TRUE(sw->isOn());
  // On means the selected row, off means the rows that match the filter.
  sw->setOn(false);
  EXPECT_EQ(sw->text(), "Come Filtro");
  child<QPushButton>(w, "btAttivaSuAPP")->click();
  // No open transaction after the click means that the change was committed, not just visible to
  // this connection.
  EXPECT_FALSE(data->FDTransaction.Active());
  // Without a filter the update also reaches rows 5 and 6, which the list leaves out for lack of a
  // crop or a model. It stays within the account.
  EXPECT_EQ(attivi(100), "1=TRUE 2=TRUE 3=TRUE 4=TRUE 5=TRUE 6=TRUE");
  EXPECT_EQ(attivi(200), "7=FALSE");
  // With a month filter only the rows shown change.
  choose(child<QComboBox>(w, "cbMeseTP"), "LUGLIO");
  // This button is the opposite of btAttivaSuAPP: it sets the flag to FALSE, here for the July row
  // alone.
  child<QPushButton>(w, "Button18")->click();
  EXPECT_EQ(attivi(100), "1=TRUE 2=TRUE 3=FALSE 4=TRUE 5=TRUE 6=TRUE");
  // "Selezionato": the current row only.
  child<QdcTrattProg>(w, "trattProg")->imgResetTPClick();
  sw->setOn(true);
  ASSERT_TRUE(tp().Locate("ID", 4));
  child<QPushButton>(w, "Button18")->click();
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(attivi(100), "1=TRUE 2=TRUE 3=FALSE 4=FALSE 5=TRUE 6=TRUE");
  EXPECT_EQ(attivi(200), "7=FALSE");
  // The list must show the new value too, so it has been read again after the update.
  ASSERT_TRUE(tp().Locate("ID", 4));
  EXPECT_EQ(tp().FieldByName("ATTIVO").asString(), "FALSE");
}

// The simulator filters the same list; back on this tab the list and
// "Come Filtro" follow this tab's filter again.
TEST_F(QdcTrattProgTest, BackFromTheSimulatorTheListFollowsThisTabsFilter) {
  TfrmMainQDC w;
  openTab(w);
  choose(child<QComboBox>(w, "cbMeseTP"), "LUGLIO");
  EXPECT_EQ(listed(), QList<int>{3});
  auto* tabs = child<QTabWidget>(w, "pgQDC");
  tabs->setCurrentWidget(child<QWidget>(w, "tsProiezioneFito"));
  // Clearing the simulator's filters and applying them widens the shared list, which no longer
  // matches the month still chosen on the other tab.
  child<QdcSimulatore>(w, "simulatore")->pulisciFiltri();
  child<QdcSimulatore>(w, "simulatore")->FiltraTrattProgOP();
  EXPECT_GT(listed().size(), 1);
  tabs->setCurrentWidget(child<QWidget>(w, "tsTrattamentiProg"));
  EXPECT_EQ(listed(), QList<int>{3});
  child<plat::ToggleSwitch>(w, "tsTuttiOSel")->setOn(false);
  child<QPushButton>(w, "btAttivaSuAPP")->click();
  // Just row 3 changes. Had the simulator's wider filter been left in place, the other rows would
  // have been switched on too.
  EXPECT_EQ(attivi(100), "1=FALSE 2=FALSE 3=TRUE 4=FALSE 5=FALSE 6=FALSE");
}

TEST_F(QdcTrattProgTest, DeletingDetachesTheAppEventsInOneGo) {
  // Three events point at planned row 1: one with a note, one without, and one of account 200,
  // which must not be touched.
  seed::Add(main(), seed::Event{.id = 71, .note = "VISTO", .planned = 1});
  seed::Add(main(), seed::Event{.id = 72, .planned = 1});
  seed::Add(main(), seed::Event{.id = 73, .account = 200, .note = "ALTRO", .planned = 1});
  TfrmMainQDC w;
  openTab(w);
  auto* nav = child<plat::DbNavigator>(w, "DBNavTP");
  auto evento = [this](int id) {
    // Joining text with a null gives null in SQL, so an empty note and an empty link are replaced
    // first. A cleared link therefore reads as 0.
    return Scalar(main(), "SELECT COALESCE(NOTE, '') || '|' || COALESCE(TRATTAMENTO_PROGRAMMATO, 0) FROM EVENTO"
                          " WHERE ID = ?", {id}).toString();
  };
  auto count = [this] { return Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ID = 1").toInt(); };
  // No at the first question, then No at the second: nothing changes.
  for (const QList<int>& answers : {QList<int>{plat::mbNo}, QList<int>{plat::mbYes, plat::mbNo}}) {
    msgs.dialogAnswers = answers;
    msgs.clear();
    // The deletion works on the current row, so the data set is placed on it again before every
    // attempt.
    ASSERT_TRUE(tp().Locate("ID", 1));
    nav->BtnClick(plat::DbNavigator::nbDelete);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(evento(71), "VISTO|1");
  }
  // The list was cleared before the second pass, so entry 1 is the second question, the one about
  // the linked events.
  EXPECT_EQ(msgs.texts().value(1), QString(kTpAnnullaEventi));
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes};
  msgs.clear();
  ASSERT_TRUE(tp().Locate("ID", 1));
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts().value(0), "Sei SICURO di voler cancellare\r\nIL TRATTAMENTO PROGRAMMATO\r\nProdotto ZOLFO\r\n"
                                   "dell'Azienda VIGNA\r\nData 15/06/2021 ?");
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(data->FDTransaction.Active());
  // The text is added after the existing note, so what the user wrote is kept. It names the
  // deleted row, its product and its company, since the link itself is cleared.
  const QString trace = "  ANN. " + QDate::currentDate().toString("dd.MM.yyyy") + " TP 1 FITO ZOLFO AZ. VIGNA";
  EXPECT_EQ(evento(71), "VISTO" + trace + "|0");
  EXPECT_EQ(evento(72), trace + "|0");
  EXPECT_EQ(evento(73), "ALTRO|1");
  EXPECT_FALSE(tp().Locate("ID", 1));
}

TEST_F(QdcTrattProgTest, DeletingARowWithoutEventsAsksOnce) {
  TfrmMainQDC w;
  openTab(w);
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(tp().Locate("ID", 3));
  child<plat::DbNavigator>(w, "DBNavTP")->BtnClick(plat::DbNavigator::nbDelete);
  // No event points at row 3, so the second question is left out and one answer is enough.
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ID = 3").toInt(), 0);
  EXPECT_EQ(listed(), (QList<int>{1, 2, 4}));
}

TEST_F(QdcTrattProgTest, UtilityMenuAndConfirmationButtonOfTheTab) {
  TfrmMainQDC w;
  openTab(w);
  QMenu* shown = nullptr;
  // Catches the menu instead of showing it, so the test can look at the entries and nothing waits
  // for a click.
  w.popupMenu = [&shown](QMenu* m, const QPoint&) { shown = m; };
  emit child<plat::ImageBox>(w, "imgUtTP")->clicked();
  ASSERT_EQ(shown, w.pmUtilityTR);
  // The menu is shared with other uses, so its title and entries must be adapted before it is
  // shown from this tab.
  EXPECT_EQ(w.pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->text(), "** AGGIORNA PREZZI TRATTAMENTI PR.**");
  EXPECT_FALSE(w.pmUtilityTR->findChild<QAction*>("miCambioDataTR")->isVisible());
  // An empty list has no planned group to confirm.
  choose(child<QComboBox>(w, "cbModelloTP"), "0903-VUOTO");
  ASSERT_TRUE(tp().IsEmpty());
  child<QPushButton>(w, "btInsTrattamentoDaTP")->click();
  EXPECT_EQ(child<QLabel>(w, "lbStatusPresenze")->text().toStdString(), "NESSUN TRATTAMENTO SELEZIONATO");
}

TEST_F(QdcTrattProgTest, ModelSurfaceReachesItsRowsFromTheDate) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsModelli"));
  // The button uses the model on display, so the data set is placed on 901 and the page refreshed
  // before the click.
  ASSERT_TRUE(data->Q("SQLTipoTratta").Locate("ID", 901));
  w.visualizzaModelli();
  // Two prompts follow one another: the starting date, then the confirmation.
  msgs.inputs = {"01/06/2021"};
  msgs.dialogAnswers = {plat::mbYes};
  child<QPushButton>(w, "btApplicaATP")->click();
  EXPECT_EQ(msgs.last(), "Aggiornati i Trattamenti Programmati\r\ndel  MODELLO VIGNA");
  EXPECT_FALSE(data->FDTransaction.Active());
  auto row = [this](int id) {
    return Scalar(main(), "SELECT SUPERFICIE || '|' || CAST(QTA_TOT AS DECIMAL(18,3)) || '|' ||"
                          " CAST(COSTO_TOTALE AS DECIMAL(18,3)) FROM TRATTAMENTI_PROG WHERE ID = ?", {id})
        .toString();
  };
  EXPECT_EQ(row(1).toStdString(), "25000.0000|3.750|15.000");  // 1.5 x 2.5, x 4
  // 2.0 per hectare on 2.5 hectares makes 5, and at 4 per unit costs 20.
  EXPECT_EQ(row(2).toStdString(), "25000.0000|5.000|20.000");
  EXPECT_EQ(row(5).toStdString(), "25000.0000|2.500|10.000");  // not listed, still the model's
  EXPECT_EQ(row(4).toStdString(), "10000.0000|1.000|4.000");   // before the date
  EXPECT_EQ(row(3).toStdString(), "10000.0000|1.000|4.000");   // another model
  EXPECT_EQ(row(7).toStdString(), "10000.0000|1.000|4.000");   // another account
}

TEST_F(QdcTrattProgTest, ModelUpdateStopsOnABadDateARefusalOrNoRows) {
  const QString kDomandaData = "Modifica Trattamenti Programmati|Da che Data Vuoi Aggiornare i Trattamenti Programmati?";
  struct Case {
    int model;
    QStringList inputs;
    QList<int> answers;
    QStringList texts;
  };
  // Each case stops at a later point: a date that does not exist, an escape at the question, a
  // "No" to the confirmation. The last model has no planned rows, so it ends before asking
  // anything.
  const Case cases[] = {
      {901, {"32/13/2021"}, {}, {kDomandaData, "Data NON VALIDA 32/13/2021"}},
      {901, {"\x1b"}, {}, {kDomandaData}},
      {901, {"01/06/2021"}, {plat::mbNo},
       {kDomandaData,
        "Vuoi AGGIORNARE\r\nI TRATTAMENTI PROGRAMMATI\r\nDel Modello VIGNA\r\nDalla Data 01/06/2021 ?\r\n"}},
      {903, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs.value(0).toStdString());
    msgs.clear();
    msgs.inputs = c.inputs;
    msgs.dialogAnswers = c.answers;
    // The surface passed differs from the 10000 of the seeded rows, so an update that went through
    // by mistake would show up in the count below.
    ChiediPerAggiornareTP(c.model, c.model == 901 ? "VIGNA" : "VUOTO", 25000);
    EXPECT_EQ(msgs.texts().join("\n").toStdString(), c.texts.join("\n").toStdString());
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE SUPERFICIE <> 10000").toInt(), 0);
  }
  EXPECT_FALSE(data->FDTransaction.Active());
}

// The list scrolls sideways anyway: the model's name reads whole.
TEST_F(QdcTrattProgTest, ModelNamesReadWholeInTheList) {
  const QString name = "OLIVETO GREVE E COLLINA";
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET NOME = ? WHERE ID = 902 AND ACCOUNT = 100", {name});
  TfrmMainQDC w;
  w.resize(1110, 601);
  openTab(w);
  // Lets the pending layout and resize events run, since the widths measured below depend on them.
  QCoreApplication::processEvents();
  auto* g = child<plat::DbGrid>(w, "dbgTrattProgram");
  ASSERT_TRUE(g->isVisible());
  // Stays at -1 if the name is not found, which stops the test before the widths are compared.
  int row = -1;
  for (int r = 0; r < g->model()->rowCount(); ++r)
    if (g->model()->index(r, 1).data().toString() == name) row = r;
  ASSERT_GE(row, 0);
  // The column must hold the whole name plus a small margin, yet take no more than half of the
  // visible width so that other columns remain in sight.
  EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(name) + 6);
  EXPECT_LE(g->columnWidth(1), g->viewport()->width() / 2);
}

}  // namespace

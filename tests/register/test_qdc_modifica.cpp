// A stored treatment opened for change from the register, as a person does
// it, and saved with nothing changed but the note or the area choice: every
// column of every row read back from another connection; only what a save
// stamps, and what the change itself asks for, may differ.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "RegisterWindowQueries.h"
#include "CFP.h"
#include "CFPText.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "RegisterRegister.h"
#include "RowCheck.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;

// Every column of every row of a table, keyed "ID.COLUMN".
using Stored = QMap<QString, QVariant>;

// Two accounts hold the same data, the second with IDs higher by 50. The tests work as account 100
// and compare whole tables, so a save that touched the other account's rows would be seen.
class QdcModificaTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    AccountUtente = 100;
    // Read once and used for all dates, so the rows of one run agree with each other.
    oggi = QDate::currentDate();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      // Company 1 owns the land and the stock, while company 2 below employs the operator and owns
      // the sprayer. The rows keep the two apart as the discharging and the executing firm.
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A1", .name = "CANTINA",
          .shortName = "CANTINA", .more = {{"SCARICA_FITO", "TRUE"}}});
      seed::Add(main(), seed::Company{.id = 2 + o, .account = acc, .code = "A2", .name = "TERZI", .shortName = "TERZI"});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE", .common = 1169});
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "LUOGO", .shortName = "L"});
      seed::Add(main(), seed::Estate{.id = 12 + o, .account = acc, .code = "P", .name = "PODERE", .company = 1 + o,
          .place = 12 + o});
      // One plot with a buffer strip: the area choice shows.
      seed::Add(main(), seed::Plot{.id = 12 + o, .account = acc, .code = "X", .name = "VIGNA", .company = 1 + o,
          .estate = 12 + o, .place = 12 + o, .cropType = 3 + o, .area = 10000, .more = {{"SUPERFICIE_BUFFER", 2000}}});
      // No buffer strip here. With the 10000 of the other plot the rows on both plots cover 15000,
      // that is 1.5 hectares.
      seed::Add(main(), seed::Plot{.id = 13 + o, .account = acc, .code = "Y", .name = "CAMPO", .company = 1 + o,
          .estate = 12 + o, .place = 12 + o, .cropType = 3 + o, .area = 5000});
      // The cost of 2 and the markup of 10 explain the stored amounts: 4.005 KG cost 8.01, and
      // 8.01 with ten per cent added is 8.811, stored as 8.81.
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "100", .name = "ZOLFO", .registration = 100,
          .unit = "KG", .cost = 2, .more = {{"DATA_SMALTIMENTO_SCORTE", oggi.addYears(2)}, {"PERC_RICARICO", 10}}});
      // Two rules of the product on the crop: the row was stored for the second.
      for (auto [avv, dose] : {std::pair{"PERONOSPORA", 5}, {"OIDIO", 4}})
        seed::Add(main(), seed::ProductRule{.account = acc, .registration = 100, .cropType = 3 + o,
            .more = {{"TIPO_COLTURA_ID_COMUNE", 1169}, {"DOSE_HA_MAX", dose}, {"UM_FITO", "KG"}, {"AVVERSITA", avv}}});
      // The licence date, like the product's, is counted from today, so it lies ahead whenever the
      // test runs.
      seed::Add(main(), seed::Operator{.id = 7 + o, .account = acc, .company = 2 + o, .surname = "ROSSI",
          .name = "MARIO", .kind = "DIP INDETERMINATO", .more = {{"DATA_SCAD_PAT_FITO", oggi.addYears(1)}}});
      seed::Add(main(), seed::Equipment{.id = 20 + o, .account = acc, .company = 2 + o, .code = "C20",
          .name = "ATOMIZZATORE", .kind = "ATOMIZZATORE"});
      seed::Add(main(), seed::TreatmentType{.id = 3 + o, .account = acc, .name = "MODELLO A"});
      const QString mese = getMeseNome(oggi.month());
      // Both rows were stored with a typed quantity (a percentage with
      // decimals), row lengths of their own, a register date of their own and
      // an app name that is not the one the editor would compose.
      seed::AddDone(main(), acc, {{"ID", 90 + o}, {"DATA", oggi}, {"DATA_QDC", oggi.addDays(-40)}, {"MESE", mese},
          {"TP_T_RAGGRUPPAMENTO", "TR;" + oggi.toString("yyyy-MM-dd") + ";0003"}, {"TIPO_TRATTAMENTO", 3 + o},
          {"TIPO_COLTURA", 3 + o}, {"AZIENDA_ID", 1 + o}, {"AZIENDA", "CANTINA"}, {"LUOGHI_IDS", "0012"},
          {"NOME_LUOGHI", "L"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0012,0013"}, {"TUTTI_APZ", "TUTTI-2-2"},
          {"SUPERFICIE", 15000}, {"TIPO_SUPERFICIE", "AREA TOTALE"}, {"FITOFARMACO", 5 + o}, {"FITO_FERTI", "FITO"},
          {"NOME_PRODOTTO", "ZOLFO"}, {"UM", "KG"}, {"DOSE_HA_MAX", 4}, {"PERC_FITO_EROGATA", 66.67},
          {"QTA_HA", 2.67}, {"QTA_TOT", 4.005}, {"ACQUA_HA_EROGATA", 60}, {"VELOCITA", 100}, {"VEGETAZIONE", "60"},
          {"LUNGHEZZA_FILARI", 1333}, {"AVVERSITA", "OIDIO"}, {"CONDIZIONI_CLIMA", "COPERTO"},
          {"AZIENDA_CHE_ESEGUE", 2 + o}, {"AZIENDA_CHE_SCARICA", 1 + o}, {"OPERATORI_IDS", "0007"},
          {"NOME_OPERATORE", "MARIO ROSSI"}, {"ATTREZZATURA", 20 + o}, {"NOTE", "CTR OK - QTA OK"},
          {"COSTO_FITO_UM", 2}, {"COSTO_TOTALE", 8.01}, {"PREZZO_TOTALE", 8.81}, {"PERC_RICARICO", 10},
          {"GR_RAME", 0}, {"NOME", ""}});
      // A fertiliser spread with the sprayer of the executing firm.
      seed::Add(main(), seed::Fertiliser{.id = 8 + o, .account = acc, .name = "UREA", .unit = "KG", .cost = 1,
          .more = {{"DOSE_HA_MAX", 10}}});
      // The figures agree with each other: half of the dose of 10 is 5 per hectare, which over 1.5
      // hectares gives 7.5. At a cost of 1 and no markup, cost and price are both 7.5, so a
      // recalculation on saving has no reason to change them.
      seed::AddDone(main(), acc, {{"ID", 91 + o}, {"DATA", oggi}, {"DATA_QDC", oggi}, {"MESE", mese},
          {"TP_T_RAGGRUPPAMENTO", "TR;" + oggi.toString("yyyy-MM-dd") + ";0003"}, {"TIPO_TRATTAMENTO", 3 + o},
          {"TIPO_COLTURA", 3 + o}, {"AZIENDA_ID", 1 + o}, {"AZIENDA", "CANTINA"}, {"LUOGHI_IDS", "0012"},
          {"NOME_LUOGHI", "L"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0012,0013"}, {"TUTTI_APZ", "TUTTI-2-2"},
          {"SUPERFICIE", 15000}, {"TIPO_SUPERFICIE", "AREA TOTALE"}, {"FERTILIZZANTE", 8 + o}, {"FITO_FERTI", "FERTI"},
          {"NOME_PRODOTTO", "UREA"}, {"UM", "KG"}, {"DOSE_HA_MAX", 10}, {"PERC_FITO_EROGATA", 50}, {"QTA_HA", 5},
          {"QTA_TOT", 7.5}, {"ACQUA_HA_EROGATA", 50}, {"VELOCITA", 100}, {"VEGETAZIONE", "60"},
          {"LUNGHEZZA_FILARI", 3100}, {"AVVERSITA", "FERTILIZZANTE"}, {"CONDIZIONI_CLIMA", "COPERTO"},
          {"AZIENDA_CHE_ESEGUE", 2 + o}, {"AZIENDA_CHE_SCARICA", 1 + o}, {"OPERATORI_IDS", "0007"},
          {"NOME_OPERATORE", "MARIO ROSSI"}, {"ATTREZZATURA", 20 + o}, {"NOTE", "CTR OK - QTA OK"},
          {"COSTO_FITO_UM", 1}, {"COSTO_TOTALE", 7.5}, {"PREZZO_TOTALE", 7.5}, {"PERC_RICARICO", 0},
          {"GR_RAME", 0}, {"NOME", ""}});
      // Treated on the buffer strip alone.
      seed::AddDone(main(), acc, {{"ID", 92 + o}, {"DATA", oggi}, {"DATA_QDC", oggi}, {"MESE", mese},
          {"TP_T_RAGGRUPPAMENTO", "TR;" + oggi.toString("yyyy-MM-dd") + ";0003"}, {"TIPO_TRATTAMENTO", 3 + o},
          {"TIPO_COLTURA", 3 + o}, {"AZIENDA_ID", 1 + o}, {"AZIENDA", "CANTINA"}, {"LUOGHI_IDS", "0012"},
          {"NOME_LUOGHI", "L"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0012"}, {"TUTTI_APZ", "PARZIALE-1-2"},
          {"SUPERFICIE", 2000}, {"TIPO_SUPERFICIE", "AREA BUFFER"}, {"FITOFARMACO", 5 + o}, {"FITO_FERTI", "FITO"},
          {"NOME_PRODOTTO", "ZOLFO"}, {"UM", "KG"}, {"DOSE_HA_MAX", 5}, {"PERC_FITO_EROGATA", 60}, {"QTA_HA", 3},
          {"QTA_TOT", 0.6}, {"ACQUA_HA_EROGATA", 60}, {"VELOCITA", 100}, {"VEGETAZIONE", "60"},
          {"LUNGHEZZA_FILARI", 3100}, {"AVVERSITA", "PERONOSPORA"}, {"CONDIZIONI_CLIMA", "COPERTO"},
          {"AZIENDA_CHE_ESEGUE", 2 + o}, {"AZIENDA_CHE_SCARICA", 1 + o}, {"OPERATORI_IDS", "0007"},
          {"NOME_OPERATORE", "MARIO ROSSI"}, {"ATTREZZATURA", 20 + o}, {"NOTE", "CTR OK - QTA OK"},
          {"COSTO_FITO_UM", 2}, {"COSTO_TOTALE", 1.2}, {"PREZZO_TOTALE", 1.32}, {"PERC_RICARICO", 10},
          {"GR_RAME", 0}, {"NOME", ""}});
      // A planned row covers one hectare, so its total equals the 2.67 per hectare and costs 5.34.
      // Its NOME is not among the stamped columns and must survive the save, while ATTIVO is
      // stored as FALSE and may change.
      seed::AddPlanned(main(), acc, {{"ID", 70 + o}, {"DATA", oggi}, {"MESE", mese},
          {"TP_T_RAGGRUPPAMENTO", "TP;" + oggi.toString("yyyy-MM-dd") + ";0003"}, {"TIPO_TRATTAMENTO", 3 + o},
          {"TIPO_COLTURA", 3 + o}, {"AZIENDA", "MODELLO A"}, {"SUPERFICIE", 10000},
          {"TIPO_SUPERFICIE", "AREA TOTALE"}, {"FITOFARMACO", 5 + o}, {"UM", "KG"}, {"DOSE_HA_MAX", 4},
          {"PERC_FITO_EROGATA", 66.67}, {"QTA_HA", 2.67}, {"QTA_TOT", 2.67}, {"ACQUA_HA_EROGATA", 100},
          {"VELOCITA", 100}, {"VEGETAZIONE", "100"}, {"LUNGHEZZA_FILARI", 13000}, {"AVVERSITA", "OIDIO"},
          {"NOTE", "CTR OK - QTA NV"}, {"COSTO_FITO_UM", 2}, {"COSTO_TOTALE", 5.34}, {"GR_RAME", 0},
          {"NOME", "SCELTO DALL'APP"}, {"ATTIVO", "FALSE"}});
    }
    // A second connection doesn't see uncommitted changes of the first, so what it reads is what
    // the editor really stored.
    testsupport::ConnectLocal(altro, mainPath);
  }
  void TearDown() override {
    // Closed before the base class cleans up, so that no connection of this fixture is still open
    // on the database by then.
    altro.Disconnect();
    CoreTest::TearDown();
  }

  // Flattens a table into one map, so that two readings can be compared cell by cell. The rows of
  // both accounts are included; for example row 90 gives the keys "90.NOTE" and "90.SUPERFICIE".
  // ID has to be unique in the table, or later rows would overwrite earlier ones.
  Stored leggi(const QString& table) {
    Stored out;
    QSqlQuery q(altro.db());
    EXPECT_TRUE(q.exec("SELECT * FROM " + table));
    const QSqlRecord rec = q.record();
    const int id = rec.indexOf("ID");
    while (q.next())
      for (int i = 0; i < rec.count(); ++i)
        out.insert(q.value(id).toString() + "." + rec.fieldName(i), q.value(i));
    return out;
  }

  // Opens the row from its list as a person does and runs script on the editor.
  void modifica(bool programmato, int id, const std::function<void(QDialog*)>& script) {
    // A new window for each call, so that no selection or filter is left over from the previous
    // case.
    TfrmMainQDC w;
    w.show();
    auto* pagine = w.findChild<QTabWidget*>("pgQDC");
    pagine->setCurrentWidget(w.findChild<QWidget*>(programmato ? "tsTrattamentiProg" : "tsTrattamenti"));
    // For treatments already done the test presses this button before it looks for the row by its
    // ID; the planned ones need no such step.
    if (!programmato) w.findChild<QPushButton*>("btFitoDETT")->click();
    auto* grid = w.findChild<plat::DbGrid*>(programmato ? "dbgTrattProgram" : "dbgTrattamenti");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->dataSource()->Locate("ID", id)) << id;
    // The grid's current cell is set to match the dataset, as a person's click would do. RecNo
    // starts at 1 and model rows at 0.
    grid->setCurrentIndex(grid->model()->index(grid->dataSource()->RecNo() - 1, 1));
    // Tells whether the editor really appeared. A failed assertion inside the timer's function
    // leaves just that function, so the check after the click relies on this flag.
    bool aperto = false;
    // Armed before the click, because the editor is modal and BtnClick doesn't return until it
    // closes. The timer fires inside the editor's own event loop, where the script can work on it.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      aperto = true;
      msgs.dialogAnswers << plat::mbYes;  // checks that fail: store it anyway
      script(d);
      d->findChild<QPushButton*>("btInserisciModifica")->click();
      // Answers that nobody asked for are dropped, so they can't reply to a question of a later
      // case.
      msgs.dialogAnswers.clear();
      // Ends the modal loop also when the save left the editor open; otherwise the click that
      // opened it would never return.
      d->reject();
    });
    w.findChild<plat::DbNavigator*>(programmato ? "DBNavTP" : "DBNavTrattamenti")->BtnClick(plat::DbNavigator::nbEdit);
    EXPECT_TRUE(aperto);
  }

  QDate oggi;
  plat::DbConnection altro{"qdc_modifica_altro"};
};

// Types through key events instead of setText, which doesn't emit textEdited; code that reacts to
// a person's typing therefore runs here too.
void Digita(QLineEdit* e, const QString& testo) {
  e->setFocus();
  // The first character replaces the old text. With an empty testo no key is sent and the old text
  // would stay.
  e->selectAll();
  for (const QChar c : testo) {
    // The key code is 0 because the line edit inserts the text carried by the event.
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(e, &k);
  }
}

// Each case opens one row, makes one change, saves and compares the whole table before and after.
// The stored values are ones the editor might be tempted to recompute, such as a percentage of
// 66.67 or the second of two rules for the same product, so a column that silently follows the
// editor's defaults shows up as an extra change.
TEST_F(QdcModificaTest, ANoteOrAnAreaChoiceKeepsTheAdversityAndEveryColumnNotFollowingIt) {
  // What every save of a treatment stamps: the checks run again and, on a
  // planned row, the app's flag and its dosage sheets.
  const QStringList timbrate = {"NOTE", "CTRL_RICHIESTI", "CTRL_NON_RICHIESTI", "CTRL_NON_VALUTABILI"};
  // Planned rows have four more columns that a save may touch.
  const QStringList timbrateProg = timbrate + QStringList{"ATTIVO", "PDF_HA_ATR", "PDF_ATR_HA", "PDF_QTA_LUOGO"};
  struct Caso {
    const char* nome;
    bool programmato;
    int id;
    // The change made in the open editor, run before the save button is pressed; an empty function
    // tests a save with nothing touched.
    std::function<void(QDialog*)> cambia;
    QStringList cambiano;  // beyond the stamped ones
  };
  // Rows 90 and 70 serve two cases each, which works because every case puts its row back at the
  // end.
  const QList<Caso> casi = {
      {"effettuato, la nota", false, 90,
       [](QDialog* d) { Digita(d->findChild<QLineEdit*>("eNote2"), "RIPASSO"); }, {"NOTE2"}},
      {"effettuato, la scelta dell'area", false, 90,
       [](QDialog* d) { d->findChild<QRadioButton*>("rbNoBuffer")->click(); },
       // the plots outside the buffer: the area and what follows from it
       {"APPEZZAMENTI_IDS", "TUTTI_APZ", "SUPERFICIE", "TIPO_SUPERFICIE", "LUNGHEZZA_FILARI", "QTA_TOT", "QTA_HA",
        "COSTO_TOTALE", "PREZZO_TOTALE"}},
      {"effettuato con un concime e la sua attrezzatura, la nota", false, 91,
       [](QDialog* d) { Digita(d->findChild<QLineEdit*>("eNote2"), "RIPASSO"); }, {"NOTE2"}},
      {"effettuato sulla fascia buffer, la percentuale del prodotto", false, 92,
       [](QDialog* d) { d->findChild<QScrollBar*>("sbFitoQta")->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       // the quantities follow; the buffer area it was stored with stays
       {"PERC_FITO_EROGATA", "QTA_TOT", "QTA_HA", "COSTO_TOTALE", "PREZZO_TOTALE"}},
      {"programmato, la nota", true, 70,
       [](QDialog* d) { Digita(d->findChild<QLineEdit*>("eNote2"), "RIPASSO"); }, {"NOTE2"}},
      {"programmato, nulla", true, 70, [](QDialog*) {}, {}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const QString tabella = c.programmato ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
    // Read before the window opens. It is both the reference for the comparison and the source
    // from which the row is restored.
    const Stored prima = leggi(tabella);
    // Without this the closing message of an earlier case could satisfy the check below.
    msgs.clear();
    modifica(c.programmato, c.id, c.cambia);
    EXPECT_TRUE(msgs.texts().join('\n').contains("MODIFICA CONCLUSA")) << msgs.texts().join(" | ").toStdString();
    const Stored dopo = leggi(tabella);
    // Equal keys mean that no row was added or lost. It must hold before the values are compared,
    // as a missing key would read as an empty value.
    ASSERT_EQ(dopo.keys(), prima.keys());
    // Covers the entire table, so a changed cell in another row counts as well and fails the
    // comparison, since the expected names all belong to the row under test.
    QStringList cambiate;
    for (auto it = prima.begin(); it != prima.end(); ++it)
      if (!plat::SameStoredValue(it.value(), dopo.value(it.key()))) cambiate << it.key();
    // Takes from the permitted columns those that did change. A listed column may therefore stay
    // as it was, while a change outside the list is an error.
    QStringList attese;
    for (const QString& col : (c.programmato ? timbrateProg : timbrate) + c.cambiano)
      if (cambiate.contains(QString::number(c.id) + "." + col)) attese << QString::number(c.id) + "." + col;
    // The changes come from a map and are in key order, so the expected names must be sorted to be
    // compared as lists.
    attese.sort();
    // On a failure each changed cell is written with its old and new value, which shows at once
    // what the save altered.
    EXPECT_EQ(cambiate, attese) << "prima: "
                                << [&] {
                                     QStringList v;
                                     for (const QString& k : cambiate) v << k + "=" + prima[k].toString() + "→" + dopo[k].toString();
                                     return v.join(" ");
                                   }().toStdString();
    if (c.cambiano.contains("SUPERFICIE")) {
      // The stored text has two spaces after AREA, and the comparison is exact.
      EXPECT_EQ(dopo.value(QString::number(c.id) + ".TIPO_SUPERFICIE").toString(), "AREA  NON BUFFER");
    }
    if (c.id == 92) {  // one step of the bar
      // The row was stored with 60 and a single step adds 1, so 61 also shows that the bar started
      // from the stored percentage and not from a default.
      EXPECT_DOUBLE_EQ(dopo.value(QString::number(c.id) + ".PERC_FITO_EROGATA").toDouble(), 61);
    }
    // Put back for the next case.
    for (auto it = prima.begin(); it != prima.end(); ++it)
      if (it.key().startsWith(QString::number(c.id) + ".") && !it.key().endsWith(".ID"))
        Exec(main(), "UPDATE " + tabella + " SET " + it.key().section('.', 1) + " = ? WHERE ID = ?",
             {it.value(), c.id});
  }
}

}  // namespace

/*
 * Prepares the data and the surroundings that tests of the register window's warehouse tabs need,
 * and undoes its process-wide changes afterwards. SetUp seeds accounts 100 and 200 with matching
 * rows, then products with their crop rules and the fertilisers, and finally remembers the module
 * factory and the working directory before moving to the source directory. Tests add documents
 * with doc, reach widgets through child and MagTabs, and redirect printing with noPrint, which
 * gathers report names in printed. TearDown puts back the directory and the factory before the
 * base class cleans up.
 */
#pragma once
// The warehouse tabs of the register window on a database of two accounts,
// with the helpers their tests share.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QHeaderView>
#include <QTabWidget>
#include <QTimer>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include "RegisterWindowQueries.h"
#include "DocumentRows.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MagazzinoRules.h"
#include "MainQDC.h"
#include "Modules.h"
#include "QdcDocumenti.h"
#include "QdcFerti.h"
#include "QdcFito.h"
#include "QdcLimiti.h"
#include "QdcMagPanel.h"
#include "QdcSimulatore.h"
#include "ReadProgress.h"
#include "RegisterRegister.h"
#include "Report.h"
#include "TestSupport.h"
#include "WebFixture.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace qdc_magazzino_test {

using testsupport::Exec;
using testsupport::Scalar;

inline const QDate k1Mar(2024, 3, 1), k2Mar(2024, 3, 2);

class QdcMagazzinoTabs : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    // Needs dir, so it comes after the base SetUp; the window reads a copy of the template, not
    // the template itself.
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, testsupport::CopyTemplate(dir, "comuni.fdb"));
    // The day's realignment has run: the window does not touch the products.
    cfp->SetOptionToDatabase("UltimoAggFito", QDateTime::currentDateTime().toString(
                                                  QLocale().dateTimeFormat(QLocale::ShortFormat)));
    for (int acc : {100, 200}) {
      // Shifts the ids of account 200 by 50 so that both accounts fit in the same tables: company
      // 1 becomes 51, party 30 becomes 80, crops 3 and 4 become 53 and 54.
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A", .name = "Cantina " + QString::number(acc),
          .shortName = "CANT" + QString::number(acc)});
      seed::Add(main(), seed::Party{.id = 30 + o, .account = acc, .code = "F", .name = "F", .kind = "FOR",
          .shortName = "FORN" + QString::number(acc)});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "TRUE"});
    }
    //  id nreg description bio crop
    product(5, 4321, "ZOLFO L'ORO 50%", "TRUE", {3, 4});
    // Differs from product 5 on two counts: not allowed for bio, and with a rule for crop 3 alone,
    // so filters by bio or by crop can tell them apart.
    product(6, 999, "RAME BLU", "FALSE", {3});
    Exec(main(), "UPDATE FITOFARMACI SET GIACENZA_INIZIALE = 10, ETICHETTA = NULL WHERE ID = 5");
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "KG", .more = {{"GIACENZA_INIZIALE", 7}}});
    seed::Add(main(), seed::Fertiliser{.id = 62, .account = 200, .name = "UREA 200", .unit = "KG"});
    // Kept so that a test may install its own factory under this name; TearDown puts this one
    // back.
    saved = GetModuleFactory("TfrmCaricaDocumentiContabili");
    savedDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  }
  void TearDown() override {
    QDir::setCurrent(savedDir);
    SetModuleFactory("TfrmCaricaDocumentiContabili", saved);
    // An answer still queued means that a dialog the test expected never asked for it.
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty());
    CoreTest::TearDown();
  }
  // Adds one rule for each crop in the list, tied to the product by registration number and not by
  // id; an empty list leaves the product without rules.
  void product(int id, int nreg, const QString& desc, const QString& bio, const QList<int>& crops) {
    seed::Add(main(), seed::Product{.id = id, .code = "C", .name = desc, .registration = nreg, .unit = "KG",
        .more = {{"BIO_CONSENTITO", bio}}});
    for (int c : crops) seed::Add(main(), seed::ProductRule{.registration = nreg, .cropType = c});
  }
  void doc(int account, int azienda, const QVariant& cliFor, const QString& tipo, const QString& azione,
           const QVariant& fito, const QVariant& ferti, const QString& nInterno, const QVariant& xml = {}) {
    // The row below names no account, so this object supplies it; it must stay alive until Write
    // has run.
    testsupport::AsAccount as(account);
    documentrows::DocumentRow r{.tipoDoc = tipo, .numeroDoc = 7, .numeroDocInterno = nInterno,
                           .dataDoc = QDate::currentDate(), .azienda = azienda, .azione = azione,
                           .inviatoXml = xml.toDateTime(), .quantitaArt = 5};
    // Null arguments leave these fields unset, since toInt would turn a null into 0, an id that
    // stands for no row here.
    if (!cliFor.isNull()) r.cliFor = cliFor.toInt();
    if (!fito.isNull()) r.fito = fito.toInt();
    if (!ferti.isNull()) r.ferti = ferti.toInt();
    documentrows::Write(r);
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    // Records a failure but still returns null, as a fatal assertion cannot be used in a function
    // that returns a value.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The tabs with a ledger beside their list: the tab, its list and its ledger panel.
  struct MagTab {
    const char* tab;
    const char* grid;
    // Belongs to the window given to MagTabs, so it must not be used after that window is gone.
    QdcMagPanel* panel;
  };
  static std::vector<MagTab> MagTabs(TfrmMainQDC& w) {
    return {{"tsFito", "DBGFito", child<QdcFito>(w, "fito")->mag},
            {"tsFertilizzanti", "dbgFerti", child<QdcFerti>(w, "ferti")->mag},
            {"tsMoviProd", "dbgDoc", child<QdcDocumenti>(w, "documenti")->mag}};
  }
  // Walks the query from first row to last and leaves its cursor at the end. A row reads like
  // "RAME BLU/VITE"; no rows give an empty list.
  QStringList descrizioni(plat::DbQuery& q) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
      out << q.FieldByName("DESCRIZIONE").asString() + "/" + q.FieldByName("NOME_COLTURA").asString();
    return out;
  }
  // Prints are checked, not sent to the printer.
  void noPrint(QdcMagPanel* p) {
    // The report is still prepared, so an error in its layout or data fails the test. The lambda
    // holds this fixture, which must outlive the panel's use of it.
    p->stampa = [this](plat::Report& r, const QString& name) {
      printed << name;
      EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
    };
  }
  ModuleFactory saved;
  QString savedDir;
  QStringList printed;
};

}  // namespace qdc_magazzino_test

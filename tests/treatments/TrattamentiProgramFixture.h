/*
 * Fills a fresh database with matching registries for accounts 100 and 200, then gives the tests
 * what they need to drive the editor window. A test may add a done or planned row, sets the
 * window's properties and shows it through open, picks entries through choose, and leaves through
 * closeWithoutQuestion. Rows come first, since the window is shown against what is already stored.
 * The base fixture expects no scripted answer to remain at the end, and the closing helper
 * respects that.
 */
#pragma once
// The treatment editor on a copied database with two accounts: the fixture
// and helpers shared by the editor's tests.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDateEdit>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <QMap>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "CFP.h"
#include "CFPText.h"
#include "Contrast.h"
#include "LockWait.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "Styles.h"
#include "TestData.h"
#include "TrattamentiProgram.h"
#include "TreatmentsFixture.h"
#include "Widgets.h"

namespace trattamenti_program_test {

using treattest::Exec;

class EditorTest : public treattest::TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AccountUtente = 100;
    const QDate oggi = QDate::currentDate();
    for (int acc : {100, 200}) {
      // Ids of account 200 are those of account 100 plus 50: company 1 becomes 51, product 5
      // becomes 55. The account 200 names mostly differ too, so a row leaking from the other
      // account shows up in a list by its text.
      const int o = acc == 100 ? 0 : 50;
      auto azienda = [&](int id, const QString& nome) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A" + QString::number(id + o), .name = nome,
            .shortName = nome, .more = {{"SCARICA_FITO", "FALSE"}}});
      };
      azienda(1, acc == 100 ? "CANTINA" : "CANTINA 200");
      azienda(2, acc == 100 ? "TERZI" : "TERZI 200");
      azienda(3, "Az Generica");
      AddCrop(3 + o, acc, acc == 100 ? "VITE" : "VITE 200");
      // The second crop has treatments switched off, against the "TRUE" that AddCrop writes for
      // the first, so a list of treatable crops can be told from a list of all crops.
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "FALSE", .common = 2000});
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "LUOGO", .shortName = "L"});
      seed::Add(main(), seed::Estate{.id = 12 + o, .account = acc, .code = "P", .name = "PODERE", .company = 1 + o,
          .place = 12 + o});
      seed::Add(main(), seed::Plot{.id = 12 + o, .account = acc, .code = "X", .name = "APPEZZA", .company = 1 + o,
          .estate = 12 + o, .place = 12 + o, .cropType = 3 + o, .area = 10000});
      // Only the id is shifted by account. The registration number stays the same in both, so a
      // lookup by registration alone would find two products. Just the product with registration
      // 100 carries a value in APPROVATO_DA_CONSORZIO.
      auto prodotto = [&](int id, int nreg, const QString& desc, const QVariant& smaltimento, int tc) {
        seed::Add(main(), seed::Product{.id = id + o, .account = acc, .code = QString::number(nreg), .name = desc,
            .registration = nreg, .unit = "KG", .cost = 2,
            .more = {{"DATA_SMALTIMENTO_SCORTE", smaltimento}, {"APPROVATO_DA_CONSORZIO", nreg == 100 ? "1037" : ""}}});
        seed::Add(main(), seed::ProductRule{.account = acc, .registration = nreg, .cropType = tc,
            .more = {{"TIPO_COLTURA_ID_COMUNE", 1169}, {"DOSE_HA_MAX", 5}, {"UM_FITO", "KG"}}});
      };
      // The three products cover the cases of the disposal date: none, long past, and a year
      // ahead. The last one's rule names crop 999, which is not among the crops added here and is
      // not shifted by account.
      prodotto(5, 100, acc == 100 ? "ZOLFO DELL'ORTO" : "ZOLFO 200", {}, 3 + o);
      prodotto(6, 101, "RAME SCADUTO", QDate(2000, 1, 1), 3 + o);
      prodotto(7, 102, "UNIVERSALE", oggi.addYears(1), 999);
      auto operatore = [&](int id, const QString& nome, const QVariant& scad, const QVariant& fine) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = 2 + o, .surname = "ROSSI", .name = nome,
            .kind = "DIP INDETERMINATO", .more = {{"DATA_SCAD_PAT_FITO", scad}, {"DATA_FINE_RAPPORTO", fine}}});
      };
      // The dates sit on the edges: one expiry is today, one was yesterday, and the third is a
      // year off but belongs to someone whose employment ended ten days ago.
      operatore(7, "MARIO", oggi, {});
      operatore(8, "SCADUTO", oggi.addDays(-1), {});
      operatore(9, "USCITO", oggi.addYears(1), oggi.addDays(-10));
      auto attrezzo = [&](int id, const QString& desc, const QString& tipo, const QVariant& venduto) {
        seed::Add(main(), seed::Equipment{.id = id + o, .account = acc, .company = 2 + o, .code = "C" + QString::number(id),
            .name = desc, .kind = tipo, .more = {{"DATA_VENDITA", venduto}}});
      };
      // One sprayer in use, one machine of another kind and one sprayer sold five days ago, so
      // that a filter on kind and a filter on sale date each have something to drop.
      attrezzo(20, "ATOMIZZATORE A", "ATOMIZZATORE", {});
      attrezzo(21, "TRATTORE", "TRATTRICE", {});
      attrezzo(22, "VENDUTO", "ATOMIZZATORE", oggi.addDays(-5));
      seed::Add(main(), seed::TreatmentType{.id = 3 + o, .account = acc, .name = acc == 100 ? "MODELLO A" : "MODELLO 200"});
    }
  }

  // The done row 90 of account 100 the editing tests open: today, company 1,
  // crop 3, product 5 on estate 12, done and unloaded by company 2.
  treatmentrows::DoneTreatment Done90() const {
    treatmentrows::DoneTreatment t;
    t.data = QDate::currentDate();
    t.aziendaId = 1;
    t.tipoColtura = 3;
    t.fitofarmaco = 5;
    t.aziendaCheEsegue = 2;
    t.aziendaCheScarica = 2;
    t.attrezzatura = 20;
    // Estate and operator ids are text padded to four digits, while the plot id is given here
    // without padding.
    t.poderiIds = "0012";
    t.appezzamentiIds = "12";
    t.operatoriIds = "0007";
    t.percFitoErogata = 80;
    t.qtaTot = 1;
    t.qtaHa = 1;
    t.vegetazione = "60";
    t.note = "CTR OK - QTA OK";
    t.condizioniClima = "COPERTO";
    t.tipoTrattamento = 3;
    return t;
  }
  void AddDone(const treatmentrows::DoneTreatment& t, int id = 90) { seed::Add(main(), seed::Treatment{.id = id, .row = t}); }
  void AddPlanned(const treatmentrows::PlannedTreatment& t, int id = 70) {
    seed::Add(main(), seed::PlannedTreatment{.id = id, .row = t});
  }

  // Finds a control by its objectName and type. A miss is recorded as a failure but still returns
  // null, because a fatal assertion cannot be used in a function that returns a value; the caller
  // must not rely on the pointer after that.
  template <class T>
  T* c(TfrmTrattamentiProgram& w, const char* name) {
    T* x = w.findChild<T*>(name);
    EXPECT_NE(x, nullptr) << name;
    return x;
  }
  QStringList items(QComboBox* cb) {
    QStringList l;
    for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
    return l;
  }
  // With soloSpuntati set, only the ticked entries are returned, in list order.
  QStringList items(plat::CheckListBox* clb, bool soloSpuntati = false) {
    QStringList l;
    for (int i = 0; i < clb->count(); ++i)
      if (!soloSpuntati || clb->Checked(i)) l << clb->itemText(i);
    return l;
  }
  // Takes the first entry that begins with start, so a padded id such as "0001-" is enough. Qt
  // emits activated only for a choice made by the user, hence the explicit emit after the index is
  // set.
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
  // The properties are set before show so that they are in place when the window opens. The
  // defaults mean a new row; to open a stored one, pass its state and its id as text, for instance
  // "90".
  void open(TfrmTrattamentiProgram& w, const QString& chi, const QString& stato = "INSERIMENTO",
            const QString& id = "-1") {
    w.setProperty("daCHI", chi);
    w.setProperty("frmSTATO", stato);
    w.setProperty("IDTratta", id);
    w.show();
  }
  // Closes, leaving whatever was chosen (yes to the question when it comes).
  void closeWithoutQuestion(TfrmTrattamentiProgram& w) {
    // The answer is queued in case the question comes and cleared afterwards in case it does not,
    // since TearDown fails on a leftover answer.
    msgs.dialogAnswers << plat::mbYes;
    w.reject();
    msgs.dialogAnswers.clear();
  }
};

}  // namespace trattamenti_program_test

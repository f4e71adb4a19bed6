// Equipment: the kind, inspection, price and document rules, the editor on
// the shared query with its deadlines and alerts, the cost documents, the
// pictures and the copy or sale to another company.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "Attrezzatura.h"
#include "AttrezzaturaRules.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Storage.h"

using plat::DbQuery;
using regtest::Exec;

namespace {

// Showing the box and requiring its data are separate answers. IRRORATRICE shows the box yet
// demands nothing, the three kinds above it do both, and TRATTORE or an empty kind does neither.
TEST(AttrezzaturaRules, KindDecidesSprayerBoxAndRequiredData) {
  const struct {
    const char* kind;
    bool box, required;
  } cases[] = {{"ATOMIZZATORE", true, true},   {"BOTTE DISERBO", true, true}, {"BARRA DISERBO", true, true},
               {"IRRORATRICE", true, false},   {"TRATTORE", false, false},    {"", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SprayerBoxShown(c.kind), c.box) << c.kind;
    EXPECT_EQ(SprayerDataRequired(c.kind), c.required) << c.kind;
  }
}

// An empty result means the record is complete; otherwise each missing value adds one line ending
// in "\r\n". The fifth and sixth values are the tank capacity and the water volume. The blank
// record lists four lines and not six, because an empty kind asks for no sprayer data.
TEST(AttrezzaturaRules, MissingLines) {
  const struct {
    AttrezzaturaRecord r;
    QString lines;
  } cases[] = {
      {{"IRRORATRICE 600", "1", "100", "IRRORATRICE", "", ""}, ""},
      {{"BOTTE", "1", "100", "BOTTE DISERBO", "", "300"}, QString::fromUtf8("- Capacità Serbatoio\r\n")},
      {{"BARRA", "1", "100", "BARRA DISERBO", "12", ""}, "- Volume Acqua HA\r\n"},
      {{}, "- Descrizione\r\n- Azienda\r\n- Account\r\n- Tipo di Attrezzatura\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(AttrezzaturaMissing(c.r), c.lines) << c.r.tipo.toStdString();
}

// The interval is added as days, not as a calendar year. From 10 January 2024, 365 days pass over
// 29 February and land on 9 January 2025, while from 10 January 2023 they land on the same day a
// year later. An invalid start date gives an invalid result.
TEST(AttrezzaturaRules, NextInspectionCountsDays) {
  EXPECT_EQ(NextInspection(QDate(2024, 1, 10), 365), QDate(2025, 1, 9));
  EXPECT_EQ(NextInspection(QDate(2023, 1, 10), 365), QDate(2024, 1, 10));
  EXPECT_FALSE(NextInspection(QDate(), 365).isValid());
}

// The empty value is what the second argument changes. At show an empty recovery value reads like
// TRUE and gives "No Iva", but outside show it reads like FALSE and gives "Costo Ivato". The sale
// captions also differ: "Prz.Vendita Ivato" at show becomes "Vendita+Iva" afterwards.
TEST(AttrezzaturaRules, PriceCaptionsByVatRecovery) {
  const struct {
    const char* recupero;
    bool atShow;
    const char *costo, *vendita;
  } cases[] = {{"FALSE", true, "Costo Ivato", "Prz.Vendita Ivato"},
               {"", true, "Costo No Iva", "Prz.Vendita No Iva"},
               {"TRUE", true, "Costo No Iva", "Prz.Vendita No Iva"},
               {"", false, "Costo Ivato", "Vendita+Iva"},
               {"FALSE", false, "Costo Ivato", "Vendita+Iva"},
               {"TRUE", false, "Costo No Iva", "Vendita No Iva"}};
  for (const auto& c : cases) {
    const IvaCaptions got = PrezzoCaptions(c.recupero, c.atShow);
    EXPECT_EQ(got.costo, c.costo) << c.recupero << c.atShow;
    EXPECT_EQ(got.vendita, c.vendita) << c.recupero << c.atShow;
  }
}

// The arguments are the company that gives, the company that receives and the kind of transfer,
// and the missing lines come out in that order.
TEST(AttrezzaturaRules, CopyBoxMissingLines) {
  EXPECT_EQ(CopiaMissing("", "", ""), "- Azienda CEDENTE\r\n- Azienda A CUI SI CEDE\r\n- Tipo di Cessione\r\n");
  EXPECT_EQ(CopiaMissing("PRIMA", "SECONDA", "VENDITA"), "");
}

// ---------------------------------------------------------------- fixture

class AttrezzaturaTest : public regtest::RegistriesTest {
 protected:
  // Machines 10 and 11 belong to company 1 of account 100; machine 60 belongs to account 200 and
  // is there to prove that other accounts stay out of codes, lists and sales. Setting the
  // generator to 100 keeps new ids clear of the seeded ones, so the next reserved id is 101.
  void SetUp() override {
    RegistriesTest::SetUp();
    AddCompanies({{"RECUPERO_IVA_ACQ", "FALSE"}});
    addMachine(10, 100, 1, "TRA0002", "TRATTORE");
    addMachine(11, 100, 1, "ATO0001", "ATOMIZZATORE");
    addMachine(60, 200, 51, "TRA0009", "TRATTORE");
    Exec(main(), "SET GENERATOR GEN_ATTREZZATURE_ID TO 100");
  }
  // Fills the columns that a copy must either carry over (NOTE) or leave behind (FORNITORE,
  // CONCESSO_IN_USO_A, USER_40, PWD_40). Both tank values are set too, so a sprayer passes the
  // required-data check until a test clears one. No sale date or price is given, so a seeded
  // machine counts as unsold.
  void addMachine(int id, int account, int azienda, const QString& codice, const QString& tipo) {
    seed::Add(main(), seed::Equipment{.id = id, .account = account, .company = azienda, .code = codice,
        .name = tipo + " " + codice, .kind = tipo, .more = {{"MARCA", "MARCA"}, {"MODELLO", "MOD"},
        {"TARGA", "AB123"}, {"TIPO_POSSESSO", "PROPRIETA"}, {"FORNITORE", 7}, {"CONCESSO_IN_USO_A", 2},
        {"DATA_ACQUISTO", "2020-03-01"}, {"PREZZO_ACQUISTO", 1000}, {"USER_40", "u40"}, {"PWD_40", "p40"},
        {"CAPACITA_LT", 500}, {"VOLUME_ACQUA_LT_HA", 300}, {"NOTE", "nota"}, {"FORMATO_FILE", ".jpeg"},
        {"FORMATO_FILE2", ".jpeg"}}});
  }
  // Hands out the query that the editor also works on, opening it just when it is closed. A test
  // can therefore read through it what the editor wrote to the current row, without saving first.
  DbQuery& atr() {
    DbQuery& q = data->Q("SQLAttrezzature");
    if (!q.Active()) CustomOpenQuery(q);
    return q;
  }
  // The form takes no id: the row on which the shared query stands decides which machine is
  // edited, so the query must be placed before the form is built. The refresh picks up rows a test
  // has changed by direct SQL. EXPECT is used because ASSERT cannot return from a function that
  // yields a value.
  std::unique_ptr<TfrmAttrezzatura> editor(int id) {
    DbQuery& q = atr();
    q.Refresh();
    EXPECT_TRUE(q.Locate("ID", id));
    auto f = std::make_unique<TfrmAttrezzatura>();
    f->show();
    return f;
  }
  // A QLabel has no double-click signal to emit, so the event is sent straight to it. sendEvent
  // returns after the handler has run, so the answer to any question it asks must be queued
  // beforehand.
  static void DblClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  // No calendar is opened here, so closeUp is emitted by hand after the date is set, as if the
  // user had just chosen it.
  static void Pick(plat::DatePicker* p, const QDate& d) {
    p->setFormat("dd/MM/yyyy");
    p->setDate(d);
    emit p->closeUp();
  }
  // Counts the alerts of one type for one machine. In these tests type 1032 goes with the next
  // inspection date and 1065 with the end of the warranty.
  int alerts(int type, int fromId) {
    return Count("ALERT", "FROM_TABLE = 'ATTREZZATURE' AND ID_TIPO_ALERT = ? AND FROM_ID = ?", {type, fromId});
  }
};

// Follows a new row from Insert to Post: the editor fills in id and defaults when it is shown,
// choosing a kind sets the code, and Confirm refuses to close until the data of that kind are
// there. The form was opened without storeOnConfirm, and the test posts the row itself at the end.
TEST_F(AttrezzaturaTest, ANewMachineReservesItsIdAndTakesTheNextCodeOfItsKind) {
  DbQuery& q = atr();
  q.Insert();
  TfrmAttrezzatura f;
  f.show();
  const int id = q.FieldByName("ID").asInteger();
  EXPECT_EQ(id, 101);
  // Another user reserving now gets the next id.
  EXPECT_EQ(Value("SELECT GEN_ID(GEN_ATTREZZATURE_ID, 1) FROM RDB$DATABASE").toInt(), 102);
  EXPECT_EQ(q.FieldByName("FORMATO_FILE").asString(), ".jpeg");
  EXPECT_EQ(q.FieldByName("FORMATO_FILE2").asString(), ".jpeg");
  EXPECT_EQ(q.FieldByName("SOGG_A_TRATTRICE").asString(), "FALSE");
  // Documents and transfer are hidden while the machine is new; the picture box stays visible, but
  // loading still needs a company.
  EXPECT_TRUE(f.gbCaricaConsulta->isHidden());
  EXPECT_TRUE(f.gbPassaAtr->isHidden());
  EXPECT_FALSE(f.gbImg->isHidden());
  // No company yet: no picture.
  f.btCaricaImg->click();
  EXPECT_EQ(msgs.last(), "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
  // Account 200's TRA0009 does not count.
  Choose(f.cbTipoAttrezzatura, "TRATTORE");
  // The code is the first three letters of the kind and a four-digit number that follows the
  // account's highest: TRA0002 exists, so TRA0003 comes next, although the account has just one
  // tractor.
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "TRA0003");
  EXPECT_TRUE(f.gbAtomizza->isHidden());
  // While the row is new, another kind replaces the code already given. The account has no BAR
  // code, so numbering starts at 0001.
  Choose(f.cbTipoAttrezzatura, "BARRA DISERBO");
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "BAR0001");
  EXPECT_FALSE(f.gbAtomizza->isHidden());

  q.FieldByName("DESCRIZIONE").setValue("BARRA 12 M");
  Choose(f.dbAziendaNome, "SECONDA");
  // The answer has to be waiting before Confirm, which shows the missing-data message and then
  // leaves the form open.
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n"
                                           "- Capacità Serbatoio\r\n- Volume Acqua HA\r\n"));
  q.FieldByName("CAPACITA_LT").setValue(400);
  q.FieldByName("VOLUME_ACQUA_LT_HA").setValue(200);
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  q.Post();
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 101 AND CODICE = 'BAR0001' AND AZIENDA = 2 AND ACCOUNT = 100"), 1);
}

// A change of kind gives a new code to new rows but leaves a stored machine's code alone, so
// TRA0002 stays on what is now an IRRORATRICE.
TEST_F(AttrezzaturaTest, AKindChosenOnAStoredMachineKeepsItsCode) {
  auto f = editor(10);
  EXPECT_EQ(f->lbPrezzoAcq->text(), "Costo Ivato");
  EXPECT_FALSE(f->gbPassaAtr->isHidden());
  Choose(f->cbTipoAttrezzatura, "IRRORATRICE");
  DbQuery& q = atr();
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "TRA0002");
  EXPECT_EQ(q.FieldByName("TIPO_ATTREZZATURA").asString(), "IRRORATRICE");
  EXPECT_FALSE(f->gbAtomizza->isHidden());
  // IRRORATRICE shows the tank box without requiring it, so Confirm closes even with both values
  // empty.
  q.FieldByName("CAPACITA_LT").clear();
  q.FieldByName("VOLUME_ACQUA_LT_HA").clear();
  f->Confirm();
  EXPECT_FALSE(f->isVisible());
  // A company with no VAT recovery value, chosen in the lookup.
  auto g = editor(10);
  Choose(g->dbAziendaNome, "SECONDA");
  // SECONDA's recovery value is empty. When chosen in the lookup it takes the captions used
  // outside show, "Costo Ivato" and "Vendita+Iva"; the same empty value at show would give "Costo
  // No Iva".
  EXPECT_EQ(g->lbPrezzoAcq->text(), "Costo Ivato");
  EXPECT_EQ(g->lbPrezzoVen->text(), "Vendita+Iva");
}

// Cancel goes through the same completeness check as Confirm, even when nothing was edited. An
// ATOMIZZATORE without capacity keeps its editor open, while the complete tractor closes at once.
TEST_F(AttrezzaturaTest, AnnullaOnAnUnchangedRowStillRunsTheChecks) {
  Exec(main(), "UPDATE ATTREZZATURE SET CAPACITA_LT = NULL WHERE ID = 11");
  auto f = editor(11);
  msgs.dialogAnswers = {plat::mbOK};
  f->Cancel();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(msgs.last(),
            QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Capacità Serbatoio\r\n"));
  auto g = editor(10);
  g->Cancel();
  EXPECT_FALSE(g->isVisible());
}

TEST_F(AttrezzaturaTest, InspectionDatesAndTheirAlerts) {
  auto f = editor(10);
  DbQuery& q = atr();
  // A registration date with no last inspection fills both.
  Pick(f->dtpDataImma, QDate(2024, 1, 10));
  EXPECT_EQ(q.FieldByName("DATA_ULTIMA_REV").asDate(), QDate(2024, 1, 10));
  EXPECT_EQ(f->dtpDataURev->date(), QDate(2024, 1, 10));
  // setText does not emit editingFinished, so the test emits it to start the calculation. 365 days
  // from 10 January 2024 give 9 January 2025.
  f->eggProxRevisione->setText("365");
  emit f->eggProxRevisione->editingFinished();
  EXPECT_EQ(q.FieldByName("DATA_PROSSIMA_REV").asDate(), QDate(2025, 1, 9));
  EXPECT_EQ(f->dtpDataPrRev->date(), QDate(2025, 1, 9));
  // The worked-out date is a deadline with its alert.
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'ATTREZZATURE' AND FROM_ID = 10 AND ID_TIPO_ALERT = 1032"
                           " AND DATA_SCADENZA = '2025-01-09' AND ACCOUNT = 100"),
            1);
  // A period that is no number works out no date: the save refuses it.
  f->eggProxRevisione->setText("36a");
  emit f->eggProxRevisione->editingFinished();
  // Neither the stored date nor the picker moves when the period cannot be read, so the last good
  // result remains.
  EXPECT_EQ(q.FieldByName("DATA_PROSSIMA_REV").asDate(), QDate(2025, 1, 9));
  EXPECT_EQ(f->dtpDataPrRev->date(), QDate(2025, 1, 9));
  f->eggProxRevisione->setText("365");

  // Declining the question leaves date and alert.
  msgs.dialogAnswers = {plat::mbNo};
  DblClick(f->lbRevisione);
  EXPECT_EQ(q.FieldByName("DATA_PROSSIMA_REV").asDate(), QDate(2025, 1, 9));
  EXPECT_EQ(alerts(1032, 10), 1);
  // Yes clears three things together: the field, the picker and the alert. If the alert stayed, it
  // would announce a deadline the machine no longer has.
  msgs.dialogAnswers = {plat::mbYes};
  DblClick(f->lbRevisione);
  EXPECT_TRUE(q.FieldByName("DATA_PROSSIMA_REV").isNull());
  EXPECT_TRUE(f->dtpDataPrRev->isBlank());
  EXPECT_EQ(alerts(1032, 10), 0);
}

// Picking a date creates the alert at once, before the machine is confirmed. Date and alert then
// live or go together: No keeps both, Yes removes both.
TEST_F(AttrezzaturaTest, ClearingTheWarrantyDateAsksAndDeletesItsAlert) {
  auto f = editor(10);
  Pick(f->dtpDataScadG, QDate(2027, 5, 1));
  EXPECT_EQ(alerts(1065, 10), 1);
  msgs.dialogAnswers = {plat::mbNo};
  DblClick(f->lbGaranzia);
  EXPECT_EQ(alerts(1065, 10), 1);
  EXPECT_EQ(atr().FieldByName("DATA_SCADENZA_GARANZIA").asDate(), QDate(2027, 5, 1));
  msgs.dialogAnswers = {plat::mbYes};
  DblClick(f->lbGaranzia);
  EXPECT_EQ(alerts(1065, 10), 0);
  EXPECT_TRUE(atr().FieldByName("DATA_SCADENZA_GARANZIA").isNull());
}

TEST_F(AttrezzaturaTest, DeadlineDocumentsWriteTheirDateAndAmountIntoTheMachine) {
  // Pairs each document type with the machine columns it fills. A null amount marks the two types
  // for which no amount column is checked, although 350 is passed in every round.
  const struct {
    int type;
    const char *date, *amount;
  } cases[] = {{1058, "DATA_SCAD_ASS", "IMPORTO_ASS"},
               {1057, "DATA_SCAD_BOLLO", "IMPORTO_BOLLO"},
               {1032, "DATA_PROSSIMA_REV", nullptr},
               {1065, "DATA_SCADENZA_GARANZIA", nullptr}};
  DbQuery& q = atr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", 10));
    EXPECT_TRUE(ApplyDocumentDeadline(q, c.type, QDate(2026, 6, 30), 350.0));
    EXPECT_EQ(q.FieldByName(c.date).asDate(), QDate(2026, 6, 30));
    if (c.amount) { EXPECT_DOUBLE_EQ(q.FieldByName(c.amount).asFloat(), 350.0); }
    // Drops the unsaved edit, so the next type starts from the stored row and cannot pass on
    // values left by the one before.
    q.Cancel();
  }
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  // An unlisted type and a missing date are both refused, and a refusal must not leave the query
  // with a pending change.
  EXPECT_FALSE(ApplyDocumentDeadline(q, 1033, QDate(2026, 6, 30), 350.0));
  EXPECT_FALSE(ApplyDocumentDeadline(q, 1058, QDate(), 350.0));
  EXPECT_FALSE(q.modified());
}

TEST_F(AttrezzaturaTest, CostDocumentsOnePerDocumentAndTheSwitchOnlyWithCosts) {
  // Adds one document line. Inside this lambda atr is the machine's id and hides the fixture
  // function of the same name.
  auto line = [&](int id, int account, const QString& ndi, int atr, double amount) {
    seed::AddColumns(main(), "DOCUMENTI_GEST", id, account, {{"NUMERO_DOC", 5}, {"NUMERO_DOC_INTERNO", ndi},
        {"DATA_DOC", QDate(2026, 2, 1)}, {"AZIENDA", 1}, {"TIPO_DOC", "FATTURA FOR"}, {"ATTREZZATURA", atr},
        {"IMPORTO_E_IMPOSTA_ART", amount}});
  };
  line(1, 100, "F5", 10, 100.5);
  line(2, 100, "F5", 10, 20.25);
  line(3, 100, "F6", 11, 70);
  line(4, 200, "F5", 10, 999);
  DbQuery& manu = data->Q("SQLManu");
  ASSERT_TRUE(OpenManutenzioni(manu, 10));
  ASSERT_EQ(manu.RecordCount(), 1);
  // The two F5 lines share an internal number and make one document: 100.50 + 20.25 = 120.75. F6
  // belongs to machine 11 and the 999 to account 200, so neither is added. A machine without costs
  // makes the call return false.
  EXPECT_DOUBLE_EQ(manu.FieldByName("TOT_MANUTENZIONI").asFloat(), 120.75);
  EXPECT_FALSE(OpenManutenzioni(manu, 12));

  auto f = editor(10);
  EXPECT_FALSE(f->tsDocMan->isHidden());
  EXPECT_FALSE(f->dbgSelDoc->isHidden());
  // The state is set before clicked is emitted, so the handler finds the switch in its new
  // position.
  f->tsDocMan->setOn(true);
  emit f->tsDocMan->clicked();
  EXPECT_FALSE(f->dbgManu->isHidden());
  EXPECT_TRUE(f->dbgSelDoc->isHidden());
  EXPECT_EQ(f->gbCaricaConsulta->title(), "MANUTENZIONI EFFETTUATE");
  f->tsDocMan->setOn(false);
  emit f->tsDocMan->clicked();
  EXPECT_TRUE(f->dbgManu->isHidden());
  EXPECT_EQ(f->gbCaricaConsulta->title(), "CARICA - CONSULTA  DOCUMENTI");
  // Costs removed meanwhile: the switch brings back the documents.
  Exec(main(), "DELETE FROM DOCUMENTI_GEST WHERE ATTREZZATURA = 10 AND ACCOUNT = 100");
  f->tsDocMan->setOn(true);
  emit f->tsDocMan->clicked();
  EXPECT_TRUE(f->dbgManu->isHidden());
  EXPECT_FALSE(f->dbgSelDoc->isHidden());
  f->Cancel();
  // A machine whose costs are gone opens with both the switch and its label hidden.
  auto g = editor(10);
  EXPECT_TRUE(g->tsDocMan->isHidden());
  EXPECT_TRUE(g->lbDocMan->isHidden());
}

// A title click sorts once: ascending first, the next click descending.
TEST_F(AttrezzaturaTest, CostsSortByDateAscendingOnTheFirstTitleClick) {
  // The dates are stored neither rising nor falling, so insertion order cannot pass for a sort.
  // They also tell a date sort from a text sort: as text, "01/02/2026" would come before
  // "01/12/2025".
  const struct {
    int id;
    const char *ndi, *date;
  } docs[] = {{1, "F1", "2026-02-01"}, {2, "F2", "2025-12-01"}, {3, "F3", "2026-01-15"}};
  for (const auto& d : docs)
    seed::AddColumns(main(), "DOCUMENTI_GEST", d.id, 100, {{"NUMERO_DOC", 5}, {"NUMERO_DOC_INTERNO", d.ndi},
        {"DATA_DOC", QDate::fromString(d.date, Qt::ISODate)}, {"AZIENDA", 1}, {"TIPO_DOC", "FATTURA FOR"},
        {"ATTREZZATURA", 10}, {"IMPORTO_E_IMPOSTA_ART", 10}});
  auto f = editor(10);
  f->tsDocMan->setOn(true);
  emit f->tsDocMan->clicked();
  ASSERT_FALSE(f->dbgManu->isHidden());
  QHeaderView* h = f->dbgManu->horizontalHeader();
  // The column is looked up by its caption, so the test does not depend on column order; -1 means
  // it was not found and stops the test.
  int col = -1;
  for (int c = 0; c < f->dbgManu->model()->columnCount(); ++c)
    if (f->dbgManu->model()->headerData(c, Qt::Horizontal).toString() == "Data Doc.") col = c;
  ASSERT_GE(col, 0);
  auto shown = [&] {
    QStringList days;
    for (int r = 0; r < f->dbgManu->model()->rowCount(); ++r)
      days << f->dbgManu->model()->index(r, col).data().toString();
    return days;
  };
  // The point lies just inside the column's left edge, in viewport coordinates, because a header
  // view receives its mouse events on its viewport.
  const QPoint title(h->sectionViewportPosition(col) + 5, h->height() / 2);
  auto click = [&] {
    // A click needs both press and release. On release the left button is the one that changed but
    // is no longer held, hence NoButton in the held state.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, title, h->viewport()->mapToGlobal(title), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(h->viewport(), &e);
    }
  };
  click();
  EXPECT_EQ(shown(), (QStringList{"01/12/2025", "15/01/2026", "01/02/2026"}));
  click();
  EXPECT_EQ(shown(), (QStringList{"01/02/2026", "15/01/2026", "01/12/2025"}));
  f->Cancel();
}

TEST_F(AttrezzaturaTest, RemovingPictureTwoDeletesTheFirstCachedFileFound) {
  const QString jpeg = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 10, "jpeg", "IMG2");
  const QString png = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 10, "png", "IMG2");
  const QString one = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 10, "jpeg", "IMG1");
  // Empty files are enough, since the test checks just whether they exist.
  for (const QString& f : {jpeg, png, one}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  auto f = editor(10);
  // The radio button chooses the picture that Button3 removes. Each click deletes one file: first
  // the jpeg, then the png, while the file of picture one stays.
  f->rb2->setChecked(true);
  f->Button3->click();
  EXPECT_FALSE(QFile::exists(jpeg));
  EXPECT_TRUE(QFile::exists(png));
  EXPECT_TRUE(QFile::exists(one));
  f->Button3->click();
  EXPECT_FALSE(QFile::exists(png));
  EXPECT_TRUE(QFile::exists(one));
}

// With storeOnConfirm set, Confirm posts the row itself. Reading TARGA back by SQL shows that the
// value reached the table and is not just held in the query.
TEST_F(AttrezzaturaTest, ConfirmWithoutAGridStoresTheRow) {
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  TfrmAttrezzatura f;
  f.storeOnConfirm = true;
  f.show();
  q.Edit();
  q.FieldByName("TARGA").setValue("ZZ999");
  f.Confirm();
  EXPECT_FALSE(q.modified());
  EXPECT_EQ(Value("SELECT TARGA FROM ATTREZZATURE WHERE ID = 10").toString(), "ZZ999");
}

// ---------------------------------------------------------------- copy

TEST_F(AttrezzaturaTest, CopyRefusesMissingDataTheSameCompanyAndABadDate) {
  auto f = editor(10);
  // The selling company is not reported missing, because it comes from the machine being edited.
  msgs.dialogAnswers = {plat::mbOK};
  f->Button11->click();
  EXPECT_EQ(msgs.last(),
            "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda A CUI SI CEDE\r\n- Tipo di Cessione\r\n");
  Choose(f->dbAziendaNome2, "PRIMA");
  Choose(f->cbTipoPossesso2, "COMODATO");
  msgs.dialogAnswers = {plat::mbOK};
  f->Button11->click();
  EXPECT_EQ(msgs.last(), "Attenzione,Non puoi passare l'Attrezzatura alla stessa azienda \r\n");
  Choose(f->dbAziendaNome2, "SECONDA");
  // 31 February has the right form but is no calendar date, so the copy stops before writing.
  // Account 100 still has its two machines afterwards.
  msgs.inputs = {"31/02/2024"};
  f->Button11->click();
  EXPECT_EQ(msgs.last(), "Data NON Valida");
  EXPECT_EQ(Count("ATTREZZATURE", "ACCOUNT = 100"), 2);
}

// A loan asks for a date but not a price, and the copy keeps the purchase date of 2020-03-01
// instead of taking the date typed. The source gets no sale date, and the query ends on machine 10
// again, not on the new row.
TEST_F(AttrezzaturaTest, LoanCopyKeepsThePurchaseDateAndLeavesLoginAndSupplier) {
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  msgs.inputs = {"15/03/2025"};
  EXPECT_TRUE(CopiaSpostaAttrezzatura(q, "PRIMA", 2, "SECONDA", "COMODATO"));
  EXPECT_EQ(msgs.last(), "Copia Effettuata con Successo.");
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 10);
  EXPECT_EQ(Count("ATTREZZATURE", "AZIENDA = 2 AND CODICE = 'TRA0002' AND TIPO_POSSESSO = 'COMODATO'"
                                  " AND DATA_ACQUISTO = '2020-03-01' AND FORNITORE IS NULL AND CONCESSO_IN_USO_A IS NULL"
                                  " AND USER_40 IS NULL AND PWD_40 IS NULL AND NOTE = 'nota' AND ACCOUNT = 100"),
            1);
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 10 AND DATA_VENDITA IS NULL"), 1);
}

// The copy commits a transaction that was already open when it was called. A caller therefore
// cannot roll back its own earlier work once the copy has succeeded.
TEST_F(AttrezzaturaTest, ACopyInsideOpenWorkIsCommitted) {
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  data->FDTransaction.StartTransaction();
  msgs.inputs = {"15/03/2025"};
  EXPECT_TRUE(CopiaSpostaAttrezzatura(q, "PRIMA", 2, "SECONDA", "NOLEGGIO"));
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(Count("ATTREZZATURE", "AZIENDA = 2 AND TIPO_POSSESSO = 'NOLEGGIO'"), 1);
}

TEST_F(AttrezzaturaTest, SaleStoresTheSaleAndBuysOnTheTransferDate) {
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  // A sale asks for the date first and the price second, so the inputs must be queued in that
  // order. The comma is the decimal sign: "1500,50" is stored as 1500.50. VENDITA becomes
  // PROPRIETA on the buyer's row.
  msgs.inputs = {"15/03/2025", "1500,50"};
  EXPECT_TRUE(CopiaSpostaAttrezzatura(q, "PRIMA", 2, "SECONDA", "VENDITA"));
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 10 AND DATA_VENDITA = '2025-03-15' AND PREZZO_VENDITA = 1500.50"), 1);
  // The buyer holds the machine: bought at the price, not sold again.
  EXPECT_EQ(Count("ATTREZZATURE", "AZIENDA = 2 AND TIPO_POSSESSO = 'PROPRIETA' AND DATA_ACQUISTO = '2025-03-15'"
                                  " AND PREZZO_ACQUISTO = 1500.50 AND DATA_VENDITA IS NULL AND PREZZO_VENDITA IS NULL"),
            1);
}

TEST_F(AttrezzaturaTest, ASaleFromTheEditorShowsItsDateAndPriceAtOnce) {
  auto f = editor(10);
  // The picker must start blank, or the later check could not show that the sale filled it in.
  ASSERT_TRUE(f->dtpDataVendita->isBlank());
  Choose(f->dbAziendaNome2, "SECONDA");
  Choose(f->cbTipoPossesso2, "VENDITA");
  msgs.inputs = {"15/03/2025", "1500,50"};
  f->Button11->click();
  EXPECT_EQ(msgs.last(), "Copia Effettuata con Successo.");
  EXPECT_FALSE(f->dtpDataVendita->isBlank());
  EXPECT_EQ(f->dtpDataVendita->date(), QDate(2025, 3, 15));
  // Just the start of the text is compared, which leaves the display format of the decimals open.
  EXPECT_TRUE(f->findChild<QLineEdit*>("DBEdit6")->text().startsWith("1500")) << f->findChild<QLineEdit*>("DBEdit6")->text().toStdString();
  EXPECT_EQ(atr().FieldByName("ID").asInteger(), 10);
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 10 AND DATA_VENDITA = '2025-03-15' AND PREZZO_VENDITA = 1500.50"), 1);
  // Counted over all accounts: one row carries a sale date, the seller's. Account 100 goes from
  // two machines to three.
  EXPECT_EQ(Count("ATTREZZATURE", "DATA_VENDITA IS NOT NULL"), 1);
  EXPECT_EQ(Count("ATTREZZATURE", "ACCOUNT = 100"), 3);
  EXPECT_EQ(Count("ATTREZZATURE", "ACCOUNT = 200 AND ID = 60 AND DATA_VENDITA IS NULL"), 1);
}

TEST_F(AttrezzaturaTest, ACopyTheTargetAlreadyHoldsChangesNothing) {
  // Company 2 now holds the same code, TRA0002, which is what makes the copy refuse.
  addMachine(12, 100, 2, "TRA0002", "TRATTORE");
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  msgs.inputs = {"15/03/2025", "1500"};
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(CopiaSpostaAttrezzatura(q, "PRIMA", 2, "SECONDA", "VENDITA"));
  // The refusal shows two messages, the reason and then the outcome, so the reason is the last but
  // one. The size check guards that index.
  const QStringList shown = Shown();
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown[shown.size() - 2], "Attrezzatura già in CARICO all'Azienda SECONDA\r\nCOPIA non Effettuata.");
  EXPECT_EQ(shown.last(), "Copia NON Effettuata.");
  // Sale values and new row go together: the source is as it was, nothing pending.
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 10 AND DATA_VENDITA IS NULL AND PREZZO_VENDITA IS NULL"), 1);
  EXPECT_EQ(Count("ATTREZZATURE", "ACCOUNT = 100"), 3);
  EXPECT_FALSE(q.modified());
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 10);
  EXPECT_TRUE(q.FieldByName("DATA_VENDITA").isNull());
}

// A sale from the editor writes the buyer's machine and the seller's sale
// marks: a fault at either write leaves both machines as they were.
TEST_F(AttrezzaturaTest, ASaleTheDatabaseRefusesHalfWayLeavesBothMachines) {
  Exec(main(), "CREATE EXCEPTION E_VENDITA 'scrittura rifiutata'");
  // Each trigger breaks one of the sale's two writes. The update trigger fires just when a sale
  // date is being set, so other updates of the table still pass.
  const struct {
    const char* step;
    const char* trigger;
  } cases[] = {
      {"the buyer's machine", "BEFORE INSERT AS BEGIN EXCEPTION E_VENDITA; END"},
      {"the seller's sale", "BEFORE UPDATE AS BEGIN IF (NEW.DATA_VENDITA IS NOT NULL) THEN EXCEPTION E_VENDITA; END"},
  };
  // A second connection cannot see uncommitted work, so it shows what really remains in the
  // database after the failure.
  plat::DbConnection other("vendita_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Joins all machines into one text to compare before and after; an unsold machine ends in
  // ":-:-". COALESCE is needed because joining a null makes the whole entry null, and LIST would
  // then skip that machine.
  auto rows = [&] {
    return testsupport::Scalar(other, "SELECT LIST(ID || ':' || ACCOUNT || ':' || AZIENDA || ':' || COALESCE(DATA_VENDITA, '-')"
                         " || ':' || COALESCE(PREZZO_VENDITA, '-'), ' ') FROM (SELECT * FROM ATTREZZATURE ORDER BY ID)")
        .toString();
  };
  const QString before = rows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // The trigger name is the same in both rounds, so the second definition replaces the first and
    // one fault is active at a time.
    Exec(main(), QString("CREATE OR ALTER TRIGGER T_VENDITA FOR ATTREZZATURE ") + c.trigger);
    auto f = editor(10);
    Choose(f->dbAziendaNome2, "SECONDA");
    Choose(f->cbTipoPossesso2, "VENDITA");
    msgs.clear();
    msgs.inputs = {"15/03/2025", "1500,50"};
    msgs.dialogAnswers = {plat::mbOK, plat::mbOK};
    f->Button11->click();
    EXPECT_TRUE(msgs.texts().join('\n').contains("scrittura rifiutata")) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(msgs.last(), "Copia NON Effettuata.");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(f->dtpDataVendita->isBlank());
    msgs.dialogAnswers = {plat::mbYes, plat::mbNo};
    f->close();
  }
  Exec(main(), "DROP TRIGGER T_VENDITA");
  other.Disconnect();
}

// The date is accepted and the price fails, yet nothing of the sale remains: no sale date, no new
// row and no pending edit.
TEST_F(AttrezzaturaTest, APriceThatIsNotANumberStopsTheSale) {
  DbQuery& q = atr();
  q.Refresh();
  ASSERT_TRUE(q.Locate("ID", 10));
  msgs.inputs = {"15/03/2025", "mille"};
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(CopiaSpostaAttrezzatura(q, "PRIMA", 2, "SECONDA", "VENDITA"));
  EXPECT_EQ(msgs.last(), "Copia NON Effettuata.");
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 10 AND DATA_VENDITA IS NULL"), 1);
  EXPECT_EQ(Count("ATTREZZATURE", "ACCOUNT = 100"), 2);
  EXPECT_FALSE(q.modified());
}

TEST_F(AttrezzaturaTest, TabReachesTheDocumentsBeforeThePicturesAndTheButtons) {
  // Machine 11 is a sprayer, so its tank fields are visible and belong to the tab chain.
  auto f = editor(11);
  const QStringList chain = testsupport::TabChain(f.get(), f->cbTipoAttrezzatura);
  // No document yet: only the insert button takes the focus.
  const QStringList tail = {"DBEdit10", "nbInsert", "dbgSelDoc", "rb1", "rb2", "btCaricaImg",
                            "Button3", "dbAziendaNome2", "cbTipoPossesso2", "Button11", "Button2", "Button1"};
  EXPECT_EQ(testsupport::Joined(chain.mid(chain.size() - tail.size())), testsupport::Joined(tail));
  // A sprayer's tank data follow the maintenance counters.
  EXPECT_EQ(chain.mid(chain.indexOf("dtpDataUM"), 5), QStringList({"dtpDataUM", "eCapacita", "eVolume", "DBEdit7", "DBEdit15"}));
}

// A caption written on two lines reads as one, beside the control it names.
TEST_F(AttrezzaturaTest, TwoLineCaptionsStandTogetherBesideTheirControl) {
  auto f = editor(11);
  // Lets pending layout work finish, so the positions read below are final.
  QCoreApplication::processEvents();
  const struct {
    const char *first, *second, *control;
  } captions[] = {{"Necessita", "Trattrice ?", "tsTrattrice"}, {"Velocità di", "Lavoro km/h", "eVelocita"}};
  auto label = [&](const QString& text) {
    for (QLabel* l : f->findChildren<QLabel*>())
      if (l->text().trimmed() == text && l->isVisible()) return l;
    // The cast gives this return the same type as the one in the loop; a plain nullptr would break
    // the lambda's return type deduction.
    return static_cast<QLabel*>(nullptr);
  };
  for (const auto& c : captions) {
    SCOPED_TRACE(c.first);
    QLabel *top = label(c.first), *bottom = label(c.second);
    auto* control = f->findChild<QWidget*>(c.control);
    ASSERT_TRUE(top && bottom && control);
    const QRect a = top->geometry(), b = bottom->geometry();
    // geometry() is relative to the parent, so the two rectangles can be compared just when both
    // labels share one.
    ASSERT_EQ(top->parentWidget(), bottom->parentWidget());
    EXPECT_EQ(a.left(), b.left());
    EXPECT_GE(b.top(), a.bottom());
    // QRect's bottom() is the last row inside the rectangle, so labels that touch differ by 1; up
    // to 4 still reads as one caption.
    EXPECT_LE(b.top() - a.bottom(), 4);
    // The control may sit in another container, so its left edge is mapped into the labels'
    // parent. The text's own width comes from sizeHint, because a label can be wider than its
    // text.
    const int controlLeft = control->mapTo(top->parentWidget(), QPoint(0, 0)).x();
    EXPECT_GT(controlLeft, std::max(a.left() + top->sizeHint().width(), b.left() + bottom->sizeHint().width()));
  }
}

TEST_F(AttrezzaturaTest, TheListShowsOnlyTheAccountsMachines) {
  DbQuery& q = atr();
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), 2);
  // Machine 60 exists in the table but belongs to account 200, so the query cannot find it.
  EXPECT_FALSE(q.Locate("ID", 60));
  ASSERT_TRUE(q.Locate("ID", 10));
  EXPECT_EQ(q.FieldByName("NOME_AZ").asString(), "PRIMA");
  EXPECT_EQ(q.FieldByName("NOME_AZ_CONCESSO_USO").asString(), "SECONDA");
  regtest::HubList list("DBGAttrezzatura", "DBNavAttrezzatura");
  EXPECT_EQ(list.grid->model()->rowCount(), 2);
}


// With deletes on DOCUMENTI refused, the attachment must still be in the table after the editor's
// attempt.
TEST_F(AttrezzaturaTest, ADocumentTheDatabaseRefusesToDeleteIsToldAndKept) {
  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 10,
      .kind = "LIBRETTO"});
  RefuseDeletes("DOCUMENTI");
  auto f = editor(10);
  DeleteDocumentRefused(f.get());
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30"), 1);
}

// A document goes with its alerts: a fault at the second alert or at the
// document itself keeps the document and every alert, seen from a second
// connection; the editor tells it and stays open.
TEST_F(AttrezzaturaTest, ADocumentDeleteRefusedHalfWayKeepsItsAlerts) {
  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 10,
      .kind = "LIBRETTO"});
  for (int id : {40, 41}) seed::AddAlert(main(), 100, {{"ID", id}, {"ID_DOCUMENTO", 30}});
  // This alert names the same document id but belongs to account 200, and it must still be there
  // after both rounds.
  seed::AddAlert(main(), 200, {{"ID", 90}, {"ID_DOCUMENTO", 30}});
  Exec(main(), "CREATE EXCEPTION E_RIFIUTO 'cancellazione rifiutata'");
  plat::DbConnection other("documento_alert_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto kept = [&] {
    return testsupport::Scalar(other, "SELECT (SELECT COUNT(*) FROM DOCUMENTI WHERE ID = 30) || '/' ||"
                         " (SELECT LIST(ID) FROM (SELECT ID FROM ALERT ORDER BY ID)) FROM RDB$DATABASE")
        .toString();
  };
  // The first trigger stops the delete at alert 41; the second lets the alerts go and stops at the
  // document, so both alerts have to come back.
  const char* triggers[] = {
      "FOR ALERT BEFORE DELETE AS BEGIN IF (OLD.ID = 41) THEN EXCEPTION E_RIFIUTO; END",
      "FOR DOCUMENTI BEFORE DELETE AS BEGIN EXCEPTION E_RIFIUTO; END",
  };
  for (const char* t : triggers) {
    SCOPED_TRACE(t);
    Exec(main(), QString("CREATE OR ALTER TRIGGER T_RIFIUTO ") + t);
    auto f = editor(10);
    DeleteDocumentRefused(f.get());
    // Reads as one document 30, then the ids of the remaining alerts in order.
    EXPECT_EQ(kept(), "1/40,41,90");
    // The two triggers share a name but sit on different tables, so each is dropped before the
    // next round creates its own.
    Exec(main(), "DROP TRIGGER T_RIFIUTO");
  }
  other.Disconnect();
}

}  // namespace

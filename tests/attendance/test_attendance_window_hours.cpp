// The hours tab of both attendance windows: the hours editor, deletion,
// painting, the details columns and the employer and month pickers.
#include "AttendanceWindowFixture.h"

#include "AttendanceHoursTab.h"

using namespace attendance_window_test;

namespace {

class FakeOre : public QDialog {
 public:
  using QDialog::QDialog;
  static inline QStringList seen;
  int exec() override {
    seen << windowTitle() + "|" + property("fromFORM").toString() + "|" + property("raggruppa").toString();
    workseed::Hours(100, {{"ID", 777}, {"OPERATORE", 3}, {"DATA", kDay}, {"TIPOLAVO", 110},
        {"ORE_GIORNO_TOT", QTime(4, 0)}, {"AZIENDA_CHE_ESEGUE", 3}});
    return Accepted;
  }
};

TEST_F(AttendanceWindowTest, HoursEditorButtonAndHoursList) {
  SetModuleFactory("TfrmOreOperatore", [](QWidget* o) -> QDialog* { return new FakeOre(o); });
  FakeOre::seen.clear();
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  EXPECT_EQ(Rows(g), 2);
  auto* bt = C<QPushButton>(&w, "btInsOre");
  EXPECT_EQ(bt->text(), "Gestisci Ore Operatore");
  bt->click();
  EXPECT_EQ(FakeOre::seen,
            QStringList({"Inserimento Ore Operatore da ANAGRAFICHE|RISORSE UMANE|"}));
  EXPECT_EQ(Rows(g), 3);  // refreshed
  EXPECT_EQ(Column(g, 1).first(), "10/02/2028");
  TfrmTerzisti t;
  auto* bt2 = C<QPushButton>(&t, "btInsOre");
  EXPECT_EQ(bt2->text(), "Gestisci Ore TERZISTA");
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ID = 777");
  bt2->click();
  EXPECT_EQ(FakeOre::seen.last(), "Inserimento Ore Terzisti da ANAGRAFICHE|TERZISTI|");

  // Company: employer or where worked.
  w.filtraOre();
  auto* az = C<QComboBox>(&w, "cbAzienda");
  PickCompany(az, 30);
  EXPECT_EQ(Rows(g), 0);  // nobody employed by 30
  C<QRadioButton>(&w, "rbLavorato")->click();
  EXPECT_EQ(Rows(g), 1);
  az->setCurrentIndex(0);
  emit az->activated(0);
  auto* tipo = C<QComboBox>(&w, "cbTipoOre");
  tipo->setCurrentText("FER");
  emit tipo->activated(tipo->currentIndex());
  ASSERT_EQ(Rows(g), 1);
  EXPECT_EQ(Text(g, 0, Col(g, "Tipo")), "FER");
  EXPECT_EQ(C<QLabel>(&w, "lbTotOre")->text(), "TOT ORE FER");
}

// The period's latest days are listed at once and the older ones come while
// the window answers, the busy sign on the list and no totals until the last
// row is in. What needs every row (an order, a deletion of the filter) reads
// the rest first; a filter the rows held hold is not read again.
TEST_F(AttendanceWindowTest, HoursListShowsItsLatestDaysWhileTheOlderOnesAreRead) {
  workseed::Hours(100, {{"ID", 502}, {"OPERATORE", 1}, {"DATA", kDay.addDays(-2)}, {"TIPOLAVO", 110},
      {"ORE_GIORNO_TOT", QTime(2, 0)}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}});
  QString wholeTotal;
  {
    TfrmMainRisorseUmane whole;
    wholeTotal = C<QLineEdit>(&whole, "eOreMese")->text();
  }
  ASSERT_FALSE(wholeTotal.isEmpty());
  const testsupport::OneDayPieces oneDay;
  auto waitForTheRest = [](AttendanceHoursTab* tab) { testsupport::WaitWhile([tab] { return tab->reading(); }); };
  const QStringList days = {"10/02/2028", "09/02/2028", "08/02/2028"};
  for (const char* then : {"wait", "sort", "kind", "close", "delete after a change", "delete"}) {
    SCOPED_TRACE(then);
    auto w = std::make_unique<TfrmMainRisorseUmane>();
    auto* tab = w->findChild<AttendanceHoursTab*>();
    auto* g = C<QTableView>(w.get(), "dbg1");
    auto* total = C<QLineEdit>(w.get(), "eOreMese");
    ASSERT_TRUE(tab->reading());
    EXPECT_EQ(Column(g, 1), QStringList{days[0]});
    EXPECT_EQ(total->text(), "");
    EXPECT_EQ(total->placeholderText(), "in lettura…");
    EXPECT_EQ(g->viewport()->cursor().shape(), Qt::BusyCursor);
    const QString step = then;
    if (step == "close") {
      w.reset();
      QCoreApplication::processEvents();
      continue;
    }
    if (step == "wait") {
      waitForTheRest(tab);
      EXPECT_EQ(Column(g, 1), days);
    } else if (step == "sort") {
      // By day ascending: every row is read first.
      g->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
      EXPECT_FALSE(tab->reading());
      EXPECT_EQ(Column(g, 1), QStringList({days[2], days[1], days[0]}));
    } else if (step == "kind") {
      // A narrower filter while the read goes on lists from it, and the rows
      // held serve the next one: a row stored since shows at the next reset.
      auto* tipo = C<QComboBox>(w.get(), "cbTipoOre");
      tipo->setCurrentText("LAV");
      emit tipo->activated(tipo->currentIndex());
      waitForTheRest(tab);
      EXPECT_EQ(Column(g, 1), QStringList({days[0], days[2]}));
      workseed::Hours(100, {{"ID", 503}, {"OPERATORE", 1}, {"DATA", kDay.addDays(-3)}, {"TIPOLAVO", 110},
          {"ORE_GIORNO_TOT", QTime(1, 0)}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}});
      tipo->setCurrentText("Tutte");
      emit tipo->activated(tipo->currentIndex());
      EXPECT_EQ(Column(g, 1), days);
      C<QToolButton>(w.get(), "imgResetInOut")->click();
      waitForTheRest(tab);
      EXPECT_EQ(Column(g, 1), days + QStringList{"07/02/2028"});
      Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ID = 503");
      C<QToolButton>(w.get(), "imgResetInOut")->click();
      waitForTheRest(tab);
    } else if (step == "delete after a change") {
      // A row listed in the first piece changed by another user since: the
      // deletion of the filter is refused and deletes nothing.
      plat::DbConnection other("hours_tab_other");
      testsupport::ConnectLocal(other, main().param("Database"));
      Exec(other, "UPDATE ORE_OPERATORI SET ORE_GIORNO_TOT = '09:00' WHERE ID = 500");
      msgs.log.clear();
      msgs.dialogAnswers = {plat::mbYes};
      C<QPushButton>(w.get(), "btEliminaOreTUTTE")->click();
      EXPECT_EQ(msgs.texts().size(), 2);
      EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 3);
      EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200"), 2);
      continue;
    } else {
      // The deletion compares every row it would take with the list: the
      // rest is read first, so none counts as added since. Today's row stays.
      msgs.log.clear();
      msgs.dialogAnswers = {plat::mbYes};
      C<QPushButton>(w.get(), "btEliminaOreTUTTE")->click();
      EXPECT_EQ(msgs.texts().size(), 1);
      EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID <> 500"), 0);
      EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200"), 2);
      EXPECT_EQ(Column(g, 1), QStringList{days[0]});
      continue;
    }
    EXPECT_FALSE(tab->reading());
    EXPECT_EQ(total->text(), wholeTotal);
    EXPECT_EQ(total->placeholderText(), "");
    EXPECT_FALSE(g->viewport()->testAttribute(Qt::WA_SetCursor));
  }
}

// The grid has room for the whole surname: "N ROS" is read as another person.
TEST_F(AttendanceWindowTest, HoursListNamesTheOperatorWhole) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  EXPECT_EQ(Column(g, Col(g, "Operatore")), QStringList({"N ROSSI", "N ROSSI"}));
}

TEST_F(AttendanceWindowTest, DeleteButtonRemovesOnlyTheCurrentHoursRow) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  auto* bt = C<QPushButton>(&w, "Button11");
  EXPECT_EQ(bt->text(), "ELIMINA");
  EXPECT_EQ(C<QGroupBox>(&w, "gbGestione")->title(), "GESTIONE");
  // No current row: nothing is asked.
  g->setCurrentIndex(QModelIndex());
  bt->click();
  EXPECT_TRUE(msgs.texts().isEmpty());
  ASSERT_EQ(Rows(g), 2);
  ClickRow(g, 1);
  const int id = Id(g, 1);
  msgs.dialogAnswers = {plat::mbNo};
  bt->click();
  EXPECT_EQ(msgs.texts(), QStringList({"Vuoi ELIMINARE il record selezionato"}));
  EXPECT_EQ(Rows(g), 2);
  msgs.dialogAnswers = {plat::mbYes};
  bt->click();
  EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ID = %1").arg(id)), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200"), 2);
  // The clockings keep their stamp: they are not imported again.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EVENTO WHERE ID = 1 AND DATA_LAVORAZIONE IS NOT NULL"), 1);
  ASSERT_EQ(Rows(g), 1);
  EXPECT_NE(Id(g, 0), id);
  EXPECT_FALSE(C<QLineEdit>(&w, "eOreMese")->text().isEmpty());

  // Contractors: the work day of LAVORAZIONI.
  workseed::ContractorDay(100, {{"ID", 60}, {"AZIENDA_CHE_ESEGUE", 31}, {"DATA_ESEC_PREVISTA", kDay}});
  workseed::ContractorDay(100, {{"ID", 61}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay.addDays(-1)}});
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbg1");
  ASSERT_TRUE(SelectRow(g2, "TERZOAPP"));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(&t, "Button11")->click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = 60"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = 61"), 1);
  EXPECT_EQ(Column(g2, 0), QStringList({"TERZO"}));
}

TEST_F(AttendanceWindowTest, HoursGridPainting) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  ASSERT_EQ(Rows(g), 2);  // 10/02 08:00 LAV EAP|XXX, 09/02 00:30 FER
  const int check = Col(g, "Check"), oreGG = Col(g, "ORE GG"), tipo = Col(g, "Tipo"), dove = Col(g, "Dove");
  EXPECT_EQ(check, 6);
  EXPECT_EQ(dove, 11);
  EXPECT_TRUE(g->isColumnHidden(check));
  EXPECT_TRUE(g->isColumnHidden(dove));
  auto fg = [&](int r, int c) { return Fg(g, r, c); };
  EXPECT_EQ(fg(0, 0), att::kWhite);
  EXPECT_EQ(fg(1, oreGG), att::kYellow);
  EXPECT_EQ(fg(0, tipo), att::kGreen);
  EXPECT_EQ(fg(1, tipo), att::kYellow);
  auto* bt = C<QPushButton>(&w, "btDettagli");
  bt->click();
  EXPECT_EQ(bt->text(), "-  DETTAGLI");
  EXPECT_FALSE(g->isColumnHidden(check));
  EXPECT_FALSE(g->isColumnHidden(dove));
  EXPECT_EQ(fg(0, check), att::kRed);
  EXPECT_EQ(fg(0, oreGG), att::kRed);
  bt->click();
  EXPECT_TRUE(g->isColumnHidden(check));
  EXPECT_TRUE(g->isColumnHidden(dove));
  EXPECT_EQ(fg(0, check), att::kWhite);
  // The thresholds repaint.
  C<QSpinBox>(&w, "seOreMin")->setValue(0);
  EXPECT_NE(fg(1, oreGG), att::kYellow);
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbg1");
  EXPECT_EQ(Col(g2, "Check"), 5);
  EXPECT_EQ(Col(g2, "Dove"), 10);
}

// Shown with the details, the notes and places columns read whole on one
// line, title and cells, in both windows, also once the list is filled again.
TEST_F(AttendanceWindowTest, DetailColumnsReadWholeOnOneLine) {
  // The longest notes and place names a row may carry.
  Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = 'EAP|UUF|XXX', NOME_LUOGHI = 'Vigneto della collina alta' "
               "WHERE ID = 501 AND ACCOUNT = 100");
  workseed::ContractorDay(100, {{"ID", 60}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay},
      {"NOTE", "EAP|UUF|XXX"}, {"NOME_LUOGHI", "Vigneto della collina alta"}});
  for (bool employees : {true, false}) {
    SCOPED_TRACE(employees ? "dipendenti" : "terzisti");
    std::unique_ptr<TfrmAttendance> w;
    if (employees)
      w = std::make_unique<TfrmMainRisorseUmane>();
    else
      w = std::make_unique<TfrmTerzisti>();
    w->resize(1500, 900);
    w->show();
    auto* g = C<QTableView>(w.get(), "dbg1");
    testsupport::ShowTabOf(g);
    C<QPushButton>(w.get(), "btDettagli")->click();
    QApplication::processEvents();
    auto readWhole = [&] {
      ASSERT_GT(Rows(g), 0);
      const QHeaderView* h = g->horizontalHeader();
      const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      const int cellMargin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
      for (const char* title : {"Check", "Dove"}) {
        const int c = Col(g, title);
        ASSERT_FALSE(g->isColumnHidden(c)) << title;
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title) + margin) << title;
        for (int r = 0; r < Rows(g); ++r) {
          const QString t = Text(g, r, c);
          EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(t) + cellMargin) << t.toStdString();
          // A wrapped text asks for a taller row.
          EXPECT_LE(static_cast<QAbstractItemView*>(g)->sizeHintForRow(r), g->rowHeight(r)) << t.toStdString();
        }
      }
    };
    readWhole();
    Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = 'EAP|UUF|XXX|EUF' WHERE ID = 501 AND ACCOUNT = 100");
    Exec(main(), "UPDATE LAVORAZIONI SET NOTE = 'EAP|UUF|XXX|EUF' WHERE ID = 60 AND ACCOUNT = 100");
    C<QToolButton>(w.get(), "imgResetInOut")->click();
    QApplication::processEvents();
    ASSERT_TRUE(Column(g, Col(g, "Check")).contains("EAP|UUF|XXX|EUF"));
    readWhole();
  }
}

// With the details hidden every hours row asks for white text; on a light
// grid it must still read.
TEST_F(AttendanceWindowTest, HoursRowsReadWithTheDetailsHidden) {
  TfrmMainRisorseUmane w;
  w.resize(1400, 900);
  w.show();
  auto* g = C<QTableView>(&w, "dbg1");
  testsupport::ShowTabOf(g);
  ASSERT_EQ(Rows(g), 2);
  ASSERT_EQ(Fg(g, 0, 0), att::kWhite);
  for (int r = 0; r < Rows(g); ++r)
    for (int c : {0, Col(g, "ORE GG"), Col(g, "Tipo")}) {
      ASSERT_FALSE(Text(g, r, c).isEmpty());
      const QImage img = testsupport::Painted(g->viewport()).copy(g->visualRect(g->model()->index(r, c)));
      EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << r << "," << c << " " << Text(g, r, c).toStdString();
    }
}

TEST_F(AttendanceWindowTest, HoursResetWritesTheMonthCaption) {
  TfrmMainRisorseUmane w;
  auto* mese = C<QComboBox>(&w, "cbMese");
  mese->setCurrentIndex(4);
  emit mese->activated(4);
  C<QToolButton>(&w, "imgResetInOut")->click();
  EXPECT_EQ(C<QLabel>(&w, "lbMeseAnno")->text(), "FEBBRAIO  2028");
  EXPECT_EQ(mese->currentIndex(), 1);
}

TEST_F(AttendanceWindowTest, HoursEmployerNarrowsTheOperatorPicker) {
  seed::Add(main(), seed::Operator{.id = 20, .company = 30, .surname = "VERDI", .name = "N", .kind = "ALTRO"});
  TfrmMainRisorseUmane w;
  auto* az = C<QComboBox>(&w, "cbAzienda");
  auto* op = C<QComboBox>(&w, "cbOperatore");
  auto items = [&] {
    QStringList out;
    for (int i = 0; i < op->count(); ++i) out << op->itemText(i);
    return out;
  };
  const QStringList all = {"", "BIANCHI N", "NERI N", "ROSSI N", "VERDI N"};
  EXPECT_EQ(items(), all);
  struct Case {
    int azienda;
    bool employer;
    QStringList operators;
  };
  const Case cases[] = {{3, true, {"", "BIANCHI N", "NERI N", "ROSSI N"}},
                        {30, true, {"", "VERDI N"}},
                        {30, false, all},  // "where worked" leaves the picker whole
                        {0, true, all}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.azienda);
    C<QRadioButton>(&w, c.employer ? "rbDipendente" : "rbLavorato")->setChecked(true);
    az->setCurrentIndex(std::max(0, az->findData(c.azienda)));
    emit az->activated(az->currentIndex());
    EXPECT_EQ(items(), c.operators);
  }
  // The chosen operator stays while still offered; the reset offers everyone.
  C<QRadioButton>(&w, "rbDipendente")->setChecked(true);
  op->setCurrentIndex(op->findData(1));
  PickCompany(az, 3);
  EXPECT_EQ(op->currentData().toInt(), 1);
  PickCompany(az, 30);
  EXPECT_EQ(op->currentIndex(), 0);
  C<QToolButton>(&w, "imgResetInOut")->click();
  EXPECT_EQ(items(), all);
}

}  // namespace

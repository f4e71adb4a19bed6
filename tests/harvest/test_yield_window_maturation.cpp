// The harvest window's maturation tab on a copied database: entry, grid
// writes and the chart.
#include "YieldWindowFixture.h"

using namespace yield_window_test;

namespace {

TEST_F(YieldWindowTest, MaturationEntryListAndChart) {
  TfrmMainRaccolta w;
  msgs.dialogAnswers << plat::mbOK;
  w.Button1->click();
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Luogo\r\n"));
  ASSERT_TRUE(Choose(w.cbLuogoMaturazione, "9001-L1"));
  ASSERT_TRUE(Choose(w.cbTipoColturaMaturazione, "9001-VITE PROVA"));
  ASSERT_TRUE(Choose(w.cbVarietaColturaMaturazione, "9001-PROVA N."));
  ASSERT_TRUE(Choose(w.cbTipoValoreMaturazione, "ZUCCHERI"));
  w.eValoreMaturazione->setText("dolce");
  w.Button1->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore  inserimento MATURAZIONE \r\n"));
  EXPECT_EQ(Count("MATURAZIONE"), 0);
  w.eValoreMaturazione->setText("180,5");
  w.Button1->click();
  EXPECT_EQ(w.maturazione().RecordCount(), 1);
  EXPECT_EQ(w.maturazione().FieldByName("NOME_LUOGO").asString(), "L1");
  w.imgRefreshMaturazioneClick();
  ASSERT_TRUE(w.dbcMaturazione->chart());
  EXPECT_EQ(ShownChartTitle(w.dbcMaturazione->chart()),
            "CURVE MATURAZIONE      ANNO " + QString::number(QDate::currentDate().year()) + "   LUOGO L1  ");
  w.cbMalico->setChecked(false);
  w.imgRefreshMaturazioneClick();
  int visible = 0;
  for (QAbstractSeries* s : w.dbcMaturazione->chart()->series()) visible += s->isVisible();
  EXPECT_EQ(visible, 3);
}

// Sugars near 200 and acidity near 7: every ticked curve lies inside the axes it is drawn on.
TEST_F(YieldWindowTest, MaturationChartShowsEveryCurveInsideItsAxes) {
  TfrmMainRaccolta w;
  ASSERT_TRUE(Choose(w.cbLuogoMaturazione, "9001-L1"));
  ASSERT_TRUE(Choose(w.cbTipoColturaMaturazione, "9001-VITE PROVA"));
  ASSERT_TRUE(Choose(w.cbVarietaColturaMaturazione, "9001-PROVA N."));
  for (const auto& [factor, value] : {std::pair{"ZUCCHERI", "180,5"}, {"ACIDITA", "7,5"}}) {
    ASSERT_TRUE(Choose(w.cbTipoValoreMaturazione, factor));
    w.eValoreMaturazione->setText(value);
    w.Button1->click();
  }
  w.imgRefreshMaturazioneClick();
  int shown = 0;
  for (QAbstractSeries* s : w.dbcMaturazione->chart()->series()) {
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line || !s->isVisible() || line->count() == 0) continue;
    ++shown;
    for (QAbstractAxis* a : s->attachedAxes())
      if (auto* v = qobject_cast<QValueAxis*>(a))
        for (const QPointF& p : line->points()) {
          EXPECT_GE(p.y(), v->min()) << s->name().toStdString();
          EXPECT_LE(p.y(), v->max()) << s->name().toStdString();
          // Not a flat line at the foot of a shared axis.
          EXPECT_GT(p.y() - v->min(), (v->max() - v->min()) / 10) << s->name().toStdString();
        }
  }
  EXPECT_EQ(shown, 2);
}

// A value or note typed in the maturation grid is written when posted and
// dropped when cancelled; the other columns and account 200 stay as they are.
TEST_F(YieldWindowTest, MaturationGridCorrectionsArePostedOrCancelled) {
  const QDate d = QDate::currentDate();
  for (const auto& [id, acc, fattore, valore, note] :
       std::vector<std::tuple<int, int, const char*, double, const char*>>{
           {1, 100, "ACIDITA", 7.5, "vasca 1"}, {2, 100, "ZUCCHERI", 180, ""}, {3, 200, "ACIDITA", 7.5, "vasca 1"}}) {
    const int o = acc == 100 ? 0 : 50;
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA,"
         " NOTE) VALUES (?, ?, ?, ?, 'meq/l', ?, ?, ?, ?, ?)",
         {id, acc, d, fattore, valore, 9001 + o, 9001 + o, 9001 + o, *note ? QVariant(note) : QVariant()});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT VALORE || '|' || COALESCE(NOTE, '') || '|' || UM FROM MATURAZIONE WHERE ID = ?",
                               {id})
        .toString();
  };
  const QString first = stored(1), second = stored(2), of200 = stored(3);

  TfrmMainRaccolta w;
  plat::DbGrid* g = w.dbgMaturazione;
  for (int i = 0; i < w.pcRaccolta->count(); ++i)
    if (w.pcRaccolta->widget(i)->isAncestorOf(g)) w.pcRaccolta->setCurrentIndex(i);
  w.show();
  ASSERT_TRUE(g->isVisible());
  DbQuery& q = w.maturazione();
  ASSERT_EQ(q.RecordCount(), 2);
  auto col = [&](const QString& f) { return g->columnByField(f).index(); };
  auto type = [&](int row, const QString& field, const QString& text) {
    g->selectionModel()->setCurrentIndex(g->model()->index(row, col(field)), QItemSelectionModel::ClearAndSelect);
    harvesttest::PressKey(g, Qt::Key_F2);
    auto* e = g->viewport()->findChild<QLineEdit*>();
    if (!e) return false;
    harvesttest::Type(e, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    QCoreApplication::processEvents();  // the view commits a closed editor from its queue
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
  };
  QToolButton* post = w.dbNavMaturazione->button(plat::DbNavigator::nbPost);
  QToolButton* cancel = w.dbNavMaturazione->button(plat::DbNavigator::nbCancel);

  // The date and unit columns open no editor.
  for (const char* f : {"DATA_PRELIEVO", "UM"}) EXPECT_FALSE(type(0, f, "x")) << f;
  EXPECT_FALSE(post->isEnabled());

  // A letter in the value is refused; nothing waits to be posted.
  ASSERT_TRUE(type(0, "VALORE", "acido"));
  EXPECT_EQ(msgs.last(), "Valore non numerico: acido");
  EXPECT_FALSE(post->isEnabled());

  ASSERT_TRUE(type(0, "VALORE", "8,25"));
  ASSERT_TRUE(post->isEnabled());
  EXPECT_EQ(stored(1), first);  // typed, not yet written
  post->click();
  EXPECT_EQ(stored(1), "8.2500|vasca 1|meq/l");
  EXPECT_EQ(stored(2), second);
  EXPECT_EQ(stored(3), of200);

  ASSERT_TRUE(type(1, "NOTE", "da rifare"));
  EXPECT_EQ(g->model()->index(1, col("NOTE")).data().toString(), "da rifare");
  cancel->click();
  EXPECT_EQ(g->model()->index(1, col("NOTE")).data().toString(), "");
  EXPECT_FALSE(post->isEnabled());
  EXPECT_EQ(stored(2), second);

  // Moving to another row writes the pending note.
  ASSERT_TRUE(type(1, "NOTE", "ripetere"));
  g->selectionModel()->setCurrentIndex(g->model()->index(0, col("NOTE")), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(stored(2), "180.0000|ripetere|meq/l");
  EXPECT_EQ(stored(1), "8.2500|vasca 1|meq/l");
  EXPECT_EQ(stored(3), of200);
}

// The grid's writes go to the samples' owner: a value its column cannot hold
// is refused with nothing written; another user's change since the grid read
// the row is kept, the save or deletion refused with the owner's message; a
// deletion takes exactly its row and nothing of account 200.
TEST_F(YieldWindowTest, MaturationGridWritesOnlyWhatItRead) {
  const QDate d = QDate::currentDate();
  for (const auto& [id, acc, fattore] : std::vector<std::tuple<int, int, const char*>>{
           {1, 100, "ACIDITA"}, {2, 100, "ZUCCHERI"}, {3, 200, "ACIDITA"}}) {
    const int o = acc == 100 ? 0 : 50;
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, ?, ?, ?, 'meq/l', 7.5, ?, ?, ?)",
         {id, acc, d, fattore, 9001 + o, 9001 + o, 9001 + o});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT VALORE || '|' || COALESCE(NOTE, '') FROM MATURAZIONE WHERE ID = ?", {id})
        .toString();
  };
  const QString of200 = stored(3);

  TfrmMainRaccolta w;
  plat::DbGrid* g = w.dbgMaturazione;
  for (int i = 0; i < w.pcRaccolta->count(); ++i)
    if (w.pcRaccolta->widget(i)->isAncestorOf(g)) w.pcRaccolta->setCurrentIndex(i);
  w.show();
  DbQuery& q = w.maturazione();
  ASSERT_EQ(q.RecordCount(), 2);
  auto col = [&](const QString& f) { return g->columnByField(f).index(); };
  auto select = [&](int row) {
    g->selectionModel()->setCurrentIndex(g->model()->index(row, col("VALORE")), QItemSelectionModel::ClearAndSelect);
  };
  auto type = [&](int row, const QString& text, const char* field = "VALORE") {
    g->selectionModel()->setCurrentIndex(g->model()->index(row, col(field)), QItemSelectionModel::ClearAndSelect);
    harvesttest::PressKey(g, Qt::Key_F2);
    auto* e = g->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(e);
    harvesttest::Type(e, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  auto button = [&](plat::DbNavigator::Btn b) { return w.dbNavMaturazione->button(b); };

  // Sixteen digits before the decimal point: more than the column holds.
  type(0, "1234567890123456");
  msgs.clear();
  if (button(plat::DbNavigator::nbPost)->isEnabled()) button(plat::DbNavigator::nbPost)->click();
  EXPECT_TRUE(msgs.last().contains("nulla è stato salvato")) << msgs.last().toStdString();
  EXPECT_EQ(stored(1), "7.5000|");
  if (button(plat::DbNavigator::nbCancel)->isEnabled()) button(plat::DbNavigator::nbCancel)->click();
  // A note longer than its column: refused by its caption, never cut.
  type(0, QString(241, 'n'), "NOTE");
  msgs.clear();
  if (button(plat::DbNavigator::nbPost)->isEnabled()) button(plat::DbNavigator::nbPost)->click();
  EXPECT_TRUE(msgs.last().contains("Il campo Note accetta al massimo 240 caratteri")) << msgs.last().toStdString();
  EXPECT_EQ(stored(1), "7.5000|");
  if (button(plat::DbNavigator::nbCancel)->isEnabled()) button(plat::DbNavigator::nbCancel)->click();

  type(0, "9");
  Exec(other, "UPDATE MATURAZIONE SET VALORE = 7.75 WHERE ID = 1");
  button(plat::DbNavigator::nbPost)->click();
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving).toStdString());
  EXPECT_EQ(stored(1), "7.7500|");
  button(plat::DbNavigator::nbCancel)->click();

  Exec(other, "UPDATE MATURAZIONE SET NOTE = 'altro pc' WHERE ID = 2");
  select(1);
  msgs.dialogAnswers << plat::mbYes;
  button(plat::DbNavigator::nbDelete)->click();
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting).toStdString());
  EXPECT_EQ(stored(2), "7.5000|altro pc");

  button(plat::DbNavigator::nbRefresh)->click();
  select(1);
  msgs.dialogAnswers << plat::mbYes;
  button(plat::DbNavigator::nbDelete)->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM MATURAZIONE WHERE ID = 2").toInt(), 0);
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(stored(1), "7.7500|");
  EXPECT_EQ(stored(3), of200);
  other.Disconnect();
}

// The maturation tab, first clicked, draws this year's curves with its filters on top.
TEST_F(YieldWindowTest, MaturationTabDrawsThisYearsCurvesWhenFirstClicked) {
  const QDate d(QDate::currentDate().year(), 6, 15);
  for (const auto& [id, fattore, giorni, valore] : std::vector<std::tuple<int, const char*, int, double>>{
           {1, "ACIDITA", 0, 9}, {2, "ACIDITA", 7, 12}, {3, "ZUCCHERI", 0, 180}, {4, "ZUCCHERI", 7, 150}}) {
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, 100, ?, ?, 'g/l', ?, 9001, 9001, 9001)",
         {id, d.addDays(-giorni), fattore, valore});
  }
  TfrmMainRaccolta w;
  w.resize(1300, 800);
  w.show();
  QCoreApplication::processEvents();
  auto* page = w.findChild<QWidget*>("tsCurve");
  ASSERT_NE(page, nullptr);
  testsupport::ClickTab(w.findChild<QTabWidget*>("pcRaccolta"), page);
  EXPECT_EQ(testsupport::PointsInView(w.dbcMaturazione), 4);  // both curves, each point inside its axes
  EXPECT_LE(testsupport::GapBetween(w.findChild<QWidget*>("label_m1"), w.cbLuogoMaturazione), 12);
  EXPECT_LT(testsupport::TopOnPage(w.cbLuogoMaturazione, page), 80);
  EXPECT_GT(w.dbcMaturazione->height(), page->height() / 2);
  // The labels as painted: whole, the dates inside the chart, at this size, at the
  // window's narrowest and at its smallest (a resize below it stops at it), which
  // fits a 1600x1000 screen.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  for (const QSize asked : {QSize(0, w.height()), QSize(0, 0), w.size()}) {
    w.resize(asked);
    QCoreApplication::processEvents();
    const QSize size = w.size();
    EXPECT_TRUE(size.width() <= 1600 && size.height() <= 1000) << size.width() << "x" << size.height();
    if (!keep.isEmpty()) w.grab().save(keep + QString("/raccolta-curve-%1x%2.png").arg(size.width()).arg(size.height()));
    const QRectF frame = w.dbcMaturazione->chart()->sceneBoundingRect();
    int dates = 0;
    for (QGraphicsItem* item : w.dbcMaturazione->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (!text || !text->isVisible()) continue;
      const QString shown = text->toPlainText();
      EXPECT_FALSE(shown.contains(QChar(0x2026)) || shown.contains("..."))
          << size.width() << " " << shown.toStdString();
      if (!shown.contains(QRegularExpression("^\\d\\d/"))) continue;
      ++dates;
      EXPECT_TRUE(shown.contains(QRegularExpression("^\\d\\d/\\d\\d$"))) << shown.toStdString();
      EXPECT_TRUE(frame.contains(text->sceneBoundingRect())) << shown.toStdString();
    }
    EXPECT_GE(dates, 2) << size.width();
  }
}

// The curves of acids (meq/l) and sugars (g/l) lie far apart: the value axis
// spans both, so that no curve is drawn off the chart.
TEST_F(YieldWindowTest, MaturationChartShowsEveryCurveWithinItsAxis) {
  // Samples inside the year the chart shows, whatever the day (1 January too).
  const QDate d(QDate::currentDate().year(), 6, 15);
  for (const auto& [id, fattore, giorni, valore] : std::vector<std::tuple<int, const char*, int, double>>{
           {1, "ACIDITA", 0, 120}, {2, "ACIDITA", 1, 95}, {3, "ZUCCHERI", 0, 180}, {4, "ZUCCHERI", 1, 210}}) {
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, 100, ?, ?, 'g/l', ?, 9001, 9001, 9001)",
         {id, d.addDays(-giorni), fattore, valore});
  }
  TfrmMainRaccolta w;
  w.imgRefreshMaturazioneClick();
  QChart* chart = w.dbcMaturazione->chart();
  ASSERT_TRUE(chart);
  // Each curve inside the value axis it is drawn on.
  int seen = 0;
  for (QAbstractSeries* s : chart->series()) {
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line || !line->isVisible() || line->count() == 0) continue;
    auto* y = qobject_cast<QValueAxis*>(line->attachedAxes().value(1));
    ASSERT_TRUE(y) << line->name().toStdString();
    for (const QPointF& p : line->points()) {
      EXPECT_LE(y->min(), p.y()) << line->name().toStdString();
      EXPECT_GE(y->max(), p.y()) << line->name().toStdString();
      ++seen;
    }
  }
  EXPECT_EQ(seen, 4);
}

}  // namespace

// Chart texts on a chart whose theme paints a light gradient behind them,
// in a window of the dark style: they must read on the gradient.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include "ChartLook.h"

namespace {

TEST(ChartLook, TextsReadOnTheThemesLightGradient) {
  QChartView view;
  QPalette dark = view.palette();
  dark.setColor(QPalette::Text, QColor("#e6e9ed"));
  view.setPalette(dark);
  QChart* c = view.chart();
  ASSERT_TRUE(c->backgroundBrush().gradient());
  auto* s = new QLineSeries;
  s->setName("ORE");
  s->append(0, 1);
  s->append(1, 3);
  c->addSeries(s);
  c->createDefaultAxes();
  c->axes().first()->setTitleText("Giorni");
  c->setTitle("TOTALI");
  FinishChart(&view);
  const QColor white(Qt::white);
  EXPECT_GE(ContrastRatio(c->titleBrush().color(), white), 4.5);
  EXPECT_GE(ContrastRatio(c->legend()->labelColor(), white), 4.5);
  for (const QAbstractAxis* a : c->axes()) {
    EXPECT_GE(ContrastRatio(a->titleBrush().color(), white), 4.5);
    EXPECT_GE(ContrastRatio(a->labelsBrush().color(), white), 4.5);
  }
}

}  // namespace

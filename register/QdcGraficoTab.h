#pragma once
// The register tab's chart of the places (treated or not) or operators of the
// current row's treatment group: hidden until asked for.
#include <QWidget>
#include <functional>
#include <memory>

#include "QdcRegistroStato.h"

namespace Ui { class QdcGraficoTab; }

class QdcGraficoTab : public QWidget {
  Q_OBJECT
 public:
  using Riga = QdcRigaGrafico;
  using Scelta = QdcSceltaGrafico;

  explicit QdcGraficoTab(QWidget* parent = nullptr);
  ~QdcGraficoTab() override;

  std::function<Riga()> riga;
  std::function<Scelta()> scelta;

  void btVediQDCClick();
  void mostraChartTR_Luoghi();
  void mostraChartTR_Operatori();
  // Hidden until asked for again.
  void nascondi();

 signals:
  // The chart shows or hides: the register's button says what it would do.
  void visibile(bool on);
  // Why no chart shows.
  void messaggio(const QString& testo);

 private:
  void mostraChartTR(bool operatori);
  void vedi(bool on);

  std::unique_ptr<Ui::QdcGraficoTab> ui;
};

#pragma once
// The treatment editor's quantities: the growth stage, the product, water
// and speed bars, the quantities and cost they give and the stock they leave.
// The window keeps the figures computed; this area shows them. Its widgets
// stay in the window's form.
#include <QDate>
#include <QObject>

#include "TrattamentiRules.h"

namespace Ui {
class TfrmTrattamentiProgram;
}

class TrattQuantita : public QObject {
  Q_OBJECT
 public:
  TrattQuantita(Ui::TfrmTrattamentiProgram* ui, QObject* parent);

  // Moves the bars with no computation after.
  void barre(int prod, int acqua, int velo);
  // Ticks the growth stage's choice.
  void stadio(int perc);
  // The stage the date proposes.
  void notaVegetazione(const QDate& d);
  // A computation from the bars; with stock, the stock's colours and picture.
  void mostra(const CalcoloOut& o, double perc, bool conMagazzino);
  // No product: no quantity.
  void svuota();
  // A total typed and accepted.
  void mostraDigitata(const QtaDigitataOut& o);
  // The greatest quantity the stock allows, on the area.
  void mostraMassimo(const MaxCaricabileOut& o, double areaMq);
  // Green and red as the stock rule gives them.
  void coloraMagazzino(bool stockVerde, bool deltaVerde);

 signals:
  // A person moved a bar.
  void barreMosse();
  // A person chose a growth stage.
  void stadioScelto(int perc);

 private:
  Ui::TfrmTrattamentiProgram* ui;
  bool muove_ = false;
};

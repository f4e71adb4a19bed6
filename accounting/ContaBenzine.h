#pragma once
// The tab "Benzine Agricole": each own farm's yearly allowance of subsidised
// fuel per product, with what was bought against it and the documents that
// bought it.
#include <QWidget>

#include "DbQuery.h"

namespace Ui {
class ContaBenzine;
}
namespace plat {
struct GridCell;
}

class ContaBenzine : public QWidget {
  Q_OBJECT
 public:
  explicit ContaBenzine(QWidget* parent = nullptr);
  ~ContaBenzine() override;

  plat::DbQuery SQLBenzine, SQLDocBA;

  // Opens the lists and fills the editor as the window shows.
  void FormShow();
  void copiaBA();
  void btNuovoBAClick();
  void btInserisciBAClick();
  void dbgDocBADblClick();
  void dbgBADrawColumnCell(plat::GridCell& cell);

 private:
  Ui::ContaBenzine* ui;
  void apriDocBA();
};

#pragma once
// The editor's panels that open below the form in one another's place: the
// product's fields ("+  INFO FITO"), the rows already in the group ("+  GIA
// INSERITI"), the checks to run ("+  CONTROLLI") and their report ("+  INFO
// CONTROLLI"). Their widgets stay in the window's form.
#include <QObject>
#include <QString>
#include <functional>

namespace plat {
class DbQuery;
}
namespace Ui {
class TfrmTrattamentiProgram;
}

class TrattPannelli : public QObject {
  Q_OBJECT
 public:
  // giaInseriti is the query the grid of the group's rows shows.
  TrattPannelli(Ui::TfrmTrattamentiProgram* ui, plat::DbQuery* giaInseriti, QObject* parent);

  // Called when the product's fields open or close.
  std::function<void()> infoCambiata;
  // Whether the rows are planned ones.
  std::function<bool()> programmato;

  // The rows stored in the group shown.
  void filtraGiaInseriti();
  void giaInseritiClick();
  void infoFitoClick();
  void controlliClick();
  void infoControlliClick();
  // What the checks found comes in sight.
  void mostraReport();

 private:
  Ui::TfrmTrattamentiProgram* ui;
  plat::DbQuery* giaInseriti_;
};

#pragma once
// Lists of companies and places until the land browser takes their place: a
// grid on the shared query whose navigator's insert and edit open the editor.
#include <QDialog>
#include <functional>

#include "DbGrid.h"
#include "DbQuery.h"

class TfrmLandList : public QDialog {
  Q_OBJECT
 public:
  // open: shows the editor on the query's current (or new) row and refreshes the grid.
  using Open = std::function<void(QWidget* owner, plat::DbGrid* grid)>;
  TfrmLandList(QWidget* parent, plat::DbQuery& q, const QString& title, const QString& gridName,
               const QStringList& fields, const QStringList& titles, Open open);

  plat::DbGrid* grid;
  plat::DbNavigator* navigator;

 public slots:
  void insertRecord();
  void editRecord();

 private:
  plat::DbQuery& q_;
  Open open_;
};

TfrmLandList* MakeAziendaList(QWidget* parent, bool terzisti);
TfrmLandList* MakeLuogoList(QWidget* parent);
TfrmLandList* MakePodereList(QWidget* parent);
// The plots, with their outline map on the "Mappa" button.
TfrmLandList* MakeAppezzamentoList(QWidget* parent);
// The place editor on the current row (or a new one) of SQLLuogo.
void OpenLuogo(QWidget* owner, plat::DbGrid* grid);

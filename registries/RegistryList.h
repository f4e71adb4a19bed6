#pragma once
// A registry list until the registry hub takes its place: a grid on a shared
// query with a record navigator whose insert and edit open the record's
// editor and whose delete runs the registry's own deletion rule.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "DbGrid.h"
#include "DbQuery.h"
#include "VCLEdit.h"

class TfrmElencoAnagrafica : public QDialog {
  Q_OBJECT
 public:
  struct Registry {
    QString title;
    QString gridName;
    QStringList fields, titles;
    FormFactory editor;
    std::function<bool(plat::DbQuery&)> mayEdit;  // before editing; null: always
    std::function<bool(plat::DbQuery&)> remove;   // the deletion rule
  };

  TfrmElencoAnagrafica(QWidget* parent, plat::DbQuery& q, Registry registry);

  plat::DbGrid* grid;
  plat::DbNavigator* navigator;

 public slots:
  void insertRecord();
  void editRecord();
  void deleteRecord();

 private:
  bool beforeAction(plat::DbNavigator::Btn b);
  plat::DbQuery& q_;
  Registry reg_;
};

// The lists of work types and of customers and suppliers, not yet shown.
TfrmElencoAnagrafica* MakeTipoLavoList(QWidget* parent);
TfrmElencoAnagrafica* MakeCliForList(QWidget* parent);
void OpenTipoLavoList(QWidget* parent);
void OpenCliForList(QWidget* parent);
TfrmElencoAnagrafica* MakeOperatoriList(QWidget* parent);
void OpenOperatoriList(QWidget* parent);
// Machines (editor TfrmAttrezzatura) and weather stations and other devices
// (editor TfrmHardware2).
TfrmElencoAnagrafica* MakeAttrezzatureList(QWidget* parent);
void OpenAttrezzatureList(QWidget* parent);
TfrmElencoAnagrafica* MakeHardwareList(QWidget* parent);
void OpenHardwareList(QWidget* parent);

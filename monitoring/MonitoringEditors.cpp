// The alert window's editors, opened as a person opens them: the window on the
// tab of the record's list, the record chosen, then the list's navigator.
#include "MonitoringEditors.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QVariant>

#include "EditorCatalogue.h"
#include "MainAlert.h"

using editors::RegisterEditor;

namespace {

QWidget* alertsOn(QWidget* owner, const char* page) {
  auto* w = new TfrmMainAlert(owner);
  w->show();
  editors::ShowPage(w, page);
  return w;
}

// The alerts' list moved to the alert as a person moves it: the period to
// the year it is due in, active or not.
void showAlertOf(QWidget* w, const QVariant& key) {
  const QDate due = editors::ValueOf("ALERT", "DATA_SCADENZA", key).toDate();
  auto* da = w->findChild<QDateEdit*>("dtpDaData");
  auto* a = w->findChild<QDateEdit*>("dtpAData");
  if (!due.isValid() || !da || !a) return;
  if (auto* stato = w->findChild<QComboBox*>("rgAttivo")) stato->setCurrentIndex(0);
  da->setDate(QDate(due.year(), 1, 1));
  a->setDate(QDate(due.year(), 12, 31));
}

// The alert window on page with the record chosen in grid; null when the grid does not list it.
QWidget* alertsOn(QWidget* owner, const char* page, const char* grid, const QVariant& key) {
  QWidget* w = alertsOn(owner, page);
  if (editors::ChooseRow(w, grid, key)) return w;
  if (QString(grid) == "DBGAlert") {
    showAlertOf(w, key);
    if (editors::ChooseRow(w, grid, key)) return w;
  }
  delete w;
  return nullptr;
}

}  // namespace

void RegisterMonitoringEditors() {
  // Alerts typed by hand: those of a record open that record's editor.
  RegisterEditor({
      .name = "Alert",
      .window = "TfrmAlert",
      .modules = {"TfrmMainAlert"},
      .writes = {{"ALERT"}},
      .records = "COALESCE(FROM_TABLE, '') NOT IN ('OPERATORI', 'ATTREZZATURE', 'HARDWARE', 'PODERE', 'APPEZZAMENTO')",
      .open = [](QWidget* owner, const QVariant& key) { return alertsOn(owner, "tsAlert", "DBGAlert", key); },
      .edit = "navAlert/nbEdit",
      .save = "btConferma",
      .remove = "navAlert/nbDelete",
      .note = "mNote",
      .openNew = [](QWidget* owner) { return alertsOn(owner, "tsAlert"); },
      .insert = "navAlert/nbInsert",
      .controls = {{"dtpDataScadenza", "ALERT.DATA_SCADENZA"}},
  });
  RegisterEditor({
      .name = "Tipo di alert",
      .window = "TfrmMainAlert",
      .writes = {{"TIPO_ALERT"}},
      .open = [](QWidget* owner, const QVariant& key) { return alertsOn(owner, "tsTipoAlert", "dbgTipoAlert", key); },
      .edit = "dbNavTipoAlert/nbEdit",
      .save = "btConfermaTA",
      .remove = "dbNavTipoAlert/nbDelete",
      .openNew = [](QWidget* owner) { return alertsOn(owner, "tsTipoAlert"); },
      .insert = "dbNavTipoAlert/nbInsert",
  });
  RegisterEditor({
      .name = "Allarme di un sensore",
      .window = "TfrmMainAlert",
      .writes = {{"SENSORI"}},
      .open =
          [](QWidget* owner, const QVariant& key) { return alertsOn(owner, "tsConfiguraSensori", "dbgSensori", key); },
      .edit = "dbNavSensori/nbEdit",
      .save = "btConfermaSens",
      .controls = {{"dtpDaDataSens", "SENSORI.DA_GG_MESE"}, {"dtpADataSens", "SENSORI.A_GG_MESE"}},
  });
}

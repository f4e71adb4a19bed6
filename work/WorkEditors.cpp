// The work editors, opened as the program opens them: a work by its group
// code, a planned work from the planned works' list of the operations window.
#include "WorkEditors.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QTableWidget>
#include <QVariant>

#include "EditorCatalogue.h"
#include "HoursList.h"
#include "Lavorazione.h"
#include "Modules.h"
#include "Operativita.h"
#include "OreOperatore.h"

using editors::RegisterEditor;

namespace {

// The operations window with the planned work of the group chosen in its list.
QWidget* plannedOn(QWidget* owner, const QVariant& code) {
  auto* w = new TfrmOperativita(owner);
  w->show();
  auto* grid = w->findChild<QTableWidget*>("dbgLavoProg");
  for (int r = 0; grid && r < grid->rowCount(); ++r) {
    const QTableWidgetItem* it = grid->item(r, 0);
    const int line = it ? it->data(Qt::UserRole + 1).toInt() : -1;
    if (line >= 0 && line < w->planLines().size() && w->planLines()[line].raggruppamento == code.toString()) {
      grid->setCurrentCell(r, 1);
      return w;
    }
  }
  delete w;
  return nullptr;
}

// The hours editor as the attendance windows open it.
TfrmOreOperatore* hoursEditor(QWidget* owner, bool employees) {
  auto* d = static_cast<TfrmOreOperatore*>(GetModuleFactory("TfrmOreOperatore")(owner));
  d->setProperty("fromFORM", employees ? "RISORSE UMANE" : "TERZISTI");
  // Hours typed here belong to no work: a work's code would make them its own.
  d->setProperty("raggruppa", QString());
  return d;
}

// The hours editor over the month of the row, the row chosen in its list.
QWidget* hoursOn(QWidget* owner, bool employees, const QVariant& id) {
  TfrmOreOperatore* d = hoursEditor(owner, employees);
  d->show();
  const QDate day =
      editors::ValueOf(employees ? "ORE_OPERATORI" : "LAVORAZIONI", employees ? "DATA" : "DATA_ESEC_PREVISTA", id)
          .toDate();
  d->findChild<QDateEdit*>("dtpA")->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
  d->findChild<QDateEdit*>("dtpDa")->setDate(QDate(day.year(), day.month(), 1));
  d->FiltraGrid();
  auto* list = d->findChild<QAbstractItemView*>("dbg");
  const auto* model = list ? qobject_cast<const ore::HoursListModel*>(list->model()) : nullptr;
  const int r = model ? model->rowOfId(id.toInt()) : -1;
  if (r < 0) {
    delete d;
    return nullptr;
  }
  list->setCurrentIndex(list->model()->index(r, 0));
  emit list->clicked(list->currentIndex());
  return d;
}

}  // namespace

void RegisterWorkEditors() {
  RegisterEditor({
      .name = "Ore di un dipendente",
      .window = "TfrmOreOperatore",
      .modules = {"TfrmOreOperatore"},
      .writes = {{"ORE_OPERATORI"}},
      .open = [](QWidget* owner, const QVariant& id) { return hoursOn(owner, true, id); },
      .save = "btModifica",
      .remove = "btCancella",
      .openNew = [](QWidget* owner) -> QWidget* { return hoursEditor(owner, true); },
  });
  RegisterEditor({
      .name = "Ore di un terzista",
      .window = "TfrmOreOperatore",
      .writes = {{"LAVORAZIONI"}},
      .open = [](QWidget* owner, const QVariant& id) { return hoursOn(owner, false, id); },
      .save = "btModifica",
      .remove = "btCancella",
      .openNew = [](QWidget* owner) -> QWidget* { return hoursEditor(owner, false); },
  });
  RegisterEditor({
      .name = "Lavorazione",
      .window = "TfrmLavorazione",
      .modules = {"TfrmLavorazione"},
      .writes = {{"LAVORAZIONI_PROG", "RAGGRUPPAMENTO"}},
      .open =
          [](QWidget* owner, const QVariant& code) -> QWidget* {
        auto* w = static_cast<TfrmLavorazione*>(GetModuleFactory("TfrmLavorazione")(owner));
        w->frmSTATO = "MODIFICA LAVO PROG";
        w->setRaggruppamento(code.toString());
        return w;
      },
      .save = "btInserisciLavorazione",
      .note = "eNote",
  });
  RegisterEditor({
      .name = "Lavorazione programmata",
      .window = "TfrmProgrammaRisorse",
      .modules = {"TfrmOperativita"},
      .writes = {{"LAVORAZIONI_PROG", "RAGGRUPPAMENTO"}},
      .open = plannedOn,
      .edit = "btProgEdit",
      .save = "btInserisciLavorazione",
      .remove = "btProgDelete",
      .note = "eNote",
      .openNew = [](QWidget* owner) -> QWidget* { return new TfrmOperativita(owner); },
      .insert = "btProgInsert",
  });
}

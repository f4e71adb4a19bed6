// The work editors, opened as the program opens them: a work by its group
// code, a planned work from the planned works' list of the operations window.
#include "WorkEditors.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QTableWidget>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>

#include "EditorCatalogue.h"
#include "HoursList.h"
#include "LavoData.h"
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
  // The list's period is widened to the work's first day, as a person would move it.
  if (const auto g = lavo::LoadWorkGroup(false, code.toString())) {
    QDate first;
    for (const QVariantMap& r : g->read) {
      const QDate d = r.value("DATA_ESEC_PREVISTA").toDate();
      if (d.isValid() && (!first.isValid() || d < first)) first = d;
    }
    auto* from = w->findChild<QDateEdit*>("dtpDaDataLavoProg");
    auto* to = w->findChild<QDateEdit*>("dtpADataLavoProg");
    if (first.isValid() && (first < from->date() || first > to->date())) {
      from->setDate(std::min(from->date(), first));
      to->setDate(std::max(to->date(), first));
      w->FiltraLavorazioniProg();
    }
  }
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
  // Every person's rows: a row loaded while the period moves chooses its own person.
  d->findChild<QCheckBox*>("cbTutti")->setChecked(true);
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

const QString kPeriodo = "il periodo della lista";

// The day's total hours, worked out again and written as the program writes them.
QList<editors::Stamp> dayTotals(const QString& table) {
  return {{table, "ORE_GIORNO_ALL_TOT_DT", "il totale del giorno, ricalcolato"},
          {table, "ORE_GIORNO_ALL_TOT_S", "il totale del giorno, ricalcolato"}};
}

// A day's hours: its day, persons and two shifts; the list's period apart.
QList<editors::Control> hoursControls(const QString& table, const QString& day) {
  return {{"dtpData", table + "." + day},        {"seNPersone", table + ".OPERATORI"},
          {"eIN", table + ".ORA_IN"},            {"eOUT", table + ".ORA_OUT"},
          {"eIN2", table + ".ORA_IN2"},          {"eOUT2", table + ".ORA_OUT2"},
          {"dtpDa", {}, kPeriodo},               {"dtpA", {}, kPeriodo}};
}

// A work's first and last day and its note, on every row of its group.
QList<editors::Control> workControls() {
  // One row per day: the first day is the first row's.
  const QString first =
      "DATA_ESEC_PREVISTA = (SELECT MIN(p.DATA_ESEC_PREVISTA) FROM LAVORAZIONI_PROG p"
      " WHERE p.ACCOUNT = LAVORAZIONI_PROG.ACCOUNT AND p.RAGGRUPPAMENTO = LAVORAZIONI_PROG.RAGGRUPPAMENTO)";
  return {{"dtpDaData", "LAVORAZIONI_PROG.DATA_ESEC_PREVISTA", {}, first},
          {"dtpAData", "LAVORAZIONI_PROG.DATA_FINE"},
          {"eNote", "LAVORAZIONI_PROG.NOTE"}};
}

}  // namespace

void RegisterWorkEditors() {
  RegisterEditor({
      .name = "Ore di un dipendente",
      .window = "TfrmOreOperatore",
      .modules = {"TfrmOreOperatore"},
      .writes = {{"ORE_OPERATORI"}},
      .stamps = dayTotals("ORE_OPERATORI"),
      .open = [](QWidget* owner, const QVariant& id) { return hoursOn(owner, true, id); },
      .save = "btModifica",
      .remove = "btCancella",
      .openNew = [](QWidget* owner) -> QWidget* { return hoursEditor(owner, true); },
      .controls = hoursControls("ORE_OPERATORI", "DATA"),
  });
  RegisterEditor({
      .name = "Ore di un terzista",
      .window = "TfrmOreOperatore",
      .writes = {{"LAVORAZIONI"}},
      .stamps = dayTotals("LAVORAZIONI") +
                QList<editors::Stamp>{{"LAVORAZIONI", "DATA_INS", "il giorno in cui la riga è salvata"}},
      .open = [](QWidget* owner, const QVariant& id) { return hoursOn(owner, false, id); },
      .save = "btModifica",
      .remove = "btCancella",
      .openNew = [](QWidget* owner) -> QWidget* { return hoursEditor(owner, false); },
      .controls = hoursControls("LAVORAZIONI", "DATA_ESEC_PREVISTA"),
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
      .controls = workControls(),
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
      .controls = workControls() + QList<editors::Control>{{"dtpDaDataChart", {}, kPeriodo},
                                                           {"dtpADataChart", {}, kPeriodo}},
  });
}

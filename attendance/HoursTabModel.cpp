/*
 * Shows the hours rows held by the base model as a table for employees or contractors. fields_
 * says what each column is; data() finds the row through order_, and text() and colour() then work
 * the cell out on request. applySort() only picks the key for the column and leaves the ordering
 * of order_ to the shared ore::SortHoursRows.
 */
#include "HoursTabModel.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "AttendanceRules.h"
#include "CFPText.h"
#include "OreRules.h"

namespace att {

namespace {

using ore::HoursRow;

QString TimeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }
// Amounts at two decimals, as every other amount of the window.
QString NumberText(double v) { return std::isnan(v) ? QString() : ftos(v); }

}  // namespace

HoursTabModel::HoursTabModel(QObject* parent) : ore::HeldHoursModel(parent) { setEmployees(true); }

// Only employees have the Tipo column, which shifts those after it: ORE GG is column 5 for them
// and 4 for contractors. Code must therefore go by fields_[col], not by a fixed number.
void HoursTabModel::setEmployees(bool on) {
  beginResetModel();
  employees_ = on;
  if (on) {
    fields_ = {fNome, fData, fTipo, fIn, fOut, fOreGG, fNote, fIn2, fOut2, fCosto, fRetri, fLuoghi, fPersone, fAllTot};
    titles_ = {"Operatore", "Data", "Tipo", "IN", "OUT", "ORE GG", "Check", "IN 2", "OUT 2",
               "Costo gg", "Retr. gg", "Dove", "N.Persone", "Ore TOT"};
  } else {
    fields_ = {fNome, fData, fIn, fOut, fOreGG, fNote, fIn2, fOut2, fCosto, fRetri, fLuoghi, fPersone, fAllTot};
    titles_ = {"Terzista", "Data", "IN", "OUT", "ORE GG", "Check", "IN 2", "OUT 2",
               "€ HA GG", "€ ORA GG", "Dove", "N.Persone", "Ore TOTALI"};
  }
  endResetModel();
}

void HoursTabModel::setMarks(bool details, int minHours, int maxHours) {
  // Unchanged marks end here, which spares the view a repaint.
  if (details == details_ && minHours == min_ && maxHours == max_) return;
  details_ = details;
  min_ = minHours;
  max_ = maxHours;
  // Only the colours depend on the marks, so the rows stay as they are. Without rows there would
  // be no valid last index to announce.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int HoursTabModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QString HoursTabModel::text(const HoursRow& r, int col) const {
  switch (fields_[col]) {
    case fNome: return r.nome;
    case fData: return r.data.isValid() ? r.data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    // A missing kind is looked up as kind 0.
    case fTipo: return ore::HourKind(r.tipoLavo == HoursRow::kNull ? 0 : r.tipoLavo);
    case fIn: return TimeText(r.in);
    case fOut: return TimeText(r.out);
    case fOreGG: return TimeText(r.oreTot);
    case fNote: return r.note;
    case fIn2: return TimeText(r.in2);
    case fOut2: return TimeText(r.out2);
    case fCosto: return NumberText(r.costoGG);
    case fRetri: return NumberText(r.retrGG);
    case fLuoghi: return r.luoghi;
    case fPersone: return r.operatori == HoursRow::kNull ? QString() : QString::number(r.operatori);
    case fAllTot: return ore::AllPersonsShown(r.allTot);
  }
  return {};
}

// The marks are laid one over another and the last valid one wins. Without details a day-hours
// cell starts white, yet still takes the colour of DayHoursColour when that gives one.
QColor HoursTabModel::colour(const HoursRow& r, int col) const {
  const Field f = fields_[col];
  QColor c;
  // With details on, the note's colour marks the Check column, and for employees the day's hours
  // as well.
  if (!details_)
    c = kWhite;
  else if (f == fNote || (employees_ && f == fOreGG))
    c = r.note.isEmpty() ? QColor() : NoteColour(r.note, true);
  if (f == fOreGG) {
    // Judged from the text shown in the cell; an invalid colour means no mark and leaves c alone.
    const QColor h = DayHoursColour(text(r, col), min_, max_);
    if (h.isValid()) c = h;
  }
  if (f == fTipo) {
    const QColor k = HourKindColour(text(r, col));
    if (k.isValid()) c = k;
  }
  return c;
}

QVariant HoursTabModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(order_.size()) || index.column() >= int(fields_.size())) return {};
  const HoursRow& r = rows_[order_[index.row()]];
  switch (role) {
    case Qt::DisplayRole: return text(r, index.column());
    case Qt::UserRole: return index.column() == 0 ? QVariant(r.id) : QVariant();
    case Qt::ForegroundRole: return Brush(colour(r, index.column()));
  }
  return {};
}

void HoursTabModel::applySort() {
  if (sortCol_ < 0 || sortCol_ >= columnCount() || rows_.empty()) return;
  using ore::HoursKey;
  HoursKey key = HoursKey::Text;
  switch (fields_[sortCol_]) {
    // These columns sort by the cell's text, so Tipo follows the word shown and not the number
    // behind it.
    case fNome: case fTipo: case fNote: case fLuoghi: key = HoursKey::Text; break;
    case fData: key = HoursKey::Date; break;
    case fIn: key = HoursKey::In; break;
    case fOut: key = HoursKey::Out; break;
    case fOreGG: key = HoursKey::OreGG; break;
    case fIn2: key = HoursKey::In2; break;
    case fOut2: key = HoursKey::Out2; break;
    case fCosto: key = HoursKey::Costo; break;
    case fRetri: key = HoursKey::Retri; break;
    case fPersone: key = HoursKey::Persone; break;
    case fAllTot: key = HoursKey::AllTot; break;
  }
  const int col = sortCol_;
  ore::SortHoursRows(rows_, order_, key, [&](const HoursRow& r) { return text(r, col); }, sortOrder_);
}

}  // namespace att

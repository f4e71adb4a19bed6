#pragma once
// The hours tab's list: the period's rows kept compact as read, each cell's
// text and colour made only when the view asks for it.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "HoursList.h"

namespace att {

class HoursTabModel : public ore::HeldHoursModel {
  Q_OBJECT
 public:
  explicit HoursTabModel(QObject* parent = nullptr);

  // Employees and contractors show different columns.
  void setEmployees(bool on);
  // Without details every cell asks for white, the kind and day-hours marks aside.
  void setMarks(bool details, int minHours, int maxHours);

  int columnCount(const QModelIndex& parent = {}) const override;
  // Qt::UserRole on the first column: the row's ID.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // sort(): by the value behind the cell (dates, times, amounts, counts), an empty
  // value first; equal values keep their order.

 private:
  enum Field { fNome, fData, fTipo, fIn, fOut, fOreGG, fNote, fIn2, fOut2, fCosto, fRetri, fLuoghi, fPersone, fAllTot };
  QString text(const ore::HoursRow& r, int col) const;
  QColor colour(const ore::HoursRow& r, int col) const;
  void applySort() override;

  std::vector<Field> fields_;
  bool employees_ = true;
  bool details_ = false;
  int min_ = 0, max_ = 0;
};

}  // namespace att

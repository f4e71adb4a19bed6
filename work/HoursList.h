#pragma once
// The hours editor's list: the period's rows kept compact as read, their
// texts and colours made only when the view asks for a cell.
#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <functional>
#include <limits>
#include <vector>

#include "OreData.h"
#include "SortedRowsModel.h"

namespace ore {

// One listed row. A null number is kNull (NaN for amounts); a null time or
// date is invalid; a null text is a null QString.
struct HoursRow {
  static constexpr int kNull = std::numeric_limits<int>::min();
  int id = 0;
  int tipoLavo = kNull, operatori = kNull, chi = kNull, azCheEsegue = kNull, azienda = kNull;
  QDate data;
  QTime oreTot, in, out, in2, out2, in3, out3;
  double costoGG = qQNaN(), retrGG = qQNaN(), costoOra = qQNaN(), retrOra = qQNaN();
  // Repeated texts share one copy across rows.
  QString nome, note, allTot, gruppo, luoghiIds, poderiIds, appezzamentiIds, azNome, luoghi;
};

// The rows of HoursListStatement, read forward on the session's connection.
std::vector<HoursRow> LoadHoursRows(const HoursFilter& f);

// The listed row by its table's column names (ORE_OPERATORI, or LAVORAZIONI
// for contractors): what the editor shows of it, as its save compares it
// with the stored row.
QVariantMap ShownColumns(const HoursRow& r, bool contractors);

// The value behind a listed column, as the hours lists sort it.
enum class HoursKey { Text, Date, OreGG, In, Out, In2, Out2, In3, Out3, Costo, Retri, Persone, AllTot };

// Sorts `order` (view row -> index in rows) by the key: a text, as `text`
// makes it, in the language's order, any other by its value (an "h:mm" of
// all persons by its minutes); an empty value first, equal values keep
// their order.
void SortHoursRows(const std::vector<HoursRow>& rows, std::vector<int>& order, HoursKey key,
                   const std::function<QString(const HoursRow&)>& text, Qt::SortOrder sortOrder);

using SortedRowsModel = plat::SortedRowsModel;

class HoursListModel : public SortedRowsModel {
  Q_OBJECT
 public:
  enum Col { cChi, cData, cTipo, cOreGG, cCheck, cIn, cOut, cIn2, cOut2, cIn3, cOut3, cCosto, cRetri, cPersone, cOreTot };
  static constexpr int kColumns = cOreTot + 1;

  explicit HoursListModel(QObject* parent = nullptr);

  // Contractors: the first title reads "Terzista" and every row's kind LAV.
  void setContractors(bool on);
  // The rows listed anew, in the order last chosen by sort().
  void setRows(std::vector<HoursRow> rows);
  // With details the kind, hours and origin cells take their warning colours
  // (hours under lower or over upper); without, every cell is white.
  void setMarks(bool details, int lower, int upper);

  const HoursRow* rowAt(int viewRow) const;
  int rowOfId(int id) const;  // -1 when not listed

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Qt::UserRole: the cell's colour name ("" for the default).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  // sort(): by the value behind the cell (dates, times, amounts, counts), an
  // empty value first; equal values keep their order.

  QString text(const HoursRow& r, int col) const;
  QString colour(const HoursRow& r, int col) const;

 private:
  void applySort() override;

  std::vector<HoursRow> rows_;
  bool contractors_ = false;
  bool details_ = false;
  int lower_ = 0, upper_ = 0;
  QLocale it_{QLocale::Italian};
};

}  // namespace ore

#pragma once
// The choice of estates and of their plots, over two check lists: the plots listed are those of the ticked estates, and the buffer
// choice ticks them by their buffer mark. Items read "0012-NAME"; a plot with
// a buffer area carries " *B* ". What the plot list holds comes from the
// window, which knows its company and crop.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace plat {

class CheckListBox;

class PlotChoice : public QObject {
 public:
  struct Parts {
    CheckListBox* estates = nullptr;
    CheckListBox* plots = nullptr;
    QLabel* count = nullptr;         // how many plots are ticked
    QWidget* bufferBox = nullptr;    // the buffer choice, shown when a plot has a buffer area
  };
  // fillPlots: the plots of these estates into the plot list.
  PlotChoice(QObject* parent, const Parts& parts, std::function<void(const QList<int>& estates)> fillPlots);
  void setPlotSource(std::function<void(const QList<int>& estates)> fillPlots) { fill_ = std::move(fillPlots); }

  // Where the plot list stands with the buffer choice shown and without
  // (unset: where the window put it).
  void setPlotRoom(int topBuffer, int heightBuffer, int top, int height);

  // "BUFFER": the marked plots alone (the others not to be ticked),
  // "NO BUFFER": the unmarked ones, anything else: every plot.
  void setBufferMode(const QString& mode) { mode_ = mode; }
  const QString& bufferMode() const { return mode_; }

  // The plots of the ticked estates listed again (none ticked: none).
  void fillPlots();
  // The plots ticked by the buffer choice, the count shown; how many.
  int setItemsAPZ();
  // The count shown for the plots ticked now.
  void showCount();
  // Whether a plot listed has a buffer area (as of the last buffer choice).
  bool aziConAreaBuffer() const { return aziConAreaBuffer_; }

  QList<int> estates() const;
  QList<int> plots() const;
  // The identifiers of the ticked items of a list.
  static QList<int> Ticked(const CheckListBox* list);

 private:
  Parts parts_;
  std::function<void(const QList<int>&)> fill_;
  std::optional<QList<int>> room_;
  QString mode_;
  bool aziConAreaBuffer_ = false;
};

}  // namespace plat

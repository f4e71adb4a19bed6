#pragma once
// The choice of estates and of their plots: two check lists with their
// "all"/"none" choices, the count of plots ticked and the buffer choice. The
// plots listed are those of the ticked estates, and the buffer choice ticks
// them by their buffer mark. Items read "0012-NAME"; a plot with a buffer area
// carries " *B* ". What the lists hold comes from the window, which knows its
// company and crop.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class PlotPicker;
}

namespace plat {

class CheckListBox;
class PlotChoice;

class PlotPicker : public QWidget {
  Q_OBJECT
  // The count beside the buffer choice, below the plots, instead of beside
  // the plots' caption.
  Q_PROPERTY(bool countBesideBuffer READ countBesideBuffer WRITE setCountBesideBuffer)

 public:
  explicit PlotPicker(QWidget* parent = nullptr);
  ~PlotPicker() override;

  // The plots of these estates into the plot list.
  void setPlotSource(std::function<void(const QList<int>& estates)> fillPlots);

  CheckListBox* estateList() const;
  CheckListBox* plotList() const;
  QLabel* countLabel() const;
  QWidget* bufferBox() const;

  bool countBesideBuffer() const { return countBesideBuffer_; }
  void setCountBesideBuffer(bool beside);

  // Where the plot list stands with the buffer choice shown and without
  // (unset: where the layout puts it).
  void setPlotRoom(int topBuffer, int heightBuffer, int top, int height);

  // "BUFFER": the marked plots alone (the others not to be ticked),
  // "NO BUFFER": the unmarked ones, anything else: every plot.
  void setBufferMode(const QString& mode);
  const QString& bufferMode() const;
  // The buffer choice shown: "BUFFER", "NO BUFFER" or empty for the whole area.
  QString bufferChoice() const;
  // Shows the choice of a mode as setBufferMode takes it.
  void showBufferChoice(const QString& mode);

  // The plots of the ticked estates listed again (none ticked: none).
  void fillPlots();
  // The plots ticked by the buffer choice, the count shown; how many.
  int setItemsAPZ();
  // The count shown for the plots ticked now.
  void showCount();
  // Whether a plot listed has a buffer area (as of the last buffer choice).
  bool aziConAreaBuffer() const;

  QList<int> estates() const;
  QList<int> plots() const;
  // The identifiers of the ticked items of a list.
  static QList<int> Ticked(const CheckListBox* list);

 signals:
  // A person ticked or unticked estates (one, or all or none of them).
  void estatesTicked();
  // A person ticked or unticked plots (one, or none of them).
  void plotsTicked();
  // A person chose a buffer mode, or ticked every plot (the mode in use).
  void bufferChosen(const QString& mode);

 private:
  std::unique_ptr<Ui::PlotPicker> ui;
  PlotChoice* choice_;
  bool countBesideBuffer_ = false;
};

}  // namespace plat

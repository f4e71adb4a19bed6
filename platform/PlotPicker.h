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
class QPushButton;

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
  // The count below the buffer choice, under the captions.
  Q_PROPERTY(bool countBelowBuffer READ countBelowBuffer WRITE setCountBelowBuffer)
  // Push buttons for "all" and "none" instead of radio choices. "None" of the
  // estates stays pressed until the estates change again; "all" of the plots
  // ticks every one whatever the buffer choice and, like "none", shows the
  // count and signals plotsTicked.
  Q_PROPERTY(bool allNoneButtons READ allNoneButtons WRITE setAllNoneButtons)
  Q_PROPERTY(QString estateCaption READ estateCaption WRITE setEstateCaption)
  Q_PROPERTY(QString plotCaption READ plotCaption WRITE setPlotCaption)
  Q_PROPERTY(QString bufferTitle READ bufferTitle WRITE setBufferTitle)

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
  bool countBelowBuffer() const { return countBelowBuffer_; }
  void setCountBelowBuffer(bool below);
  bool allNoneButtons() const { return allNoneButtons_; }
  void setAllNoneButtons(bool buttons);
  QString estateCaption() const;
  void setEstateCaption(const QString& text);
  QString plotCaption() const;
  void setPlotCaption(const QString& text);
  QString bufferTitle() const;
  void setBufferTitle(const QString& text);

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
  void placeCount();
  void makeButtons();

  std::unique_ptr<Ui::PlotPicker> ui;
  PlotChoice* choice_;
  bool countBesideBuffer_ = false;
  bool countBelowBuffer_ = false;
  bool allNoneButtons_ = false;
  // "All" and "none" of the estates, then of the plots, once asked for.
  QList<QPushButton*> buttons_;
};

}  // namespace plat

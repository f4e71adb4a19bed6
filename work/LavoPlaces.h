#pragma once
// Where the work editor's operation is done: the planting year, the places,
// estates and plots of the chosen company and crop, with the area and row
// length of the plots ticked. Its widgets stay in the window's form.
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
namespace plat {
class CheckListBox;
}
namespace Ui {
class TfrmLavorazione;
}

class LavoPlaces : public QObject {
  Q_OBJECT
 public:
  LavoPlaces(Ui::TfrmLavorazione* ui, QObject* parent);

  // A tick changed what is chosen.
  std::function<void()> changed;

  // The company's planting years after an empty one; none without a company.
  void fillYears(int azienda);
  void clearYears();
  // The places of the company and crop of the year chosen, those of wanted
  // ticked when tick; then their estates and plots.
  void fill(bool tick, const QList<int>& wanted);
  // An operation's places, estates and plots, ticked.
  void load(int azienda, int coltura, const QList<int>& luoghi, const QList<int>& poderi, const QList<int>& plots);
  void clearLists();
  void clearSums();
  void setAreaAndFilariLength();
  // An opened operation's stored area and row length, shown while the same
  // plots are ticked; none (area < 0) forgets them.
  void keepStored(const QList<int>& plots, double area, double rowLength);

  QList<int> luoghi() const;
  QList<int> poderi() const;
  QStringList plotItems() const;
  int plotsTicked() const;
  // As shown: whole square metres and metres.
  double area() const;
  double rowLength() const;

 private:
  void fillEstatesAndPlots();
  void poderiChanged();
  int azienda() const;
  int coltura() const;

  QComboBox *cbAzDove_, *cbColtura_, *cbAnnoImp_;
  plat::CheckListBox *luoghi_, *poderi_, *plots_;
  QLabel *lbSuperficie_, *lbFilari_, *lbMsgApz_;
  QList<int> storedPlots_;
  double storedArea_ = -1, storedRowLength_ = 0;
};

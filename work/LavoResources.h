#pragma once
// The work editor's three resource pickers: operators, equipment, tractors.
// Each is a combo for one resource or, switched, a ticked list for several,
// with the picture of the one chosen. Its widgets stay in the window's form.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace plat {
class CheckListBox;
}
namespace Ui {
class TfrmLavorazione;
}

class LavoResources : public QObject {
  Q_OBJECT
 public:
  enum Kind { kOp = 0, kAtr = 1, kTr = 2 };
  LavoResources(Ui::TfrmLavorazione* ui, QObject* parent);

  // A choice changed in the picker of a kind; the switch to a list changed.
  std::function<void(int kind)> chosen;
  std::function<void()> switched;

  // The chosen ones: the ticked items of a list, else the combo's item.
  int count(int kind) const;
  QList<int> ids(int kind) const;
  // Shows the pickers of shown; a hidden one forgets its choice.
  void show(const bool shown[3]);
  void clear();
  // Offers the free resources of the executing company over the period, none
  // booked by the rows of ownGroup (the work itself); the counts of free ones
  // (0 for a kind not needed). A resource chosen stays chosen while it is free.
  struct Free {
    int nOp = 0, nAtr = 0, nTr = 0;
  };
  Free fillFree(const QString& azienda, const QDate& da, const QDate& a, const QString& workTable, bool needsAtr,
                const QString& tipoAttrezzatura, bool needsTr, const QString& tipoLavorazione,
                const QString& ownGroup = {});
  // Chooses an operation's own ones, offering those not offered (booked by
  // the operation itself): several go to the list.
  void choose(int kind, const QList<int>& ids);
  // The tractors go with the operators, one or several.
  void tractorsFollowOperators();

 private:
  void switchChanged(int kind);

  QComboBox* cb_[3];
  plat::CheckListBox* clb_[3];
  QCheckBox* sw_[3];
  QGroupBox* gb_[3];
  QLabel* img_[3];
  QPushButton* all_[3];
  QPushButton* none_[3];
};

#pragma once
// The tab "Clienti e Fornitori": customers and suppliers with what was
// invoiced to or by each, in total and in a chosen year, and their open
// balance; the record editor is the registries' own, opened by its name.
#include <QWidget>

namespace Ui {
class ContaCliFor;
}
namespace plat {
struct GridCell;
class DbQuery;
}  // namespace plat

class ContaCliFor : public QWidget {
  Q_OBJECT
 public:
  explicit ContaCliFor(QWidget* parent = nullptr);
  ~ContaCliFor() override;

  void FormShow();
  void filtraCliFor();
  void cbFattAnnoCliForSelect();
  void tsCliForExit();
  // false: the navigator's own action is cancelled.
  bool dbNavCliForBeforeAction(int button);
  void DBGCliForDblClick();
  void imgStampaCliForClick();
  void DBGCliForDrawColumnCell(plat::GridCell& cell);

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  Ui::ContaCliFor* ui;
  plat::DbQuery* query() const;
  void openEditor();
  void showCurrentName();
};

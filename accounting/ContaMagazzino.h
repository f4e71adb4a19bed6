#pragma once
// The "Movimenti di Magazzino" tab of the accounting window: the loads and
// unloads of the articles with warehouse and the app withdrawals still open,
// filters, the balance panel of the current article and the movement and
// stock prints.
#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "MagArtRules.h"

class QMenu;
namespace Ui { class ContaMagazzino; }
namespace plat {
struct GridCell;
class Report;
}  // namespace plat

class ContaMagazzino : public QWidget {
  Q_OBJECT
 public:
  // articoli: the articles list of the articles tab, which fills the article filter.
  explicit ContaMagazzino(plat::DbQuery* articoli, QWidget* parent = nullptr);
  ~ContaMagazzino() override;

  plat::DbQuery SQLMagazzino;
  // The report module's queries of its two prints.
  plat::DbQuery& SQLStampaProd;
  plat::DbQuery& SQLGiacProd;
  QMenu* pmStampaMag = nullptr;
  // Prints a report; tests replace it.
  std::function<void(plat::Report&, const QString& templateName)> stampa;

  // The window's opening: lists, the current year and the month items.
  void apertura(const QString& meseItem, const QString& annoItem);
  conta::MagArtFilter filtro() const;
  void filtraMagazzino();
  void visSaldiMagART();
  void cbMeseMagSelect();
  void imgResetMagClick();
  void dbgMagDblClick();
  void stampaMag(int articolo);
  void miStampaGiacenzeFitoClick();
  void fillArticoli();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void DBGrid1DrawColumnCell(plat::GridCell& cell);
  plat::DbQuery* articoli_;
  std::unique_ptr<Ui::ContaMagazzino> ui;
};

#pragma once
// The "Lavorazioni" tab of the accounting window: the priced summary of the
// hours, treatment products and app withdrawals one farm did for another,
// and the sale invoice made from it, which marks the rows it bills.
#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>

#include "DbQuery.h"
#include "TerRules.h"

class QMenu;
namespace Ui { class ContaLavorazioni; }
namespace plat { struct GridCell; }

class ContaLavorazioni : public QWidget {
  Q_OBJECT
 public:
  explicit ContaLavorazioni(QWidget* parent = nullptr);
  ~ContaLavorazioni() override;

  plat::DbQuery SQLConteggio;

  // The window's opening: lists, today's month, the default switches.
  void apertura();
  conta::TerFilter filtro() const;
  void imgRefreshTERClick();
  void imgCreFattTERClick();
  void imgResetTERClick();
  void cbMeseTERSelect();
  void mostraMese();
  void cbFatturareATERClick();
  void rbNonFatturatiTERClick();
  // The summary as report; pdf not empty also writes it there, stampa "TRUE" prints.
  void stampaRiepilogoLavoTER(const QString& pdf, const QString& stampa);
  void miRiepilogoLavorazioniClick();
  void RiepilogoLavorazioniconDettaglioLavori1Click();
  void imgMailROClick();

 signals:
  // An invoice was written: the documents, instalments, articles and movements follow.
  void fatturaCreata();

 private:
  void dbgConteggioDrawColumnCell(plat::GridCell& cell);
  void meseOggi();
  QMenu* pmStampaTER = nullptr;
  std::unique_ptr<Ui::ContaLavorazioni> ui;
};

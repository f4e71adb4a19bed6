#pragma once
// The supplier order editor: one order of plant protection products and
// fertilisers, written line by line as a document "ORDINE A FOR" that never
// moves the warehouse; after "CREA ORDINI" beside it the products to order.
// A new order gets its number when the window closes.
#include <QDialog>
#include <QString>
#include <memory>

#include "DbQuery.h"

namespace Ui { class TfrmOrdineFitoFerti; }
class QComboBox;

class TfrmOrdineFitoFerti : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOrdineFitoFerti(QWidget* parent = nullptr);
  ~TfrmOrdineFitoFerti() override;

  // "INSERIMENTO", "INSERIMENTO DA ORDINI" or "MODIFICA" (with the internal
  // number in eNDocInterno), set before the showing.
  QString frmSTATO = "INSERIMENTO";
  void setNDocInterno(const QString& ndi);
  QString nDocInterno() const;

  void btInserisciModificaClick();
  bool VerificaInfo();
  void updateMoviProdotti();
  void filtraOrdine();
  void calcola();
  void visualizzaTPProdotto();
  void Button1Click();
  void Button2Click();
  void imgStCSClick();
  void dbgOrdineDblClick();
  void dbgInfo2DblClick();
  void cbProdottoCloseUp(bool fito);
  void cbAziendaClick();
  void cbFornitoreClick();
  void cbOperatoreSelect();
  void eQtaExit();

  // Every way of closing (Esc, the window's cross) numbers a new order.
  void done(int r) override;

  plat::DbQuery SQLOrdine, SQLInfo, SQLTP;
  bool fgPresentiFito = false;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormShow();
  void riempiOperatori();
  void selezionaId(QComboBox* cb, const QVariant& id);
  bool numerata() const;
  struct RigaOrdine riga() const;
  bool shown_ = false;
  bool caricando_ = false;
  std::unique_ptr<Ui::TfrmOrdineFitoFerti> ui;
};

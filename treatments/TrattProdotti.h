#pragma once
// The treatment editor's product: the kind (plant protection product or
// fertiliser), the filter of the list, the list itself with each product's
// card, and the fields "+  INFO FITO" shows. Its widgets stay in the window's
// form.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "DbQuery.h"

namespace Ui {
class TfrmTrattamentiProgram;
}

// One product of the list: a plant protection product with its rule for the
// crop, or a fertiliser.
struct ProdottoTratt {
  int id = 0;
  int regola = 0;  // FITO_COLTURA row
  QString testo, descrizione, um, avversita, bio, sqnpi;
  double doseMax = 0, costo = 0;
};

class TrattProdotti : public QObject {
  Q_OBJECT
 public:
  TrattProdotti(Ui::TfrmTrattamentiProgram* ui, QObject* parent);

  bool fito() const;
  // Reads the fertilisers, whose list follows no choice.
  void leggiFertilizzanti();
  // The plant protection products allowed on the crop at the date that pass
  // the filter's choices.
  void filtra(int coltura, const QDate& data);
  // The list of the kind chosen; the product of id prima stays chosen when
  // still listed. Returns the product chosen's id, 0 for none.
  int elenca(int prima);
  const ProdottoTratt* corrente() const;
  // The product of id; of its rules, the one for the adversity when there is one.
  void scegli(int id, const QString& avversita = {});
  // What shows of the kind chosen before a product is.
  void tipoScelto();
  // The product chosen's unit, greatest dose, marks and adversity; none chosen: nothing.
  void mostraScelto();
  // The adversities of the crop's rules, after an empty one.
  void avversita(int coltura);
  // The adversity a stored treatment names, listed when the crop's rules no
  // longer do, so that it is kept.
  void scegliAvversita(const QString& avversita);
  // The filter's choices back to their start.
  void azzeraFiltro();
  // The fields of the product of the kind chosen, while "-  INFO FITO" says so.
  void mostraInfo();
  // The card row of the product, none when not read.
  plat::DbQuery* scheda(const ProdottoTratt& p);
  // The label file of a plant protection product; none when not listed.
  std::optional<QString> etichetta(int id);

 signals:
  // A choice of the filter changed; it was emptied; it was closed.
  void filtroCambiato();
  void filtroAzzerato();
  void filtroChiuso();

 private:
  Ui::TfrmTrattamentiProgram* ui;
  // The plant protection products with their rules for the crop, and the fertilisers.
  plat::DbQuery SQLFitoT, SQLFertiT;
  QList<ProdottoTratt> prodotti_;
};

#pragma once
// The "Documenti Carico - Scarico" tab of the register window: every document
// line of the account that carries a product or a fertiliser, its filters,
// the ledger of the line's product, the accounting document editor opened by
// name for a new or the current document, and the print of the whole document.
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "DbQuery.h"
#include "MagazzinoRules.h"

class QdcMagPanel;
namespace Ui { class QdcDocumenti; }
namespace plat { struct GridCell; }

// The document number filter: typed, or picked from the numbers of the lines
// the other filters select, read when its list is opened (a season's numbers
// are too many to read at every opening).
class QdcNumeroDoc : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  std::function<QStringList()> numeri;
  void showPopup() override;
};

class QdcDocumenti : public QWidget {
  Q_OBJECT
 public:
  // aziende: the account's companies; ledger: the window's SQLMoviMag;
  // prodotti: the window's product choice list (keys ID and ID + 10000).
  QdcDocumenti(plat::DbQuery* aziende, plat::DbQuery* ledger, plat::DbQuery* prodotti, QWidget* parent = nullptr);
  ~QdcDocumenti() override;

  // Prints the whole document of an internal number; tests replace it.
  std::function<void(const QString& nDocInterno)> stampaDoc;

  plat::DbQuery SQLDoc;
  QdcMagPanel* mag = nullptr;
  bool fginiCarico = false;

  // The window's opening: ledger defaults and the list once.
  void apertura();
  void tsMoviProdShow();
  DocSelezione selezione() const;
  void FiltraDoc();
  void ResetMP();
  // Forgets the numbers listed: they are read again when the list is opened.
  void riempiNDoc();
  bool inviatoXML();
  // Navigator: insert and edit open the document editor; false when handled here.
  bool dbNavDocBeforeAction(int button);
  void apriDocumento(bool modifica);
  void stampaDocumento();
  void VisualizzaMovMagFitoFertiCS();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void paintDoc(plat::GridCell& cell);
  void mostraDettaglio();
  QStringList numeriDoc() const;
  QString nDocFiltrato_;  // the number the list was last filtered on
  // Whether the database has the list's indexes: an upgrade whose engine user
  // may not make them leaves the list read as the engine chooses.
  std::optional<bool> indicizzato_;
  std::unique_ptr<Ui::QdcDocumenti> ui;
};

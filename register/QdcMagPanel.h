#pragma once
// The ledger panel beside a product list: switch, year, warehouse company,
// "Fino A Data" date and the ledger of the product the owner names. One class
// for the three tabs; the controls take the tab's suffix ("Fito", "Ferti", "Doc").
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"

namespace Ui { class QdcMagPanel; }
namespace plat {
class Report;
class DbGrid;
class DbLookupCombo;
class DatePicker;
class ToggleSwitch;
struct GridCell;
}
class QLabel;
class QSpinBox;
class QGroupBox;

class QdcMagPanel : public QWidget {
  Q_OBJECT
 public:
  // aziende: ID and NOME_BREVE of the account's companies; ledger: the window's SQLMoviMag.
  QdcMagPanel(const QString& suffix, plat::DbQuery* aziende, plat::DbQuery* ledger, QWidget* parent = nullptr);
  ~QdcMagPanel() override;

  // The product shown: kind ("FITO"/"FERTI") and identifier; empty when none.
  std::function<void(QString* tipo, QString* id)> prodotto;

  // Refreshes the ledger, or only the company label while the switch is off.
  void Visualizza();
  // Defaults of the window's opening: this year, now.
  void impostaOggi();
  bool acceso() const;
  void setAcceso(bool on);
  int anno() const;
  QDateTime finoA() const;
  // The company key (-1 when none).
  int azienda() const;
  QString aziendaNome() const;

  // ---- prints with this panel's company, year and date
  // Prints a loaded report; tests replace it.
  std::function<void(plat::Report&, const QString& templateName)> stampa;
  plat::DbQuery SQLVerificaCarichi;
  // Movement detail of one product (id) or of every product of the kind (id empty).
  void stampaMag(bool fito, const QString& id);
  void stampaMagFITO(const QString& id) { stampaMag(true, id); }
  void stampaMagFERTI(const QString& id) { stampaMag(false, id); }
  // Stock of every product of the kind.
  void stampaGiacenze(bool fito);
  void VerificaCarichiFitoFerti();

  plat::ToggleSwitch* tsVediMag() const;
  QSpinBox* seAnno() const;
  plat::DbLookupCombo* cbAziendaMag() const;
  plat::DatePicker* dtpFinoAData() const;
  plat::DbGrid* dbgMoviMag() const;
  QLabel* lbAziMag() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void mostra(bool on);
  std::unique_ptr<Ui::QdcMagPanel> ui;
  plat::DbQuery* ledger_;
};

// Text colour of a ledger cell (the grids' cell painter).
void ColorGridCS(plat::GridCell& cell);

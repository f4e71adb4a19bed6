#pragma once
// The tab "Mutui - Leasing - Scadenze" of the accounting window: the entry
// panel of loans, leases, amounts in instalments and rents, and the list of
// the stored schedules with their instalments, payments, date shifts,
// deletion and prints.
#include <QWidget>

#include "DbQuery.h"
#include "PianoRules.h"

namespace Ui {
class TContaMutui;
}
namespace plat {
struct GridCell;
}

class TContaMutui : public QWidget {
  Q_OBJECT
 public:
  explicit TContaMutui(QWidget* parent = nullptr);
  ~TContaMutui() override;

  plat::DbQuery SQLMutuiSint;  // one line per schedule
  plat::DbQuery SQLMutuoDett;  // the instalments of the list's schedule
  bool fgRicalcolaML = false;

  // Lists of the account, then the first refresh; once, at the first show.
  void Apri();

  // ---- entry panel
  void cbTipoMLSelect();
  void visualizzaML();
  void cbPeriodicitaMLSelect();
  void eDurataAnniMLExit();
  void calcolaTotaleML();
  void creaMutuo(const QString& mode);  // "VISUALIZZA" or "INSERISCI"
  void btNuovoMLClick();
  void copiaMutuo();

  // ---- list
  void filtraMutuiSintML();
  void imgResetFMLClick();
  void cbVediSaldiMLClick();
  void btDettagliMLClick();
  void rbRateFinoaDataMLClick();
  void Button1Click();
  void btSpostaDateMLClick();
  bool dbNavMLBeforeAction(int button);  // false: the navigator's own action is cancelled
  void miMutuiClick();
  void miDettMutuoSelClick();
  void dbgMLDrawColumnCell(plat::GridCell& cell);
  void dbgDettMLDrawColumnCell(plat::GridCell& cell);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Ui::TContaMutui* ui;
  bool opened_ = false;
  bool dettagli_ = false;
  conta::InputML input() const;
  void creaAffitti(const QString& mode);
  void mostraAnteprima(const QStringList& lines);
  void mostraLista();
  bool apriDettaglio();
  void riepilogo();
};

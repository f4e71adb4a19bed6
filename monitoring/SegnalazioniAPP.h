#pragma once
// The reports sent from the app: the report types with their marker colour
// and follow-up, the reports one by one with resolving and reopening, and
// the counts per place and type. The map and statistics pages are still empty.
#include <QDialog>
#include <QString>

#include "DbQuery.h"
#include "SegnalazioniRules.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
namespace plat {
class DatePicker;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNavigator;
class ImageBox;
class SpinButton;
}  // namespace plat

class TfrmSegnalazioniAPP : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSegnalazioniAPP(QWidget* parent = nullptr);
  ~TfrmSegnalazioniAPP() override;

  // Data sets of the window.
  plat::DbQuery SQLSegnalazioni, SQLTipoEvento, SQLTipoEventoSucc, SQLSintetico, SQLLuoghiEventi, SQLUtentiAPP;

  void FormShow();
  void FiltraSegnalazioni();
  // "GRANDE": the synthetic list; the map page's summary is still to come.
  void FiltraSegnalazioniSINT(const QString& modo);
  void btSelezionatoClick();
  void btFiltratiClick();
  void btCancellaSuccClick();
  void eNomeEventoExit();
  void GiorniRitardo(bool up);
  void ColoreClick(const QString& hint);
  void ResetFiltro();
  void ResetFiltroSint();

  FiltroSegnalazioni filtroAnalitico() const;
  FiltroSegnalazioni filtroSintetico() const;

  QTabWidget* pcSegnalazioni = nullptr;
  // Types page
  plat::DbGrid* dbgTipoEvento = nullptr;
  plat::DbNavigator* navTipoEvento = nullptr;
  plat::DbEdit* eNomeEvento = nullptr;
  plat::DbLookupCombo* cbEventoSuccessivo = nullptr;
  plat::DbEdit* eGiorniRitardo = nullptr;
  plat::SpinButton* sbGiorniRitardo = nullptr;
  QPushButton* btCancellaEventoSucc = nullptr;
  // Analytic page
  plat::DatePicker *dtpDaData = nullptr, *dtpAData = nullptr, *dtpData = nullptr;
  plat::DbLookupCombo *cbChiSegnala = nullptr, *cbLocalita = nullptr;
  QComboBox* cbSegnalazioneES = nullptr;
  QRadioButton *rbTutte = nullptr, *rbRisolte = nullptr, *rbNonRisolte = nullptr;
  QRadioButton *rbChiudi = nullptr, *rbApri = nullptr;
  QPushButton *btSelezionato = nullptr, *btFiltrati = nullptr, *btResetFiltro = nullptr;
  plat::DbGrid* dbgSegnalazioni = nullptr;
  plat::DbNavigator* navSegnalazioni = nullptr;
  // Synthetic page
  plat::DatePicker *dtpDaDataSint = nullptr, *dtpADataSint = nullptr;
  plat::DbLookupCombo* cbLocalitaSint = nullptr;
  QComboBox* cbSegnalazioneSint = nullptr;
  QRadioButton *rbTutteSint = nullptr, *rbRisolteSint = nullptr, *rbNonRisolteSint = nullptr;
  QPushButton* btResetFiltroSint = nullptr;
  plat::DbGrid* dbgSintetico = nullptr;
  plat::DbNavigator* navSintetico = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildTipoEvento();
  QWidget* buildSintetico();
  QWidget* buildAnalitico();
  void fillTypeBoxes();
  void refreshTipi();
  bool shown_ = false;
  bool filling_ = false;
};

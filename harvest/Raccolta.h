#pragma once
// The harvest delivery editor: the rows of one document at a time, the land
// they come from, the app weights beside them and the document's file.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantMap>
#include <memory>

#include "DbGrid.h"
#include "DbQuery.h"
#include "HarvestRules.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmRaccolta;
}

class TfrmRaccolta : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmRaccolta(QWidget* parent = nullptr);
  ~TfrmRaccolta() override;

  // "INSERIMENTO" or "MODIFICA" (the current row of SQLRaccolta), set by the opener.
  QString frmSTATO = "INSERIMENTO";
  QString aziendaDoveID, aziendaCheEsegueID;

  QComboBox *cbAziProprietaria, *cbAziCheRaccoglie, *cbAziCheTrasporta, *cbDestinatarioRaccolto;
  QComboBox *cbTipoColtura, *cbVarietaColtura, *cbDisciplinare, *cbTipoRaccolta;
  QLineEdit *eAnno, *eNDoc, *eOraConsegna, *eQli, *eBabo, *eNote, *eRaggruppa, *eQliTOT, *eAvgBabo;
  plat::DatePicker *dtpDataRaccolto, *dtpDataConsegna;
  plat::CheckListBox *clbLuoghi, *clbPoderi, *clbAppezza;
  QLabel *lbSuperficie, *lbUltimoInsMod, *lbTipoRaccolta, *lbInfoAPP;
  QGroupBox *gbLuoghi, *gbDocumento, *gbCaricaImg;
  QPushButton *btInserisci, *btModifica, *btNuovoDoc, *Button4, *btCarica, *btApriPdf, *btEliminaPdf, *btDoc;
  QRadioButton *rbDoc, *rbTot;
  plat::DbGrid *dbgRaccolta, *dbgQta;
  plat::ToggleSwitch* tsFiltraAPP;

  // The rows list of the document (or of the year).
  plat::DbQuery& righe() { return righe_; }

  // Saves the form as a new row ("INSERIMENTO") or over the row selected in
  // the rows list ("MODIFICA"); false when nothing was stored.
  bool Salva(const QString& mode);
  void NuovoDocumento();
  // A click on the item of a list, as the user's tick.
  void clbLuoghiClick(int index);
  void clbPoderiClick(int index);
  void clbAppezzaClick(int index);
  // Double click on a column of the weight grid.
  void dbgQtaDblClick(const QString& columnTitle);
  void refreshAPP(bool force = false);
  void refreshRighe();
  // The document file: load, open.
  void Carica();
  void ApriPdf();
  // The colour of an app weight row: red cancelled, yellow delivered.
  QColor weightColor(int visibleRow) const;

 protected:
  void FormShow() override;
  // Leaving without any save asks first, unless the form is as it opened.
  bool CancelQuery() override;

 private:
  void fillFromRow(plat::DbQuery& r);
  // The row selected in the rows list into the form: the row MODIFICA changes.
  void caricaRiga();
  // Moves the rows list without loading the row into the form.
  void posizionaRighe(int id);
  void tipoColturaChanged();
  void varietaChanged(bool fill);
  void disciplinareChanged();
  void fillLuoghi();
  void afterLuogo();
  void afterPodere();
  void afterAppezza();
  void visibility();
  harvest::RaccoltaForm form() const;
  QString docFileName(const QString& ext);

  std::unique_ptr<Ui::TfrmRaccolta> ui;
  plat::DbQuery righe_;
  plat::DbQuery& qta_;
  bool fgVisualizza = false;
  bool fgVisualizzaAPP = false;
  // The stored row the form shows (0: none); MODIFICA writes this row only.
  int rigaForm_ = 0;
  // The document code is a new one, not yet stored by a first row.
  bool docNuovo_ = false;
  // That row as read: MODIFICA refuses a row another user stored since.
  QVariantMap letto_;
  // Off while the window moves the rows list itself.
  bool seguiRighe_ = false;
  // The form as FormShow left it.
  QStringList formAtShow_;
};

#pragma once
// The documents of a record (a licence, a policy, a contract, an invoice):
// one DOCUMENTI row edited on the shared query SQLSelDoc, its file in the
// document storage, its due dates written as alerts when the window closes.
#include <QString>
#include <QVariant>
#include <memory>

#include "DbEdits.h"
#include "DbQuery.h"
#include "RecordEditor.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace plat {
class DatePicker;
}
namespace Ui {
class TfrmDocumentiSel;
}

class TfrmDocumentiSel : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmDocumentiSel(QWidget* parent = nullptr);
  ~TfrmDocumentiSel() override;

  QLabel* lbTitolo;
  QLabel* lbTable;  // the owning table, set by the opener
  QComboBox* cbTipoDoc;
  QLabel* lbScadDoc;
  plat::DatePicker* dtpDataScadDocumento;
  QLabel* lbScadRata;
  plat::DatePicker* dtpDataScadRata;
  plat::DbLookupCombo* cbFornitore;
  plat::DbEdit* eImporto;
  plat::DbEdit* eNote;
  plat::DbEdit* eDescrizione;
  plat::DbEdit* eFormatoFile;
  QPushButton* btCaricaDoc;
  QPushButton* Button2;  // Conferma
  QPushButton* Button1;  // Annulla

  // Set when the window is shown.
  QString FromTable;
  QString FromID;
  plat::DbQuery* SQLForImg = nullptr;  // the owning record's registry query, when declared
  plat::DbQuery SQLFornitori;          // the suppliers offered, an empty choice first

  plat::DbQuery& SQLSelDoc() const;

  void cbTipoDocSelect();
  void dtpDataScadDocumentoCloseUp();
  void dtpDataScadRataCloseUp();
  void lbScadDocDblClick();
  void lbScadRataDblClick();
  void cbFornitoreSelect();
  // True when the file went to the cache and the web host.
  bool btCaricaDocClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  // The document's identifier and its alerts.
  bool BeforeAccept() override;
  QString CancelQuestion() const override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showInstalmentDate(bool on);
  void writeDate(const char* column, plat::DatePicker* dtp);
  void blankDate(const char* column, plat::DatePicker* dtp);

  std::unique_ptr<Ui::TfrmDocumentiSel> ui;
};

// Shows the documents window at (left, Top) on the current row of SQLSelDoc;
// a row in insert gets its account, company, description, owning table and
// record, insertion time and year first. After OK the refresh of SQLSelDoc
// stores the pending row. An error is shown as "Errore " + text.
void OpenDocumentiSel(QWidget* Form, int left, int Top, const QString& Table, const QString& Descrizione,
                      int idAzienda, int fromID);

// ---- the window's rules, plain values in and out
// The description with "  -  " and the supplier's name in place of any earlier
// supplier; an empty name removes it.
QString DescrizioneConFornitore(const QString& descrizione, const QString& fornitore);
// "- Tipo Documento\r\n" ... for what is missing (the company only when asked).
QString DocumentoMancanti(const QString& tipo, const QString& descrizione, const QVariant& azienda,
                          bool conAzienda);
// The alert types whose documents carry an instalment date on equipment.
bool TipoConRata(int idTipoAlert);
// The document's identifier: the row's own, or for a row still to be stored
// one taken from GEN_DOCUMENTI_ID now and written into the row, so that the
// file name, the row and its alerts share it.
int IdDocumentoRiga(plat::DbQuery& q);
// The alerts of the current row's due dates: the amount goes to the
// instalment when it has a date, otherwise to the document.
void ScriviAlertDocumento(plat::DbQuery& q, const QString& fromTable, int idDocumento);

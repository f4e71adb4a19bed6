#pragma once
// The management document editor: head, lines, totals, VAT summary,
// instalment preview, numbering on confirmation, print and deletion. Opened
// by name ("TfrmCaricaDocumentiContabili") with the properties frmSTATO and,
// for an existing document, NDocInterno.
#include <QDate>
#include <QString>

#include "DbQuery.h"
#include "DocumentData.h"
#include "RecordEditor.h"

namespace Ui {
class TfrmCaricaDocumentiContabili;
}
namespace plat {
struct GridCell;
}
class QComboBox;

class TfrmCaricaDocumentiContabili : public RecordEditor {
  Q_OBJECT
  Q_PROPERTY(QString frmSTATO MEMBER frmSTATO)
  Q_PROPERTY(QString NDocInterno READ NDocInterno WRITE setNDocInterno)
  Q_PROPERTY(QString documentoScritto READ documentoScritto)
 public:
  explicit TfrmCaricaDocumentiContabili(QWidget* parent = nullptr);
  ~TfrmCaricaDocumentiContabili() override;

  QString frmSTATO = "INSERIMENTO";
  bool fgGiaInserito = false;
  bool fgUpdateDoc = true;
  bool fgBlankProd = true;
  QString oldNDoc;

  QString NDocInterno() const;
  void setNDocInterno(const QString& ndi);
  // The internal number of the last document this window confirmed or closed
  // with lines: the one the list shows as current afterwards.
  QString documentoScritto() const { return documentoScritto_; }

  plat::DbQuery SQLDoc;  // the document's lines

  // ---- head
  void cbTipoDocSelect();
  void updateDoc();
  void visualizzaCOMP();
  bool docGiaInserito();
  void ddtGiaInserito();
  void filtraSQLDoc();
  void mostraScadenziario();
  void btConfermaDocClick();
  void btTogliTUTTOClick();
  void imgStampaDocClick();
  void btInfoCliForClick();
  void cbFornitoreClick();
  void cbAziendaClick();

  // ---- lines
  void posizionaPannelli();
  void completaArtFitoFerti(docgest::Tipo tipo);
  void cbOperatoreSelect();
  void ePrezzoExit();
  void ricalcolaDaConfezioni();
  void btVisConfezioniClick();
  QString VerificaInfo();
  void insMod(const QString& operazione);
  void dbgDocDblClick();
  void Button3Click();
  void resetCampiInserimentoMod();
  void apriFito(bool modifica);   // "Nuovo Fito" / "Modifica Fito"
  void apriFerti(bool modifica);  // "Nuovo Ferti" / "Modifica Ferti"

 protected:
  void FormShow() override;
  bool CancelQuery() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  docgest::Testa testa() const;
  // The head's edits their columns cannot take as typed, told by label; true when one was.
  bool testaRifiutata();
  docgest::Tipo tipoCorrente() const;
  int itemCorrente() const;
  QString tipo() const;
  void applicaTipo(const docgest::TipoInfo& t);
  void numeraSeNuovo();
  // The number edit, or what confirmation will give a new own document.
  void mostraNumero();
  void fillAttrezzature();
  void fillOperatori();
  void fillInfoCliFor();
  // The party's discount on the sales side, else 0; the input reset keeps it
  // rather than dropping an agreed discount from the next line.
  void scontoCliente();
  void leggiScadenze();
  void mostraPannelli();
  void cbOperatoreFields();
  void refillProdotti(QComboBox* cb, const QString& sql);
  void dbgDocDrawColumnCell(plat::GridCell& cell);

  // The document's instalments as last read: what closing compares with.
  docgest::ScadenzeLette scadLette_;
  bool loading_ = false;     // the window sets its own controls
  bool abilitaAtr_ = false;  // the chosen article takes a piece of equipment
  QString documentoScritto_;
  // Confirmed and replaced by a fresh document: printed until that one has lines.
  QString confermato_;

  Ui::TfrmCaricaDocumentiContabili* ui;
};

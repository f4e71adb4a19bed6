// The lines of the document editor: kinds, item choice, price, packages,
// the input check, writing, copying back and removing a line.
#include <QCheckBox>
#include <QDialog>
#include <memory>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CFP.h"
#include "CaricaDocumentiContabili.h"
#include "ContaListeData.h"
#include "ContaRules.h"
#include "ContaWidgets.h"
#include "ControlCaption.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DocumentEditorHelpers.h"
#include "EditedRows.h"
#include "DocumentRules.h"
#include "Messages.h"
#include "Modules.h"
#include "RegistryEdit.h"
#include "Scadenziario.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "ui_CaricaDocumentiContabili.h"

using docgest::Tipo;
using namespace docgest::ed;

// ---------------------------------------------------------------- lines

void TfrmCaricaDocumentiContabili::posizionaPannelli() {
  // The reset comes first because mostraPannelli reads the combos it changes. While fgBlankProd is
  // false the reset returns at once, so the same call then only switches the panels and keeps the
  // inputs.
  resetCampiInserimentoMod();
  mostraPannelli();
}

// Works out visibility from the radio buttons and the current combo ids and changes no input, so
// it can be called again after a change of either.
void TfrmCaricaDocumentiContabili::mostraPannelli() {
  ui->pnFito->setVisible(ui->rbFito->isChecked());
  ui->pnFerti->setVisible(ui->rbFerti->isChecked());
  ui->pnArticoli->setVisible(ui->rbArticoli->isChecked());
  // The licensed operator is asked for once a product is chosen.
  const bool fito = ui->rbFito->isChecked() && conta::ComboId(ui->cbFitofarmaco) > 0;
  ui->lbOperatore->setVisible(fito);
  ui->cbOperatore->setVisible(fito);
  // The licence number and date need both a chosen product and a chosen operator; an operator left
  // selected under another kind does not bring them up.
  const bool ope = fito && conta::ComboId(ui->cbOperatore) > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbNumPat, ui->eNumPat, ui->lbDataPat, ui->eDataPat})
    w->setVisible(ope);
  ui->btModificaFito->setVisible(conta::ComboId(ui->cbFitofarmaco) > 0);
  ui->btModificaFerti->setVisible(conta::ComboId(ui->cbFertilizzante) > 0);
  const bool art = ui->rbArticoli->isChecked() && conta::ComboId(ui->cbArticolo) > 0;
  ui->lbDescrizionePersonalizzata->setVisible(art);
  ui->eDescrizionePersonalizzata->setVisible(art);
  // The equipment controls are only hidden here. Showing them is left to completaArtFitoFerti,
  // which knows the article's card, and to dbgDocDblClick, which knows the stored line.
  if (!art || !abilitaAtr_) {
    ui->lbAttrezzatura->setVisible(false);
    ui->cbAttrezzatura->setVisible(false);
    ui->mmATR->setVisible(false);
  }
}

// Fills the line inputs from the chosen item's card: unit, VAT rate, price, stock flag and a
// quantity of 1, and lets ePrezzoExit derive the rest. With no item chosen it blanks rate, unit,
// price and quantity instead.
void TfrmCaricaDocumentiContabili::completaArtFitoFerti(Tipo kind) {
  // One kind at a time.
  if (kind != Tipo::Fito) ui->cbFitofarmaco->setCurrentIndex(0);
  if (kind != Tipo::Ferti) ui->cbFertilizzante->setCurrentIndex(0);
  if (kind != Tipo::Articolo) ui->cbArticolo->setCurrentIndex(0);
  ui->eDescrizionePersonalizzata->clear();
  const QString t = tipo();
  const int id = itemCorrente();
  QString um, aliq, prezzo;
  // Cleared before the card is read, so only an article whose ABILITA_ATR is "TRUE" turns it on
  // and nothing carries over from the article chosen before.
  abilitaAtr_ = false;
  if (id > 0) {
    if (kind == Tipo::Fito) {
      const QVariantMap c = Card("FITOFARMACI", {"UM_FITO", "ALIVA", "COSTO"}, id);
      um = c.value("UM_FITO").toString();
      aliq = docgest::AliquotaProposta(c.value("ALIVA"));
      prezzo = docgest::PrezzoProdotto(c.value("COSTO"));
      ui->cbMovimentaMag->setChecked(docgest::MovimentaProdotto(t));
    } else if (kind == Tipo::Ferti) {
      ui->cbOperatore->setCurrentIndex(0);
      const QVariantMap c = Card("FERTILIZZANTI", {"UM", "ALIVA", "COSTO"}, id);
      um = c.value("UM").toString();
      aliq = docgest::AliquotaProposta(c.value("ALIVA"));
      prezzo = docgest::PrezzoProdotto(c.value("COSTO"));
      ui->cbMovimentaMag->setChecked(docgest::MovimentaProdotto(t));
    } else {
      ui->cbOperatore->setCurrentIndex(0);
      // The price column depends on the document type. The same name is used to ask for the column
      // and to read its value back, so the two cannot drift apart.
      const QString campo = docgest::CampoPrezzoArticolo(t);
      const QVariantMap c = Card("ARTICOLI", {"UM", "ALIQUOTA_IVA", campo, "ABILITA_MAGAZZINO", "ABILITA_ATR"}, id);
      const bool mag = c.value("ABILITA_MAGAZZINO").toString() == "TRUE";
      abilitaAtr_ = c.value("ABILITA_ATR").toString() == "TRUE";
      um = c.value("UM").toString();
      aliq = docgest::AliquotaProposta(c.value("ALIQUOTA_IVA"));
      prezzo = docgest::PrezzoArticolo(c.value(campo), mag);
      // A price taken from the cost column starts with no discount. This has to happen before
      // ePrezzoExit below, which would otherwise apply whatever percentage was left in the field.
      if (campo == "COSTO") ui->eScontoPerc->setText("0");
      ui->cbMovimentaMag->setChecked(mag);
    }
    SelectContaining(ui->cbUM, um);
    const int iv = ui->cbIva->findText(aliq);
    if (iv >= 0) ui->cbIva->setCurrentIndex(iv);
    ui->ePrezzo->setText(prezzo);
    ui->eQta->setText("1");
  } else {
    ui->cbIva->setCurrentIndex(-1);
    ui->cbUM->setCurrentIndex(-1);
    ui->ePrezzo->clear();
    ui->eQta->clear();
  }
  const bool art = kind == Tipo::Articolo && id > 0;
  ui->lbAttrezzatura->setVisible(art && abilitaAtr_);
  ui->cbAttrezzatura->setVisible(art && abilitaAtr_);
  ui->lbDescrizionePersonalizzata->setVisible(art);
  ui->eDescrizionePersonalizzata->setVisible(art);
  const bool fito = kind == Tipo::Fito && id > 0;
  ui->lbOperatore->setVisible(fito);
  ui->cbOperatore->setVisible(fito);
  cbOperatoreFields();
  ui->btModificaFito->setVisible(conta::ComboId(ui->cbFitofarmaco) > 0);
  ui->btModificaFerti->setVisible(conta::ComboId(ui->cbFertilizzante) > 0);
  // Runs after price, discount and quantity are set, since it reads all three from the edits to
  // work out the discounted price and the amount.
  ePrezzoExit();
  if (kind == Tipo::Articolo) {
    ui->cbAttrezzatura->setCurrentIndex(ui->cbAttrezzatura->count() ? 0 : -1);
    ui->mmATR->clear();
    ui->mmATR->setVisible(false);
    ui->eDescrizionePersonalizzata->clear();
  }
}

void TfrmCaricaDocumentiContabili::cbOperatoreFields() {
  const int ope = conta::ComboId(ui->cbOperatore);
  const QVariantMap c = Card("OPERATORI", {"DATA_PATENTINO_FITO", "N_PATENTINO_FITO"}, ope);
  const QDate d = c.value("DATA_PATENTINO_FITO").toDate();
  // A missing date gives an invalid QDate, shown as an empty field.
  ui->eDataPat->setText(d.isValid() ? d.toString("dd/MM/yyyy") : QString());
  ui->eNumPat->setText(c.value("N_PATENTINO_FITO").toString());
  const bool on = ope > 0 && tipoCorrente() == Tipo::Fito;
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbNumPat, ui->eNumPat, ui->lbDataPat, ui->eDataPat})
    w->setVisible(on);
}

void TfrmCaricaDocumentiContabili::cbOperatoreSelect() {
  cbOperatoreFields();
  updateDoc();
}

// Calculates forward from price, discount and quantity and writes only the two derived fields.
// What the user typed stays as it is, so it can run any number of times.
void TfrmCaricaDocumentiContabili::ePrezzoExit() {
  const docgest::Calcolo c = docgest::CalcolaPrezzo(ui->ePrezzo->text(), ui->eScontoPerc->text(), ui->eQta->text());
  ui->ePrezzoScontato->setText(c.scontato);
  ui->eImporto->setText(c.importo);
}

// The package route to the same fields: contents, price per package, number of packages and
// discount determine the unit price and the quantity too, so this overwrites both, unlike
// ePrezzoExit.
void TfrmCaricaDocumentiContabili::ricalcolaDaConfezioni() {
  const docgest::Confezioni c = docgest::CalcolaConfezioni(ui->eConfDa->text(), ui->ePrezzoConf->text(),
                                                           ui->eNConf->text(), ui->eScontoPerc->text());
  ui->ePrezzo->setText(c.prezzo);
  ui->ePrezzoScontato->setText(c.scontato);
  ui->eQta->setText(c.qta);
  ui->eImporto->setText(c.importo);
}

void TfrmCaricaDocumentiContabili::btVisConfezioniClick() {
  const bool show = !ui->gbConfezioni->isVisible();
  ui->gbConfezioni->setVisible(show);
  ui->btVisConfezioni->setText(show ? "NASCONDI CONFEZIONI" : "VISUALIZZA CONFEZIONI");
  // Closing the box empties the package inputs, so figures that are no longer in view are not
  // there when it is opened again.
  if (!show) {
    ui->eConfDa->clear();
    ui->ePrezzoConf->clear();
    ui->eNConf->clear();
  }
}

// Collects the head and line inputs for the rule check and changes nothing. An empty result means
// the line may be written; otherwise insMod shows the text to the user and stops.
QString TfrmCaricaDocumentiContabili::VerificaInfo() {
  docgest::Input in;
  in.tipo = tipo();
  in.numero = ui->eNDoc->text();
  in.azienda = conta::ComboId(ui->cbAzienda);
  in.causale = conta::ComboId(ui->cbCausali);
  in.cliFor = conta::ComboId(ui->cbFornitore);
  in.pagamento = conta::ComboId(ui->cbPagamento);
  in.prodotto = itemCorrente() > 0;
  in.fito = tipoCorrente() == Tipo::Fito && in.prodotto;
  in.operatore = conta::ComboId(ui->cbOperatore) > 0;
  in.aliquota = ui->cbIva->currentText();
  in.um = ui->cbUM->currentText();
  in.prezzo = ui->ePrezzo->text();
  in.qta = ui->eQta->text();
  in.importo = ui->eImporto->text();
  return docgest::VerificaInfo(in);
}

// Writes the inputs as a line: "MODIFICA" rewrites the current row of SQLDoc, any other value adds
// a new one. Every refusal comes before ScriviRiga, so a rejected line leaves the stored document
// untouched.
void TfrmCaricaDocumentiContabili::insMod(const QString& operazione) {
  if (reg::RejectInvalidEdits(
          QList<QLineEdit*>{ui->eNDoc, ui->eNumeroDDT, ui->eNote, ui->ePrezzo, ui->eQta, ui->eScontoPerc}))
    return;
  const QString missing = VerificaInfo();
  if (!missing.isEmpty()) {
    plat::MessageDlg(docgest::TestoMancanti(missing), plat::MsgType::Error, plat::mbOKCancel);
    return;
  }
  const bool modifica = operazione == "MODIFICA";
  if (modifica && (!SQLDoc.Active() || SQLDoc.IsEmpty())) return;
  const Tipo kind = tipoCorrente();
  const int item = itemCorrente();
  // Equipment belongs to articles alone; for the other kinds it is 0 whatever the hidden combo
  // still holds.
  const int atr = kind == Tipo::Articolo ? conta::ComboId(ui->cbAttrezzatura) : 0;
  QString nome = kind == Tipo::Articolo ? ui->cbArticolo->currentText()
                 : kind == Tipo::Ferti  ? ui->cbFertilizzante->currentText()
                                        : ui->cbFitofarmaco->currentText();
  // Only a new line is checked for repetition. The scan moves the cursor of SQLDoc, and a change
  // must keep it in place because the id, item and price read further down come from the current
  // row.
  if (!modifica) {
    const char* col = kind == Tipo::Articolo ? "ARTICOLO" : kind == Tipo::Ferti ? "FERTI" : "FITO";
    bool repeated = false;
    for (SQLDoc.First(); !SQLDoc.Eof() && !repeated; SQLDoc.Next()) {
      if (SQLDoc.FieldByName(col).asInteger() != item) continue;
      // A product or fertiliser repeats on its id alone, an article only with the same equipment.
      // With article 12 stored for equipment 3, adding 12 with 3 asks for confirmation, while 12
      // with 5 goes through.
      repeated = kind != Tipo::Articolo || SQLDoc.FieldByName("ATTREZZATURA").asInteger() == atr;
    }
    if (repeated && plat::MessageDlg(docgest::DomandaRipetuto(kind, nome), plat::MsgType::Confirmation,
                                     plat::mbYesNo) != plat::mbYes)
      return;
  }
  // Empty derived fields become "0" so that the row and the price comparison below work on a
  // figure and not on empty text.
  if (ui->ePrezzoScontato->text().trimmed().isEmpty()) ui->ePrezzoScontato->setText("0");
  if (ui->eImporto->text().trimmed().isEmpty()) ui->eImporto->setText("0");
  docgest::Riga r;
  r.tipo = kind;
  r.item = item;
  r.operatore = kind == Tipo::Fito ? conta::ComboId(ui->cbOperatore) : 0;
  r.attrezzatura = atr;
  r.um = ui->cbUM->currentText();
  r.qta = ui->eQta->text();
  r.scontato = ui->ePrezzoScontato->text();
  r.importo = ui->eImporto->text();
  r.sconto = ui->eScontoPerc->text();
  r.aliquota = ui->cbIva->currentText();
  // A blank description falls back to the item's name as shown in its combo. Text typed by the
  // user is stored untrimmed; the trim only decides whether there is any.
  r.descrizione =
      ui->eDescrizionePersonalizzata->text().trimmed().isEmpty() ? nome : ui->eDescrizionePersonalizzata->text();
  r.movimenta = ui->cbMovimentaMag->isChecked();
  // An id of 0 stands for a new line.
  const int id = modifica ? SQLDoc.FieldByName("ID").asInteger() : 0;
  // A line saved again with its item and price as stored is no new price:
  // the card keeps the last one it was given, maybe by a later document.
  const char* itemCol = kind == Tipo::Articolo ? "ARTICOLO" : kind == Tipo::Ferti ? "FERTI" : "FITO";
  const QVariant prezzoLetto = modifica ? SQLDoc.FieldByName("PREZZO_ART").value() : QVariant();
  // Both prices are compared at four decimals, the precision dbgDocDblClick shows. A stored
  // 1.23456 is shown as 1.2346, and both sides round to 1.2346, so an untouched line counts as
  // unchanged. A new line or a null stored price counts as a new price.
  const bool stessoPrezzo = !prezzoLetto.isNull() && SQLDoc.FieldByName(itemCol).asInteger() == item &&
                            scad::ToFixed4(prezzoLetto.toDouble()) == scad::ToFixed4(stof(r.scontato));
  // A line whose amount cannot be reckoned or held is refused by the labels of its figures.
  const QString cifre = docgest::CifreRigaRifiutate(
      plat::ControlCaption(ui->ePrezzo), plat::ReadLimitedEdit(ui->ePrezzo).value, plat::ControlCaption(ui->eQta),
      plat::ReadLimitedEdit(ui->eQta).value, docgest::CalcolaIva(r.qta, r.scontato, r.aliquota),
      MDBData->FDConnection.columnSpecs("DOCUMENTI_GEST").value("IMPORTO_ART"));
  if (!cifre.isEmpty()) {
    reg::ShowInvalidValues(cifre);
    return;
  }
  // The rows are captured as the window shows them, before filtraSQLDoc reloads the query and
  // replaces them.
  const docgest::Letti letti = editedrows::ShownRows(SQLDoc, "DOCUMENTI_GEST");
  docgest::ScriviRiga(testa(), r, id, &letti);
  const double importo = stof(r.importo);
  // The card's price follows the line, so a line refused above never reaches the card.
  if (!stessoPrezzo) Guard([&] { docgest::AggiornaPrezzoScheda(kind, item, tipo(), stof(r.scontato), importo); });
  filtraSQLDoc();
  ui->lbInsMod->setText(docgest::TestoStato(frmSTATO, operazione, nome, importo));
  // Last, because it empties the inputs.
  resetCampiInserimentoMod();
}

// Copies the current line back into the inputs so that insMod can save it again with "MODIFICA".
// It changes only controls and flags, never the stored line.
void TfrmCaricaDocumentiContabili::dbgDocDblClick() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) return;
  const double aliq = SQLDoc.FieldByName("ALIQUOTA_IVA_ART").asFloat();
  const int iv = ui->cbIva->findText(docgest::AliquotaItem(aliq));
  // findText gives -1 for a rate the combo does not list, which leaves the combo blank and does
  // not keep the rate of an earlier line.
  ui->cbIva->setCurrentIndex(iv);
  SelectContaining(ui->cbUM, SQLDoc.FieldByName("UM").asString());
  SelectId(ui->cbOperatore, SQLDoc.FieldByName("OPERATORE").value());
  // Holds back resetCampiInserimentoMod, which posizionaPannelli calls below and which would blank
  // the rate and unit just set. No return may be added before the flag is raised again, or later
  // resets would do nothing.
  fgBlankProd = false;
  // One kind at a time, as when an item is chosen.
  for (QComboBox* cb : {ui->cbFitofarmaco, ui->cbFertilizzante, ui->cbArticolo}) cb->setCurrentIndex(0);
  const QString kind = SQLDoc.FieldByName("TIPO_ART").asString();
  if (kind == "FITO") {
    ui->rbFito->setChecked(true);
    posizionaPannelli();
    SelectId(ui->cbFitofarmaco, SQLDoc.FieldByName("FITO").value());
  } else if (kind == "FERTI") {
    ui->rbFerti->setChecked(true);
    posizionaPannelli();
    SelectId(ui->cbFertilizzante, SQLDoc.FieldByName("FERTI").value());
  } else {
    ui->rbArticoli->setChecked(true);
    // Taken from the stored line and not from the article's card. This and the article must be set
    // before posizionaPannelli, since mostraPannelli hides the equipment and description when
    // either is lacking.
    abilitaAtr_ = !SQLDoc.FieldByName("ATTREZZATURA").isNull();
    SelectId(ui->cbArticolo, SQLDoc.FieldByName("ARTICOLO").value());
    posizionaPannelli();
    ui->lbDescrizionePersonalizzata->setVisible(true);
    ui->eDescrizionePersonalizzata->setVisible(true);
  }
  fgBlankProd = true;
  // The line moves the stock as stored, whatever its item's card or type
  // would propose: saved again, it must not leave or enter the stock.
  ui->cbMovimentaMag->setChecked(SQLDoc.FieldByName("AZIONE").asString() != "NON MOVIMENTA");
  const QVariant sconto = SQLDoc.FieldByName("PERC_SCONTO").value();
  const double prezzoArt = SQLDoc.FieldByName("PREZZO_ART").asFloat();
  ui->eScontoPerc->setText(sconto.isNull() ? QString("0") : ftos(sconto));
  // PREZZO_ART holds the discounted price, so the price before discount has to be worked back from
  // it and the percentage. A null percentage is shown as 0 but passed on as null.
  ui->ePrezzo->setText(docgest::PrezzoListino(prezzoArt, sconto));
  ui->ePrezzoScontato->setText(ftosNdec(prezzoArt, 4));
  ui->eQta->setText(ftos(SQLDoc.FieldByName("QUANTITA_ART").value()));
  // Quantity and amount are shown as stored, with no call to ePrezzoExit here to work the amount
  // out afresh.
  ui->eImporto->setText(ftos(SQLDoc.FieldByName("IMPORTO_ART").value()));
  const QVariant atr = SQLDoc.FieldByName("ATTREZZATURA").value();
  const bool haAtr = !atr.isNull();
  if (haAtr) SelectId(ui->cbAttrezzatura, atr);
  else if (ui->cbAttrezzatura->count()) ui->cbAttrezzatura->setCurrentIndex(0);
  // Overrides what mostraPannelli decided: the equipment controls follow the line itself and
  // appear only if it has equipment stored.
  ui->lbAttrezzatura->setVisible(haAtr);
  ui->cbAttrezzatura->setVisible(haAtr);
  ui->mmATR->setVisible(haAtr);
  ui->mmATR->setPlainText(haAtr ? ui->cbAttrezzatura->currentText() : QString());
  ui->eDescrizionePersonalizzata->setText(SQLDoc.FieldByName("DESCRIZIONE_ART").asString());
  // Comes last because it depends on both the kind and the operator restored above.
  cbOperatoreFields();
}

void TfrmCaricaDocumentiContabili::Button3Click() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) return;
  // Read before the deletion and the reload, after which the current row is no longer this line.
  const QString des = SQLDoc.FieldByName("DESCRIZIONE_ART").asString();
  const docgest::Letti letti = editedrows::ShownRows(SQLDoc, "DOCUMENTI_GEST");
  docgest::EliminaRiga(SQLDoc.FieldByName("ID").asInteger(), ui->eNDocInterno->text(), &letti);
  ui->lbInsMod->setText("ELIMINATO " + des);
  filtraSQLDoc();
}

void TfrmCaricaDocumentiContabili::resetCampiInserimentoMod() {
  // Lets dbgDocDblClick switch panels without losing the line it is loading.
  if (!fgBlankProd) return;
  ui->cbFitofarmaco->setCurrentIndex(0);
  ui->cbFertilizzante->setCurrentIndex(0);
  ui->cbArticolo->setCurrentIndex(0);
  if (ui->cbAttrezzatura->count()) ui->cbAttrezzatura->setCurrentIndex(0);
  ui->eConfDa->clear();
  ui->ePrezzoConf->clear();
  ui->eNConf->clear();
  ui->eDescrizionePersonalizzata->clear();
  // With the package inputs empty, this resets quantity, price and amounts to the result for no
  // packages. The price is cleared further down because this call writes it.
  ricalcolaDaConfezioni();
  ui->cbUM->setCurrentIndex(-1);
  ui->cbIva->setCurrentIndex(-1);
  ui->ePrezzo->clear();
  // The discount must be in place before ePrezzoExit, which reads it.
  scontoCliente();
  ePrezzoExit();
  ui->mmATR->clear();
  ui->eNumeroDDT->clear();
}

void TfrmCaricaDocumentiContabili::dbgDocDrawColumnCell(plat::GridCell& cell) {
  cell.fontColor = Qt::white;
  // The column is recognised by its title, so renaming it in the grid turns the colouring off.
  // Other columns and other kinds stay white.
  if (cell.column.title() == "Tipo") {
    const QString k = cell.value("TIPO_ART").toString();
    if (k == "FITO") cell.fontColor = conta::ColoreTinta(conta::Tinta::Red);
    if (k == "FERTI") cell.fontColor = conta::ColoreTinta(conta::Tinta::Green);
  }
  cell.DefaultDrawColumnCell();
}

// ---- product and fertiliser cards, opened by name

void TfrmCaricaDocumentiContabili::refillProdotti(QComboBox* cb, const QString& sql) {
  // Refilling rebuilds the list and an item's position may shift, so the selection is carried over
  // by id, not by index.
  const int keep = conta::ComboId(cb);
  FillIdCombo(cb, sql);
  SelectId(cb, keep);
}

void TfrmCaricaDocumentiContabili::apriFito(bool modifica) {
  const ModuleFactory make = GetModuleFactory("TfrmFitoColtura");
  const int id = conta::ComboId(ui->cbFitofarmaco);
  // Without a registered module, or with no product to modify, the click has no effect.
  if (!make || (modifica && id <= 0)) return;
  std::unique_ptr<QDialog> card(make(this));
  card->setProperty("frmSTATO", modifica ? "MODIFICA" : "INSERIMENTO");
  card->setWindowTitle(modifica ? "**MODIFICA** FITOFARMACO" : "**INSERIMENTO** FITOFARMACO");
  if (modifica) {
    // The card is opened by registration number, not by the row id held in the combo, so the
    // number is looked up first. The crop properties are set only if the product has one.
    const int nreg = Card("FITOFARMACI", {"NUMERO_REGISTRAZIONE"}, id).value("NUMERO_REGISTRAZIONE").toInt();
    card->setProperty("FitoNReg", nreg);
    if (const auto coltura = docgest::PrimaColturaFito(nreg)) {
      card->setProperty("ColturaComuneID", coltura->first);
      card->setProperty("colturaID", coltura->second);
    }
  }
  // The result is not looked at: the combo is refilled whether the card was accepted or closed,
  // keeping the earlier selection.
  card->exec();
  card.reset();
  refillProdotti(ui->cbFitofarmaco, conta::ListaFitofarmaciSQL());
}

void TfrmCaricaDocumentiContabili::apriFerti(bool modifica) {
  const ModuleFactory make = GetModuleFactory("TfrmFertilizzanti");
  const int id = conta::ComboId(ui->cbFertilizzante);
  if (!make || !MDBData->hasQuery("SQLFertilizzanti") || (modifica && id <= 0)) return;
  plat::DbQuery& q = MDBData->Q("SQLFertilizzanti");
  // This query is shared through MDBData, and a filter left on it could hide the chosen row from
  // Locate.
  q.setFiltered(false);
  CustomOpenQuery(q);
  if (modifica) {
    // Edit acts on the current row, so it must not be reached unless Locate has found this
    // fertiliser.
    if (!q.Locate("ID", id)) return;
    q.Edit();
  } else {
    q.Insert();
  }
  // Accepted, the card is stored; otherwise dropped.
  OpenFormInPOSITION(make, this, x() + 40, y() + 40, &q);
  refillProdotti(ui->cbFertilizzante, conta::ListaFertilizzantiSQL());
}

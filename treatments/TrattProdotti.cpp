/*
 * Keeps the product choice of the treatment form over two queries, one for plant protection
 * products and one for fertilisers, with fito() deciding which is in use. A query is opened first,
 * by filtra or leggiFertilizzanti; elenca then copies its rows into prodotti_ and the combo box in
 * the same order, so that the box's index finds the product. mostraScelto shows what that copy
 * holds, while mostraInfo goes back to the query's row for the full card. Filter choices are only
 * signalled here: the receiver has to call filtra and elenca.
 */
#include "TrattProdotti.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include "AccountSql.h"
#include "CFPText.h"
#include "DBData.h"
#include "TrattamentiLayout.h"
#include "TrattamentiRules.h"
#include "TreatmentData.h"
#include "VCLFill.h"
#include "ui_TrattamentiProgram.h"

namespace {

// Pads with zeros to four digits: 37 gives "0037", and 12345 stays whole.
QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }

// A field of the card and the line that shows it.
struct InfoCampo {
  const char* campo;
  // A pointer to a member of the form, so that the tables below can be constant; mostraInfo
  // applies it to the actual form with ui->*.
  QLineEdit* Ui::TfrmTrattamentiProgram::*riga;
};

using U = Ui::TfrmTrattamentiProgram;
// This table and kInfoFerti must have the same number of entries: mostraInfo picks one with a
// conditional inside a range for, which compiles only when both arrays have the same type, length
// included.
const InfoCampo kInfoFito[] = {{"AVVERSITA_COLLATERALI", &U::eAvversitaColl},
                               {"GRAMMI_RAME_PER_100G_PRODOTTO", &U::eCu100gr},
                               {"PRINCIPIO_ATTIVO", &U::ePrincipioAttivo},
                               {"TEMPO_DI_RIENTRO", &U::eRientro},
                               {"TEMPO_DI_COPERTURA", &U::eCopertura},
                               {"INTERVALLO_SICUREZZA", &U::eSicurezza},
                               {"UM_FITO", &U::eUMFito},
                               {"DOSE_HA_MAX", &U::eMaxQtaHa},
                               {"DOSE_HA_MIN", &U::eMinQtaHa},
                               {"FASCE_DI_RISPETTO", &U::eFasce},
                               {"NOTE_LIMITI_USO", &U::eLimitiUso},
                               {"N_MAX_INTERVENTI_ANNO", &U::eMaxTA},
                               {"COSTO", &U::eCosto},
                               {"AVVERSITA", &U::eAvversitaInfo}};

const InfoCampo kInfoFerti[] = {{"COMPOSIZIONE_NPK", &U::eNPK},
                                {"AZOTO_PERC", &U::eAzotoPerc},
                                {"AZOTO_QTA_UM", &U::eAzotoQta},
                                {"FOSFORO_PERC", &U::eFosforoPerc},
                                {"FOSFORO_QTA_UM", &U::eFosforoQta},
                                {"POTASSIO_PERC", &U::ePotassioPerc},
                                {"POTASSIO_QTA_UM", &U::ePotassioQta},
                                {"DOSE_HA_MIN", &U::eMinQtaHaFerti},
                                {"DOSE_HA_MAX", &U::eMaxQtaHaFerti},
                                {"UM_FITO", &U::eUMFerti},
                                {"MICRO_ELEMENTI_UNO_DESC", &U::eMicroElementi},
                                {"PRODUTTORE", &U::eProduttoreFerti},
                                {"COSTO", &U::eCostoFerti},
                                {"GRAMMI_RAME_PER_100G_PRODOTTO", &U::eCu100grFerti}};

}  // namespace

// Both queries take their connection and transaction from MDBData, which must exist before this
// object is built.
TrattProdotti::TrattProdotti(Ui::TfrmTrattamentiProgram* ui, QObject* parent)
    : QObject(parent),
      ui(ui),
      SQLFitoT(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLFertiT(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->cbConsorzio->addItems({"", "1037-CONEGLIANO VALDOBBIADENE", "1059-ASOLO MONTELLO"});
  ui->rbTutti->setChecked(true);
  ui->rbFito->setChecked(true);
  ui->gbFiltro->hide();
  ui->gbInfoFito->hide();
  ui->wInfoFerti->hide();
  tlayout::Marchi(ui->lbBio, ui->lbSqnpi);
  ui->lbBio->hide();
  ui->lbSqnpi->hide();
  ui->imgPDF->setToolTip("ETICHETTA MINISTERIALE");
  ui->imgPDF->setPixmap(ui->imgPDF->style()->standardIcon(QStyle::SP_FileIcon).pixmap(24, 24));
  ui->imgPDF->setCursor(Qt::PointingHandCursor);
  ui->imgPDF->hide();
  // The filter opens in the product box's place and gives it back on closing.
  connect(ui->btCercaProd, &QPushButton::clicked, this, [ui] {
    ui->gbProdotto->hide();
    ui->gbFiltro->show();
  });
  // Only the filter is hidden here; showing gbProdotto again is up to the receiver of
  // filtroChiuso.
  connect(ui->Button1, &QPushButton::clicked, this, [this, ui] {
    ui->gbFiltro->hide();
    emit filtroChiuso();
  });
  // clicked and activated come from a person's act, not from setChecked or setCurrentIndex, so
  // azzeraFiltro and scegliAvversita can set these widgets without asking for a new search.
  for (QRadioButton* rb : {ui->rbBio, ui->rbConv, ui->rbTutti, ui->rbSQNPI})
    connect(rb, &QRadioButton::clicked, this, &TrattProdotti::filtroCambiato);
  connect(ui->cbAvversitaPROD, &QComboBox::activated, this, &TrattProdotti::filtroCambiato);
  connect(ui->cbConsorzio, &QComboBox::activated, this, &TrattProdotti::filtroCambiato);
  // A search text left empty or of spaces asks for the same reset as the button, not for a search.
  connect(ui->cbCercaFito, &QLineEdit::editingFinished, this, [this, ui] {
    if (ui->cbCercaFito->text().trimmed().isEmpty())
      emit filtroAzzerato();
    else
      emit filtroCambiato();
  });
  connect(ui->btReset, &QPushButton::clicked, this, &TrattProdotti::filtroAzzerato);
}

bool TrattProdotti::fito() const { return ui->rbFito->isChecked(); }

// elenca walks this query without asking whether it is open, so this must run before fertilisers
// are listed.
void TrattProdotti::leggiFertilizzanti() {
  accsql::Prepare(SQLFertiT, tdata::FertilizzantiSQL());
  SQLFertiT.Open();
}

// Renews the query only; the list keeps its old products until elenca runs.
void TrattProdotti::filtra(int coltura, const QDate& data) {
  FiltroProdotti f;
  f.coltura = coltura;
  f.data = data;
  f.tipo = ui->rbBio->isChecked() ? "BIO" : ui->rbConv->isChecked() ? "CONV." : ui->rbSQNPI->isChecked() ? "SQNPI" : "Tutti";
  f.cerca = ui->cbCercaFito->text();
  f.avversita = ui->cbAvversitaPROD->currentText();
  f.consorzio = ui->cbConsorzio->currentText();
  const SqlFiltro s = FiltroFitoT(f);
  accsql::Prepare(SQLFitoT, tdata::FitoRegoleSQL(s.where));
  for (int i = 0; i < s.params.size(); ++i) {
    const QVariant& v = s.params[i];
    // The value at position i goes to the parameter named "F" plus i (F0, F1, ...), so the names
    // in the where clause must follow the order of s.params.
    auto& p = SQLFitoT.ParamByName("F" + QString::number(i));
    if (v.typeId() == QMetaType::QDate)
      p.setAsDate(v.toDate());
    else if (v.typeId() == QMetaType::Int)
      p.setAsInteger(v.toInt());
    else
      p.setAsString(v.toString());
  }
  SQLFitoT.Open();
}

int TrattProdotti::elenca(int prima) {
  // The rule chosen stays chosen: a product may be listed once per adversity.
  const int regola = corrente() && corrente()->id == prima ? corrente()->regola : 0;
  // The rule had to be read before this: corrente points into prodotti_, and clearing it ends that
  // pointer.
  prodotti_.clear();
  ui->cbProdotto->clear();
  // With the query not yet open the list is simply empty and the count reads 0.
  if (fito()) {
    if (SQLFitoT.Active())
      for (SQLFitoT.First(); !SQLFitoT.Eof(); SQLFitoT.Next()) {
        ProdottoTratt p;
        p.id = SQLFitoT.FieldByName("ID").asInteger();
        p.regola = SQLFitoT.FieldByName("ID_REGOLA").asInteger();
        p.descrizione = SQLFitoT.FieldByName("DESCRIZIONE").asString();
        p.testo = code4(p.id) + "-" + SQLFitoT.FieldByName("NUMERO_REGISTRAZIONE").asString() + "-" + p.descrizione;
        p.um = SQLFitoT.FieldByName("UM_FITO").asString();
        p.avversita = SQLFitoT.FieldByName("AVVERSITA").asString();
        p.bio = SQLFitoT.FieldByName("BIO_CONSENTITO").asString();
        p.sqnpi = SQLFitoT.FieldByName("SQNPI_CONSENTITO").asString();
        p.doseMax = SQLFitoT.FieldByName("DOSE_HA_MAX").asFloat();
        p.costo = SQLFitoT.FieldByName("COSTO").asFloat();
        prodotti_ << p;
      }
  } else {
    // Fertilisers have no rule, adversity or SQNPI mark here: those fields keep their defaults,
    // and regola 0 means none.
    for (SQLFertiT.First(); !SQLFertiT.Eof(); SQLFertiT.Next()) {
      ProdottoTratt p;
      p.id = SQLFertiT.FieldByName("ID").asInteger();
      p.descrizione = SQLFertiT.FieldByName("DESCRIZIONE").asString();
      p.testo = code4(p.id) + "-" + p.descrizione;
      p.um = SQLFertiT.FieldByName("UM").asString();
      p.bio = SQLFertiT.FieldByName("BIO_CONSENTITO").asString();
      p.doseMax = SQLFertiT.FieldByName("DOSE_HA_MAX").asFloat();
      p.costo = SQLFertiT.FieldByName("COSTO").asFloat();
      prodotti_ << p;
    }
  }
  for (const ProdottoTratt& p : prodotti_) ui->cbProdotto->addItem(p.testo);
  // A combo box selects its first item by itself when filled, so the choice is taken away until
  // the loop below has decided.
  ui->cbProdotto->setCurrentIndex(-1);
  int scelto = -1;
  // The first row with the id is the fallback, and a row that also has the rule wins. With prima
  // 12 and regola 7, rows (12, 5) and (12, 7) give index 0, then 1. With prima 0 nothing is
  // searched and nothing is chosen.
  for (int i = 0; i < prodotti_.size() && prima > 0; ++i) {
    if (prodotti_[i].id != prima) continue;
    if (scelto < 0) scelto = i;
    if (regola > 0 && prodotti_[i].regola == regola) {
      scelto = i;
      break;
    }
  }
  ui->cbProdotto->setCurrentIndex(scelto);
  const QString n = QString::number(prodotti_.size()) + " PRODOTTI TROVATI";
  ui->lbProdottiTrovati->setText(n);
  ui->lbProdottiTrovati2->setText(n);
  return ui->cbProdotto->currentIndex() < 0 ? 0 : prima;
}

// The pointer is good only until elenca fills the list again, so it must not be kept; it is null
// with no choice.
const ProdottoTratt* TrattProdotti::corrente() const {
  const int i = ui->cbProdotto->currentIndex();
  return i >= 0 && i < prodotti_.size() ? &prodotti_[i] : nullptr;
}

// Same search as in elenca, with the adversity in place of the rule. An id not listed leaves the
// present choice as it is.
void TrattProdotti::scegli(int id, const QString& avversita) {
  int scelto = -1;
  for (int i = 0; i < prodotti_.size(); ++i) {
    if (prodotti_[i].id != id) continue;
    if (scelto < 0) scelto = i;
    if (!avversita.isEmpty() && prodotti_[i].avversita == avversita) {
      scelto = i;
      break;
    }
  }
  if (scelto >= 0) ui->cbProdotto->setCurrentIndex(scelto);
}

void TrattProdotti::tipoScelto() {
  const bool fito = this->fito();
  ui->btControlla->setVisible(fito);
  ui->lbProdotto->setVisible(fito);
  ui->btCercaProd->setVisible(fito);
  ui->imgPDF->hide();
  ui->gbQuantita->hide();
  // Caption and box are reset together: with the caption left at minus, the next click would count
  // as a closing.
  ui->btInfoFito->setText("+  INFO FITO");
  ui->gbInfoFito->hide();
  if (!fito) ui->cbAvversitaPROD->setCurrentIndex(-1);
}

void TrattProdotti::mostraScelto() {
  const ProdottoTratt* p = corrente();
  const bool fito = this->fito();
  ui->btControlla->setVisible(fito);
  ui->imgPDF->setVisible(fito && p);
  if (!p) {
    ui->eUM->clear();
    ui->eFitoQtaTOT->clear();
    ui->eFitoQtaHA->clear();
    ui->eMaxQtaFito->clear();
    ui->gbQuantita->hide();
    ui->gbMagazzino->hide();
    ui->lbProdotto->setText("...");
    return;
  }
  // The number follows the parts elenca joins with dashes: code, registration number and
  // description for a plant protection product, code and description for a fertiliser.
  ui->lbProdotto->setText(EtichettaProdotto(p->testo, fito ? 3 : 2));
  ui->eMaxQtaFito->setText(ftos(p->doseMax));
  ui->lbBio->setVisible(p->bio == "TRUE");
  ui->lbSqnpi->setVisible(fito && p->sqnpi == "TRUE");
  ui->eUM->setText(p->um);
  ui->sbFitoQta->setPageStep(10);
  // Sets the filter's own box, but without the activated signal, so the list is not searched
  // again. A product with no adversity leaves the box alone.
  if (fito && !p->avversita.isEmpty()) ui->cbAvversitaPROD->setCurrentText(p->avversita);
}

// Adds to what the box already holds, so it must be emptied before another crop's adversities are
// listed.
void TrattProdotti::avversita(int coltura) {
  ui->cbAvversitaPROD->addItem("");
  ui->cbAvversitaPROD->addItems(tdata::AvversitaColtura(coltura));
}

void TrattProdotti::scegliAvversita(const QString& avversita) {
  if (avversita.isEmpty()) return;
  if (ui->cbAvversitaPROD->findText(avversita) < 0) ui->cbAvversitaPROD->addItem(avversita);
  ui->cbAvversitaPROD->setCurrentText(avversita);
}

// Changes the widgets with no signal of this class; the new search is the caller's to start. Index
// 0 of the consortium is its empty entry.
void TrattProdotti::azzeraFiltro() {
  ui->rbTutti->setChecked(true);
  ui->cbAvversitaPROD->setCurrentIndex(-1);
  ui->cbCercaFito->clear();
  ui->cbConsorzio->setCurrentIndex(0);
}

void TrattProdotti::mostraInfo() {
  const ProdottoTratt* p = corrente();
  const bool fito = this->fito();
  // The caption decides: the fields show only while it reads open, so it must be set before this
  // is called.
  if (!p || ui->btInfoFito->text() != "-  INFO FITO") {
    ui->gbInfoFito->hide();
    return;
  }
  ui->gbInfoFito->setTitle(fito ? "SPECIFICHE FITOFARMACO" : "SPECIFICHE FERTILIZZANTE");
  plat::DbQuery* q = scheda(*p);
  if (!q) return;
  ui->wInfoFito->setVisible(fito);
  ui->wInfoFerti->setVisible(!fito);
  for (const InfoCampo& c : fito ? kInfoFito : kInfoFerti) {
    QLineEdit* e = ui->*c.riga;
    const int col = q->fieldIndex(c.campo);
    // A column absent from the query or null empties the line, which would otherwise keep the
    // previous product's value.
    if (col < 0 || q->Fields(col).isNull()) {
      e->clear();
      continue;
    }
    const int scala = q->fieldScale(col);
    // A scale of 0 or more marks a number, written with that scale; a negative one is shown as
    // text.
    e->setText(scala >= 0 ? ftosNdec(q->Fields(col).value(), scala) : q->Fields(col).asString());
    // setText leaves the cursor at the end; moving it back shows the start of a long text.
    e->setCursorPosition(0);
  }
  ui->gbInfoFito->show();
}

// A plant protection product is found by its rule, since the same id may stand on several rows,
// one per adversity. Locate moves the shared query, so the row must be read before anything else
// moves it.
plat::DbQuery* TrattProdotti::scheda(const ProdottoTratt& p) {
  const bool fito = this->fito();
  plat::DbQuery& q = fito ? SQLFitoT : SQLFertiT;
  return q.Active() && q.Locate(fito ? "ID_REGOLA" : "ID", fito ? p.regola : p.id) ? &q : nullptr;
}

// No value means the product is not in the rows last filtered; an empty string means it is there
// with an empty label field. This too moves the query's current row.
std::optional<QString> TrattProdotti::etichetta(int id) {
  if (!SQLFitoT.Active() || !SQLFitoT.Locate("ID", id)) return std::nullopt;
  return SQLFitoT.FieldByName("ETICHETTA").asString();
}

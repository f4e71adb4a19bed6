// The designer's window: the template's commands above the page, the page
// scrolling at its side the panel of the chosen item and band. Laid out in
// code, not in a Designer form: the form would make the panel's buttons inside
// the panel, and the scrolling panel would then keep a different height when
// the chosen item's description takes one line less.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "ReportDesigner.h"

namespace plat {

void TfrmReportDesigner::buildWindow() {
  auto button = [this](QPushButton*& b, const QString& text, const char* name) {
    b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  // The template's commands above the page; those of an item or a band stand in the panel by it.
  auto* tools = new QHBoxLayout;
  for (QPushButton* b :
       {button(btSalva, "Salva", "btSalva"), button(btAnteprima, "Anteprima", "btAnteprima"),
        button(btAnnulla, "Annulla", "btAnnulla"), button(btRipeti, "Ripeti", "btRipeti")})
    tools->addWidget(b);
  button(btNuovoTesto, "Nuovo testo", "btNuovoTesto");
  button(btElimina, "Elimina elemento", "btElimina");
  button(btAggiungiFascia, "Aggiungi fascia", "btAggiungiFascia");
  button(btRimuoviFascia, "Rimuovi fascia", "btRimuoviFascia");
  button(btAggiungiGruppo, "Aggiungi gruppo", "btAggiungiGruppo");
  button(btRimuoviGruppo, "Rimuovi gruppo", "btRimuoviGruppo");
  tools->addStretch();
  cbZoom = new QComboBox(this);
  cbZoom->setObjectName("cbZoom");
  cbZoom->addItems({kPageWidth, "50%", "75%", "100%", "150%", "200%"});
  cbZoom->setCurrentText(kPageWidth);
  tools->addWidget(new QLabel("Zoom", this));
  tools->addWidget(cbZoom);

  canvas = new DesignCanvas(this);
  scrollPage = new QScrollArea(this);
  scrollPage->setObjectName("scrollPage");
  scrollPage->setWidget(canvas);
  scrollPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scrollPage->setMinimumWidth(200);

  auto* panel = new QWidget;
  buildPanel(panel);
  auto* scrollPanel = new QScrollArea(this);
  scrollPanel->setObjectName("scrollPanel");
  scrollPanel->setWidget(panel);
  scrollPanel->setWidgetResizable(true);
  scrollPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollPanel->setMinimumWidth(panel->minimumSizeHint().width() + 24);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("splitDesigner");
  split->addWidget(scrollPage);
  split->addWidget(scrollPanel);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setChildrenCollapsible(false);

  button(btChiudi, "Chiudi", "btChiudi");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btChiudi);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(tools);
  lay->addWidget(split, 1);
  lay->addLayout(bottom);
  resize(1440, 880);
}

void TfrmReportDesigner::buildPanel(QWidget* panel) {
  auto spin = [panel](QDoubleSpinBox*& s, const char* name, double max) {
    s = new QDoubleSpinBox(panel);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setDecimals(2);
    s->setSingleStep(rpt::kSnapMm);
    s->setKeyboardTracking(false);
    return s;
  };
  auto* item = new QGroupBox("Elemento", panel);
  auto* form = new QFormLayout(item);
  lbElemento = new QLabel(item);
  lbElemento->setObjectName("lbElemento");
  lbElemento->setWordWrap(true);
  form->addRow(lbElemento);
  cbFasciaElemento = new QComboBox(item);
  cbFasciaElemento->setObjectName("cbFasciaElemento");
  cbFasciaElemento->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbFasciaElemento->setMinimumContentsLength(12);
  form->addRow("Fascia", cbFasciaElemento);
  edTesto = new QLineEdit(item);
  edTesto->setObjectName("edTesto");
  form->addRow("Testo", edTesto);
  cbCampo = new QComboBox(item);
  cbCampo->setObjectName("cbCampo");
  cbCampo->setEditable(true);
  cbCampo->setInsertPolicy(QComboBox::NoInsert);
  form->addRow("Campo", cbCampo);
  cbFunzione = new QComboBox(item);
  cbFunzione->setObjectName("cbFunzione");
  const std::pair<const char*, const char*> functions[] = {
      {"Somma", "sum"}, {"Conteggio", "count"}, {"Media", "avg"}, {"Minimo", "min"}, {"Massimo", "max"}};
  for (const auto& [name, key] : functions) cbFunzione->addItem(name, key);
  form->addRow("Funzione", cbFunzione);
  edFormato = new QLineEdit(item);
  edFormato->setObjectName("edFormato");
  edFormato->setPlaceholderText("#,0.00  dd/MM/yyyy");
  form->addRow("Formato", edFormato);
  cbCarattere = new QFontComboBox(item);
  cbCarattere->setObjectName("cbCarattere");
  cbCarattere->setMinimumContentsLength(12);
  cbCarattere->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  form->addRow("Carattere", cbCarattere);
  spin(spDimensione, "spDimensione", 200)->setRange(1, 200);
  form->addRow("Dimensione (pt)", spDimensione);
  auto* styles = new QHBoxLayout;
  chGrassetto = new QCheckBox("Grassetto", item);
  chGrassetto->setObjectName("chGrassetto");
  chCorsivo = new QCheckBox("Corsivo", item);
  chCorsivo->setObjectName("chCorsivo");
  chSottolineato = new QCheckBox("Sottolineato", item);
  chSottolineato->setObjectName("chSottolineato");
  styles->addWidget(chGrassetto);
  styles->addWidget(chCorsivo);
  styles->addWidget(chSottolineato);
  form->addRow(styles);
  cbAllineamento = new QComboBox(item);
  cbAllineamento->setObjectName("cbAllineamento");
  cbAllineamento->addItems({"A sinistra", "Al centro", "A destra", "Giustificato"});
  form->addRow("Allineamento", cbAllineamento);
  form->addRow("X (mm)", spin(spX, "spX", 2000));
  form->addRow("Y (mm)", spin(spY, "spY", 2000));
  form->addRow("Larghezza (mm)", spin(spW, "spW", 2000));
  form->addRow("Altezza (mm)", spin(spH, "spH", 2000));
  auto* itemButtons = new QHBoxLayout;
  itemButtons->addWidget(btNuovoTesto);
  itemButtons->addWidget(btElimina);
  form->addRow(itemButtons);

  auto* band = new QGroupBox("Fascia", panel);
  auto* bandForm = new QFormLayout(band);
  lbFascia = new QLabel(band);
  lbFascia->setObjectName("lbFascia");
  lbFascia->setWordWrap(true);
  bandForm->addRow(lbFascia);
  bandForm->addRow("Altezza (mm)", spin(spAltezza, "spAltezza", 2000));
  chNuovaPagina = new QCheckBox("Ogni gruppo su una nuova pagina", band);
  chNuovaPagina->setObjectName("chNuovaPagina");
  chRipetiIntestazione = new QCheckBox("Intestazione ripetuta su ogni pagina", band);
  chRipetiIntestazione->setObjectName("chRipetiIntestazione");
  bandForm->addRow(chNuovaPagina);
  bandForm->addRow(chRipetiIntestazione);
  auto* bandButtons = new QGridLayout;
  bandButtons->addWidget(btAggiungiFascia, 0, 0);
  bandButtons->addWidget(btRimuoviFascia, 0, 1);
  bandButtons->addWidget(btAggiungiGruppo, 1, 0);
  bandButtons->addWidget(btRimuoviGruppo, 1, 1);
  bandForm->addRow(bandButtons);

  auto* fields = new QGroupBox("Campi", panel);
  auto* fl = new QVBoxLayout(fields);
  lstCampi = new QListWidget(fields);
  lstCampi->setObjectName("lstCampi");
  lstCampi->setMinimumHeight(120);
  btAggiungiCampo = new QPushButton("Aggiungi campo", fields);
  btAggiungiCampo->setObjectName("btAggiungiCampo");
  btAggiungiCampo->setAutoDefault(false);
  fl->addWidget(lstCampi, 1);
  fl->addWidget(btAggiungiCampo);

  auto* lay = new QVBoxLayout(panel);
  lay->addWidget(item);
  lay->addWidget(band);
  lay->addWidget(fields, 1);
}

}  // namespace plat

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
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ReportDesigner.h"

namespace plat {

namespace {

// The names of the chosen item and band, often one long word (a grouping
// field, a sub-report's query): between words where it can, else inside a word
// wider than the panel, the name wraps whole and never asks the panel for
// more width than a few letters.
class NameLabel : public QLabel {
 public:
  explicit NameLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // As a label that wraps: one line high, its height then follows its width.
  QSize minimumSizeHint() const override {
    return {8 * fontMetrics().horizontalAdvance(QLatin1Char('X')) + frameAround().width(),
            heightForWidth(QWIDGETSIZE_MAX)};
  }
  QSize sizeHint() const override {
    const int w = std::max(QLabel::sizeHint().width(), minimumSizeHint().width());
    return {w, heightForWidth(w)};
  }
  int heightForWidth(int w) const override {
    const QSize around = frameAround();
    return int(std::ceil(laidOut(w - around.width())->boundingRect().height())) + around.height();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    const QRect r = textRect();
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    laidOut(r.width())->draw(&p, r.topLeft());
  }

 private:
  QRect textRect() const {
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
  }
  // The room the frame and margin take around the text.
  QSize frameAround() const { return size() - textRect().size(); }
  std::unique_ptr<QTextLayout> laidOut(int width) const {
    auto layout = std::make_unique<QTextLayout>(text(), font());
    QTextOption o(Qt::AlignLeft);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(o);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(std::max(1, width));
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    return layout;
  }
};

}  // namespace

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

  canvas = new DesignCanvas(this, this);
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
  // What the last save or the drag under way has to say.
  lbStato = new QLabel(this);
  lbStato->setObjectName("lbStato");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lbStato, 1);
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
  lbElemento = new NameLabel(item);
  lbElemento->setObjectName("lbElemento");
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
  // Its least width: a long field name scrolls in the field instead of widening the panel.
  cbCampo->setMinimumContentsLength(20);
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
  lbFascia = new NameLabel(band);
  lbFascia->setObjectName("lbFascia");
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

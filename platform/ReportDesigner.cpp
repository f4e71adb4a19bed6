#include "ReportDesigner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "DbQuery.h"
#include "Messages.h"
#include "Report.h"
#include "ReportEditor.h"
#include "ReportEngine.h"
#include "ReportPreview.h"

namespace plat {

using rpt::JsonPath;

namespace {

constexpr double kPad = 20;      // grey round the page, px
constexpr double kCaption = 18;  // a band's name strip below it, px
constexpr double kMinBandMm = 2;  // an empty band still shows, to be clicked
constexpr double kGripPx = 8;
const QString kPageWidth = QStringLiteral("Larghezza pagina");

// A template to start from when the file is not there yet.
QJsonObject EmptyTemplate() {
  return QJsonObject{{"page", QJsonObject{{"size", "A4"}, {"orientation", "portrait"}, {"margins", 10}}},
                     {"detail", QJsonObject{{"height", 6}, {"items", QJsonArray()}}}};
}

std::shared_ptr<rpt::Template> Parse(const QJsonObject& root, const QString& file, QString* error) {
  try {
    return rpt::ParseTemplate(QString::fromUtf8(rpt::TemplateText(root)), file);
  } catch (const rpt::ParseError& e) {
    if (error) *error = e.text;
    return nullptr;
  }
}

int BandIndex(const QList<rpt::DesignBand>& bands, const JsonPath& path) {
  for (int i = 0; i < bands.size(); ++i)
    if (bands[i].path == path) return i;
  return -1;
}

const char* const kAlign[] = {"left", "center", "right", "justify"};

class EditCommand : public QUndoCommand {
 public:
  EditCommand(TfrmReportDesigner* d, QJsonObject before, QJsonObject after, int bandBefore, int itemBefore,
              int bandAfter, int itemAfter, const QString& text)
      : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)),
        bandBefore_(bandBefore), itemBefore_(itemBefore), bandAfter_(bandAfter), itemAfter_(itemAfter) {}
  void redo() override { d_->setRoot(after_, bandAfter_, itemAfter_); }
  void undo() override { d_->setRoot(before_, bandBefore_, itemBefore_); }

 private:
  TfrmReportDesigner* d_;
  QJsonObject before_, after_;
  int bandBefore_, itemBefore_, bandAfter_, itemAfter_;
};

}  // namespace

// ------------------------------------------------------------------ canvas

DesignCanvas::DesignCanvas(TfrmReportDesigner* designer) : QWidget(designer), d_(designer) {
  setObjectName("canvas");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void DesignCanvas::setPxPerMm(double s) {
  scale_ = s;
  relayout();
}

void DesignCanvas::relayout() {
  const rpt::Template* t = d_->parsed();
  tops_.clear();
  if (!t) return;
  pageMm_ = t->pageSize.size(QPageSize::Millimeter);
  if (t->orientation == QPageLayout::Landscape) pageMm_.transpose();
  double y = kPad + t->margins.top() * scale_;
  for (int i = 0; i < d_->bands().size(); ++i) {
    tops_ << y;
    const rpt::Band* b = rpt::BandAt(*t, d_->bands()[i].path);
    const double h = b ? rpt::BandHeightMm(*b, d_->bandWidthMm(i)) : 0;
    y += std::max(h, kMinBandMm) * scale_ + kCaption;
  }
  height_ = std::max(kPad + pageMm_.height() * scale_, y + t->margins.bottom() * scale_) + kPad;
  resize(sizeHint());
  updateGeometry();
  update();
}

QSize DesignCanvas::sizeHint() const {
  return QSize(int(std::ceil(pageMm_.width() * scale_ + 2 * kPad)), int(std::ceil(height_)));
}

QRectF DesignCanvas::bandRect(int band) const {
  const rpt::Template* t = d_->parsed();
  if (!t || band < 0 || band >= tops_.size()) return {};
  const rpt::Band* b = rpt::BandAt(*t, d_->bands()[band].path);
  const double w = d_->bandWidthMm(band);
  const double h = std::max(b ? rpt::BandHeightMm(*b, w) : 0, kMinBandMm);
  return QRectF(kPad + (t->margins.left() + d_->bands()[band].indent) * scale_, tops_[band], w * scale_, h * scale_);
}

QRectF DesignCanvas::captionRect(int band) const {
  const QRectF r = bandRect(band);
  if (r.isNull()) return {};
  return QRectF(kPad, r.bottom(), pageMm_.width() * scale_, kCaption);
}

QRectF DesignCanvas::itemRect(int band, int item) const {
  const rpt::Template* t = d_->parsed();
  const rpt::Band* b = t && band >= 0 && band < d_->bands().size() ? rpt::BandAt(*t, d_->bands()[band].path) : nullptr;
  if (!b || item < 0 || item >= b->items.size()) return {};
  const QRectF mm = rpt::ItemBoxMm(b->items[item], d_->bandWidthMm(band));
  return QRectF(bandRect(band).topLeft() + mm.topLeft() * scale_, mm.size() * scale_);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xb8, 0xb8, 0xb8));
  const rpt::Template* t = d_->parsed();
  if (!t) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF page(kPad, kPad, pageMm_.width() * scale_, height_ - 2 * kPad);
  p.fillRect(page, Qt::white);
  // The margins, where nothing prints.
  p.setPen(QPen(QColor(0xa0, 0xc0, 0xe0), 1, Qt::DashLine));
  const double left = kPad + t->margins.left() * scale_, right = page.right() - t->margins.right() * scale_;
  p.drawLine(QPointF(left, page.top()), QPointF(left, page.bottom()));
  p.drawLine(QPointF(right, page.top()), QPointF(right, page.bottom()));
  p.drawLine(QPointF(page.left(), kPad + t->margins.top() * scale_),
             QPointF(page.right(), kPad + t->margins.top() * scale_));
  const double unitsToPx = scale_ * 25.4 / rpt::kUnitsPerInch;
  QFont captionFont = font();
  captionFont.setPointSizeF(std::max(7.0, captionFont.pointSizeF() * 0.9));
  for (int i = 0; i < d_->bands().size(); ++i) {
    const rpt::Band* b = rpt::BandAt(*t, d_->bands()[i].path);
    if (!b) continue;
    const QRectF r = bandRect(i);
    std::vector<rpt::Op> ops;
    const double width = rpt::Mm(d_->bandWidthMm(i));
    for (int k = 0; k < b->items.size(); ++k)
      ops.push_back(rpt::DesignOp(b->items[k], rpt::DesignText(d_->itemJson(i, k)), width));
    p.save();
    p.translate(r.topLeft());
    rpt::PaintPage(p, ops, unitsToPx);
    p.restore();
    // Boxes of texts that print nothing of their own still show where they are.
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < b->items.size(); ++k)
      if (b->items[k].kind != rpt::ItemKind::Line && b->items[k].kind != rpt::ItemKind::Rect) p.drawRect(itemRect(i, k));
    const QRectF cap = captionRect(i);
    const bool selected = i == d_->selectedBand();
    p.fillRect(cap, selected ? QColor(0xc6, 0xda, 0xf2) : QColor(0xe6, 0xe6, 0xe6));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setFont(captionFont);
    p.drawText(cap.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString(d_->bands()[i].depth * 2, ' ') + d_->bands()[i].caption);
  }
  const QRectF sel = itemRect(d_->selectedBand(), d_->selectedItem());
  if (!sel.isNull()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1, Qt::DashLine));
    p.drawRect(sel);
    p.fillRect(QRectF(sel.bottomRight() - QPointF(kGripPx / 2, kGripPx / 2), QSizeF(kGripPx, kGripPx)),
               QColor(0x1e, 0x64, 0xc8));
  }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  const QPointF at = e->position();
  drag_ = Drag::None;
  const int sb = d_->selectedBand(), si = d_->selectedItem();
  const QRectF sel = itemRect(sb, si);
  auto startDrag = [&](Drag how, int band, int item) {
    d_->select(band, item);
    drag_ = how;
    pressAt_ = at;
    pressRoot_ = d_->root();
    pressItem_ = d_->itemJson(band, item);
    const rpt::Band* b = rpt::BandAt(*d_->parsed(), d_->bands()[band].path);
    pressBox_ = rpt::ItemBoxMm(b->items[item], d_->bandWidthMm(band));
  };
  if (!sel.isNull() && rpt::OnGrip(sel, at, kGripPx)) {
    startDrag(Drag::Resize, sb, si);
    return;
  }
  for (int i = int(d_->bands().size()) - 1; i >= 0; --i) {
    const rpt::Band* b = rpt::BandAt(*d_->parsed(), d_->bands()[i].path);
    if (!b) continue;
    QList<QRectF> boxes;
    for (int k = 0; k < b->items.size(); ++k) boxes << itemRect(i, k);
    const int hit = rpt::HitItem(boxes, at, 3);
    if (hit >= 0) {
      startDrag(Drag::Move, i, hit);
      return;
    }
  }
  for (int i = 0; i < d_->bands().size(); ++i) {
    const QRectF r = bandRect(i);
    if (captionRect(i).contains(at)) {
      // The strip below a band is its bottom edge: dragged, the band's height.
      d_->select(i, -1);
      drag_ = Drag::BandHeight;
      pressAt_ = at;
      pressRoot_ = d_->root();
      const rpt::Band* b = rpt::BandAt(*d_->parsed(), d_->bands()[i].path);
      pressHeight_ = b ? rpt::BandHeightMm(*b, d_->bandWidthMm(i)) : 0;
      return;
    }
    if (QRectF(kPad, r.top(), pageMm_.width() * scale_, r.height()).contains(at)) {
      d_->select(i, -1);
      return;
    }
  }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  if (drag_ == Drag::None || !(e->buttons() & Qt::LeftButton)) {
    const QRectF sel = itemRect(d_->selectedBand(), d_->selectedItem());
    bool onCaption = false;
    for (int i = 0; i < d_->bands().size() && !onCaption; ++i) onCaption = captionRect(i).contains(at);
    setCursor(!sel.isNull() && rpt::OnGrip(sel, at, kGripPx) ? Qt::SizeFDiagCursor
              : onCaption                                     ? Qt::SizeVerCursor
                                                              : Qt::ArrowCursor);
    return;
  }
  // A hand's tremble on a click moves nothing.
  if (d_->root() == pressRoot_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  const double dx = (at.x() - pressAt_.x()) / scale_, dy = (at.y() - pressAt_.y()) / scale_;
  if (drag_ == Drag::BandHeight) {
    const double h = std::max(0.0, rpt::Snap(pressHeight_ + dy));
    d_->showDragged(rpt::JsonWith(pressRoot_, d_->bands()[d_->selectedBand()].path + JsonPath{"height"}, h));
    return;
  }
  const QJsonObject item =
      drag_ == Drag::Move ? rpt::MovedItem(pressItem_, dx, dy) : rpt::ResizedItem(pressItem_, pressBox_, dx, dy);
  d_->showDragged(rpt::JsonWith(pressRoot_, d_->itemPath(d_->selectedBand(), d_->selectedItem()), item));
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (drag_ == Drag::None || e->button() != Qt::LeftButton) return;
  const Drag was = drag_;
  drag_ = Drag::None;
  const QJsonObject dropped = d_->root();
  if (dropped == pressRoot_) return;
  d_->showDragged(pressRoot_);
  d_->apply(dropped, was == Drag::Move ? "Sposta" : was == Drag::Resize ? "Ridimensiona" : "Altezza della fascia");
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
  double dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -rpt::kSnapMm; break;
    case Qt::Key_Right: dx = rpt::kSnapMm; break;
    case Qt::Key_Up: dy = -rpt::kSnapMm; break;
    case Qt::Key_Down: dy = rpt::kSnapMm; break;
    case Qt::Key_Delete:
      d_->deleteSelected();
      return;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  if (d_->selectedItem() < 0) {
    e->ignore();  // the page scrolls instead
    return;
  }
  if (e->modifiers() & Qt::ShiftModifier) d_->resizeSelected(dx, dy);
  else d_->moveSelected(dx, dy);
}

// ------------------------------------------------------------------ window

TfrmReportDesigner::TfrmReportDesigner(const QString& file, const Report* pipelinesFrom, QWidget* parent)
    : QDialog(parent), fileName(ResolveReportPath(file)), source_(pipelinesFrom) {
  setObjectName("frmReportDesigner");
  setWindowTitle("ReportBuilder - " + QFileInfo(fileName).fileName());
  undo_ = new QUndoStack(this);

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
  scrollPage->installEventFilter(this);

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

  connect(btSalva, &QPushButton::clicked, this, &TfrmReportDesigner::btSalvaClick);
  connect(btAnteprima, &QPushButton::clicked, this, &TfrmReportDesigner::btAnteprimaClick);
  connect(btAnnulla, &QPushButton::clicked, undo_, &QUndoStack::undo);
  connect(btRipeti, &QPushButton::clicked, undo_, &QUndoStack::redo);
  connect(undo_, &QUndoStack::canUndoChanged, btAnnulla, &QWidget::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, btRipeti, &QWidget::setEnabled);
  btAnnulla->setEnabled(false);
  btRipeti->setEnabled(false);
  connect(btNuovoTesto, &QPushButton::clicked, this, [this] {
    int b = band_ >= 0 ? band_ : BandIndex(bands_, {"detail"});
    if (b < 0) b = bands_.isEmpty() ? -1 : 0;
    if (b < 0) return ShowMessage("Aggiungere prima una fascia.");
    int index = -1;
    const QJsonObject next = rpt::WithItem(root_, bands_[b].path, rpt::NewTextItem("Testo", 0, 0), &index);
    apply(next, "Nuovo testo", b, index);
  });
  connect(btElimina, &QPushButton::clicked, this, &TfrmReportDesigner::deleteSelected);
  connect(btAggiungiFascia, &QPushButton::clicked, this, [this] {
    const QStringList missing = rpt::MissingBands(root_);
    if (missing.isEmpty()) return ShowMessage("Il modello ha già tutte le fasce.");
    QMenu menu(this);
    for (const QString& key : missing) menu.addAction(rpt::BandCaption(key))->setData(key);
    if (QAction* a = menu.exec(btAggiungiFascia->mapToGlobal(QPoint(0, btAggiungiFascia->height()))))
      addBand(a->data().toString());
  });
  connect(btRimuoviFascia, &QPushButton::clicked, this, &TfrmReportDesigner::removeBand);
  connect(btAggiungiGruppo, &QPushButton::clicked, this, &TfrmReportDesigner::addGroup);
  connect(btRimuoviGruppo, &QPushButton::clicked, this, &TfrmReportDesigner::removeGroup);
  connect(btChiudi, &QPushButton::clicked, this, &TfrmReportDesigner::reject);
  connect(cbZoom, &QComboBox::currentTextChanged, this, &TfrmReportDesigner::setZoom);

  QFile f(fileName);
  QJsonObject loaded = EmptyTemplate();
  if (f.open(QIODevice::ReadOnly)) {
    QString error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (doc.isObject() && Parse(doc.object(), fileName, &error)) loaded = doc.object();
    else ShowMessage("Modello di stampa non valido: " + fileName + "\n" + error + "\nSi apre un modello vuoto.");
  } else if (f.exists()) {
    ShowMessage("Impossibile leggere il modello di stampa: " + fileName);
  }
  setRoot(loaded, BandIndex(rpt::DesignBands(loaded), {"detail"}), -1);
  undo_->setClean();
}

TfrmReportDesigner::~TfrmReportDesigner() {
  // The stack's commands reach back into this window as they go.
  undo_->blockSignals(true);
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

  // Chosen from the list, the item goes to another band, keeping its place in it.
  connect(cbFasciaElemento, &QComboBox::activated, this, [this](int to) {
    if (refreshing_ || item_ < 0 || to == band_ || to < 0 || to >= bands_.size()) return;
    int index = -1;
    const QJsonObject next = rpt::WithItemMoved(root_, bands_[band_].path, item_, bands_[to].path, &index);
    if (!apply(next, "Sposta in un'altra fascia", to, index)) cbFasciaElemento->setCurrentIndex(band_);
  });
  connect(edTesto, &QLineEdit::editingFinished, this, [this] { setItemKey({"text"}, edTesto->text(), "Testo"); });
  auto setField = [this] {
    if (!cbCampo->currentText().trimmed().isEmpty())
      setItemKey({"field"}, cbCampo->currentText().trimmed(), "Campo");
  };
  connect(cbCampo, &QComboBox::activated, this, setField);
  connect(cbCampo->lineEdit(), &QLineEdit::editingFinished, this, setField);
  connect(cbFunzione, &QComboBox::activated, this,
          [this] { setItemKey({"function"}, cbFunzione->currentData().toString(), "Funzione"); });
  connect(edFormato, &QLineEdit::editingFinished, this, [this] {
    const QString f = edFormato->text();
    setItemKey({"format"}, f.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(f), "Formato");
  });
  connect(cbCarattere, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& f) { setItemKey({"font", "family"}, f.family(), "Carattere"); });
  connect(spDimensione, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { setItemKey({"font", "size"}, v, "Dimensione del carattere"); });
  connect(chGrassetto, &QCheckBox::clicked, this, [this](bool on) { setItemKey({"font", "bold"}, on, "Grassetto"); });
  connect(chCorsivo, &QCheckBox::clicked, this, [this](bool on) { setItemKey({"font", "italic"}, on, "Corsivo"); });
  connect(chSottolineato, &QCheckBox::clicked, this,
          [this](bool on) { setItemKey({"font", "underline"}, on, "Sottolineato"); });
  connect(cbAllineamento, &QComboBox::activated, this,
          [this](int i) { setItemKey({"align"}, kAlign[std::clamp(i, 0, 3)], "Allineamento"); });
  auto geometry = [this](QDoubleSpinBox* s, bool move, bool horizontal) {
    connect(s, &QDoubleSpinBox::valueChanged, this, [this, s, move, horizontal](double v) {
      if (refreshing_ || item_ < 0) return;
      const rpt::Band* b = rpt::BandAt(*tpl_, bands_[band_].path);
      const QRectF box = rpt::ItemBoxMm(b->items[item_], bandWidthMm(band_));
      const double d = horizontal ? v - (move ? box.x() : box.width()) : v - (move ? box.y() : box.height());
      if (std::abs(d) < 1e-9) return;
      const QJsonObject it = itemJson(band_, item_);
      const QJsonObject next = move ? rpt::MovedItem(it, horizontal ? d : 0, horizontal ? 0 : d)
                                    : rpt::ResizedItem(it, box, horizontal ? d : 0, horizontal ? 0 : d);
      apply(rpt::JsonWith(root_, itemPath(band_, item_), next), move ? "Sposta" : "Ridimensiona");
    });
  };
  geometry(spX, true, true);
  geometry(spY, true, false);
  geometry(spW, false, true);
  geometry(spH, false, false);
  connect(spAltezza, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (refreshing_ || band_ < 0) return;
    apply(rpt::JsonWith(root_, bands_[band_].path + JsonPath{"height"}, v), "Altezza della fascia");
  });
  connect(chNuovaPagina, &QCheckBox::clicked, this, [this](bool on) { setGroupKey("newPage", on, "Nuova pagina"); });
  connect(chRipetiIntestazione, &QCheckBox::clicked, this,
          [this](bool on) { setGroupKey("repeat", on, "Intestazione ripetuta"); });
  connect(btAggiungiCampo, &QPushButton::clicked, this, [this] {
    // A column the template does not read yet, of a query not open here, is named by hand.
    QString field = lstCampi->currentItem() ? lstCampi->currentItem()->text() : QString();
    if (field.isEmpty() && !InputQuery("Aggiungi campo", "Nome del campo:", field)) return;
    if (!field.trimmed().isEmpty()) addField(field.trimmed());
  });
  connect(lstCampi, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { addField(it->text()); });
}

bool TfrmReportDesigner::isModified() const { return !undo_->isClean(); }

double TfrmReportDesigner::bandWidthMm(int band) const {
  if (!tpl_) return 0;
  QSizeF mm = tpl_->pageSize.size(QPageSize::Millimeter);
  if (tpl_->orientation == QPageLayout::Landscape) mm.transpose();
  const double indent = band >= 0 && band < bands_.size() ? bands_[band].indent : 0;
  return std::max(0.0, mm.width() - tpl_->margins.left() - tpl_->margins.right() - indent);
}

JsonPath TfrmReportDesigner::itemPath(int band, int item) const {
  if (band < 0 || band >= bands_.size()) return {};
  return bands_[band].path + JsonPath{"items", item};
}

QJsonObject TfrmReportDesigner::itemJson(int band, int item) const {
  if (band < 0 || band >= bands_.size() || item < 0) return {};
  return rpt::JsonAt(root_, itemPath(band, item)).toObject();
}

void TfrmReportDesigner::select(int band, int item) {
  if (band == band_ && item == item_) return;
  const bool bandChanged = band != band_;
  band_ = band;
  item_ = item;
  refreshPanel();
  if (bandChanged) refreshFields();
  canvas->update();
}

bool TfrmReportDesigner::apply(const QJsonObject& next, const QString& what) {
  return apply(next, what, band_, item_);
}

bool TfrmReportDesigner::apply(const QJsonObject& next, const QString& what, int band, int item) {
  if (next == root_) return true;
  QString error;
  if (!Parse(next, fileName, &error)) {
    ShowMessage("Modifica non possibile: " + error);
    refreshPanel();
    return false;
  }
  undo_->push(new EditCommand(this, root_, next, band_, item_, band, item, what));
  return true;
}

bool TfrmReportDesigner::showDragged(const QJsonObject& next) {
  QString error;
  auto t = Parse(next, fileName, &error);
  if (!t) return false;
  root_ = next;
  tpl_ = t;
  canvas->relayout();
  refreshPanel();
  return true;
}

void TfrmReportDesigner::setRoot(const QJsonObject& next, int band, int item) {
  QString error;
  auto t = Parse(next, fileName, &error);
  if (!t) return;  // checked before it went on the stack
  root_ = next;
  tpl_ = t;
  bands_ = rpt::DesignBands(root_);
  band_ = std::clamp(band, -1, int(bands_.size()) - 1);
  const rpt::Band* b = band_ >= 0 ? rpt::BandAt(*tpl_, bands_[band_].path) : nullptr;
  item_ = b ? std::clamp(item, -1, int(b->items.size()) - 1) : -1;
  canvas->relayout();
  refreshPanel();
  refreshFields();
}

void TfrmReportDesigner::refreshPanel() {
  refreshing_ = true;
  const QList<QWidget*> itemWidgets = {cbFasciaElemento, edTesto,   cbCampo,        cbFunzione,  edFormato, cbCarattere, spDimensione,
                                       chGrassetto, chCorsivo,    chSottolineato, cbAllineamento, spX, spY, spW, spH};
  for (QWidget* w : itemWidgets) {
    w->blockSignals(true);
    w->setEnabled(false);
  }
  const rpt::Band* b = band_ >= 0 ? rpt::BandAt(*tpl_, bands_[band_].path) : nullptr;
  const rpt::Item* it = b && item_ >= 0 && item_ < b->items.size() ? &b->items[item_] : nullptr;
  edTesto->clear();
  cbCampo->setEditText({});
  edFormato->clear();
  if (!it) {
    lbElemento->setText(b ? "Nessun elemento scelto: un clic su un elemento lo sceglie." : "Nessun elemento scelto.");
  } else {
    const QJsonObject json = itemJson(band_, item_);
    static const QHash<QString, QString> kinds = {{"text", "Testo"},    {"field", "Campo"}, {"calc", "Totale"},
                                                  {"line", "Linea"},    {"rect", "Riquadro"}, {"image", "Immagine"}};
    lbElemento->setText(kinds.value(json.value("type").toString()) + " in " + bands_[band_].caption);
    cbFasciaElemento->clear();
    for (const rpt::DesignBand& db : bands_) cbFasciaElemento->addItem(db.caption);
    cbFasciaElemento->setCurrentIndex(band_);
    cbFasciaElemento->setEnabled(true);
    const bool text = it->kind == rpt::ItemKind::Text || it->kind == rpt::ItemKind::Field ||
                      it->kind == rpt::ItemKind::Calc;
    edTesto->setEnabled(it->kind == rpt::ItemKind::Text);
    if (it->kind == rpt::ItemKind::Text) edTesto->setText(json.value("text").toString());
    const bool field = it->kind == rpt::ItemKind::Field || it->kind == rpt::ItemKind::Calc ||
                       (it->kind == rpt::ItemKind::Image && json.contains("field"));
    cbCampo->setEnabled(field);
    if (field) cbCampo->setEditText(json.value("field").toString());
    cbFunzione->setEnabled(it->kind == rpt::ItemKind::Calc);
    cbFunzione->setCurrentIndex(std::max(0, cbFunzione->findData(json.value("function").toString("sum"))));
    edFormato->setEnabled(it->kind == rpt::ItemKind::Field || it->kind == rpt::ItemKind::Calc);
    edFormato->setText(json.value("format").toString());
    for (QWidget* w : QList<QWidget*>{cbCarattere, spDimensione, chGrassetto, chCorsivo, chSottolineato, cbAllineamento})
      w->setEnabled(text);
    if (text) {
      cbCarattere->setCurrentFont(QFont(it->font.family()));
      spDimensione->setValue(std::round(it->font.pixelSize() * 72.0 / rpt::kUnitsPerInch * 2) / 2);
      chGrassetto->setChecked(it->font.bold());
      chCorsivo->setChecked(it->font.italic());
      chSottolineato->setChecked(it->font.underline());
      const QString align = json.value("align").toString("left");
      cbAllineamento->setCurrentIndex(align == "center" ? 1 : align == "right" ? 2 : align == "justify" ? 3 : 0);
    }
    const QRectF box = rpt::ItemBoxMm(*it, bandWidthMm(band_));
    const std::pair<QDoubleSpinBox*, double> places[] = {
        {spX, box.x()}, {spY, box.y()}, {spW, box.width()}, {spH, box.height()}};
    for (auto [s, v] : places) {
      s->setEnabled(true);
      s->setValue(v);
    }
  }
  for (QWidget* w : itemWidgets) w->blockSignals(false);
  spAltezza->blockSignals(true);
  spAltezza->setEnabled(b != nullptr);
  lbFascia->setText(b ? bands_[band_].caption : "Nessuna fascia scelta: un clic sulla fascia o sul suo nome la sceglie.");
  spAltezza->setValue(b ? rpt::BandHeightMm(*b, bandWidthMm(band_)) : 0);
  spAltezza->blockSignals(false);
  JsonPath section;
  const int group = b ? rpt::GroupOfBand(bands_[band_].path, &section) : -1;
  const QJsonObject g = group >= 0 ? rpt::JsonAt(root_, section + JsonPath{"groups", group}).toObject() : QJsonObject();
  chNuovaPagina->setEnabled(group >= 0);
  chNuovaPagina->setChecked(g.value("newPage").toBool());
  chRipetiIntestazione->setEnabled(group >= 0 && g.contains("header"));
  chRipetiIntestazione->setChecked(g.value("repeat").toBool());
  btElimina->setEnabled(it != nullptr);
  btRimuoviFascia->setEnabled(b != nullptr);
  btRimuoviGruppo->setEnabled(band_ >= 0 && rpt::GroupOfBand(bands_[band_].path, nullptr) >= 0);
  refreshing_ = false;
}

// The fields of the band's pipeline: the lent query's columns, then any the template reads besides.
void TfrmReportDesigner::refreshFields() {
  const rpt::Section* s = tpl_ ? rpt::SectionAt(*tpl_, band_ >= 0 ? bands_[band_].section : JsonPath{}) : nullptr;
  QStringList names;
  if (s && source_)
    for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
      if (it.key().compare(s->pipeline, Qt::CaseInsensitive) == 0 && it.value() && it.value()->Active())
        names << it.value()->fieldNames();
  if (s)
    for (const QString& f : s->fields)
      if (!names.contains(f, Qt::CaseInsensitive)) names << f;
  const QString current = lstCampi->currentItem() ? lstCampi->currentItem()->text() : QString();
  lstCampi->clear();
  lstCampi->addItems(names);
  const auto same = lstCampi->findItems(current, Qt::MatchExactly);
  if (!same.isEmpty()) lstCampi->setCurrentItem(same.first());
  const QString edit = cbCampo->currentText();
  cbCampo->blockSignals(true);
  cbCampo->clear();
  cbCampo->addItems(names);
  cbCampo->setEditText(edit);
  cbCampo->blockSignals(false);
}

void TfrmReportDesigner::setItemKey(const JsonPath& key, const QJsonValue& value, const QString& what) {
  if (refreshing_ || band_ < 0 || item_ < 0) return;
  apply(rpt::JsonWith(root_, itemPath(band_, item_) + key, value), what);
}

// A key of the group whose header or footer is chosen; false is written as no key.
void TfrmReportDesigner::setGroupKey(const char* key, bool on, const QString& what) {
  JsonPath section;
  const int group = band_ >= 0 ? rpt::GroupOfBand(bands_[band_].path, &section) : -1;
  if (refreshing_ || group < 0) return;
  apply(rpt::JsonWith(root_, section + JsonPath{"groups", group, QString(key)},
                      on ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined)),
        what);
}

void TfrmReportDesigner::addField(const QString& field) {
  int b = band_ >= 0 ? band_ : BandIndex(bands_, {"detail"});
  if (b < 0) b = bands_.isEmpty() ? -1 : 0;
  if (b < 0) return ShowMessage("Aggiungere prima una fascia.");
  int index = -1;
  const QJsonObject next = rpt::WithItem(root_, bands_[b].path, rpt::NewFieldItem(field, 0, 0), &index);
  apply(next, "Aggiungi campo", b, index);
}

void TfrmReportDesigner::moveSelected(double dx, double dy) {
  if (item_ < 0) return;
  apply(rpt::JsonWith(root_, itemPath(band_, item_), rpt::MovedItem(itemJson(band_, item_), dx, dy)), "Sposta");
}

void TfrmReportDesigner::resizeSelected(double dw, double dh) {
  if (item_ < 0) return;
  const rpt::Band* b = rpt::BandAt(*tpl_, bands_[band_].path);
  const QRectF box = rpt::ItemBoxMm(b->items[item_], bandWidthMm(band_));
  apply(rpt::JsonWith(root_, itemPath(band_, item_), rpt::ResizedItem(itemJson(band_, item_), box, dw, dh)),
        "Ridimensiona");
}

void TfrmReportDesigner::deleteSelected() {
  if (item_ < 0) return;
  apply(rpt::WithoutItem(root_, bands_[band_].path, item_), "Elimina elemento", band_, -1);
}

void TfrmReportDesigner::addBand(const QString& key) {
  const QJsonObject next = rpt::WithBand(root_, key, 10);
  apply(next, "Aggiungi fascia", BandIndex(rpt::DesignBands(next), {key}), -1);
}

void TfrmReportDesigner::removeBand() {
  if (band_ < 0) return ShowMessage("Scegliere la fascia da rimuovere.");
  apply(rpt::WithoutBand(root_, bands_[band_].path), "Rimuovi fascia", -1, -1);
}

void TfrmReportDesigner::addGroup() {
  const JsonPath section = band_ >= 0 ? bands_[band_].section : JsonPath{};
  QString field = lstCampi->currentItem() ? lstCampi->currentItem()->text() : QString();
  if (field.isEmpty() && !InputQuery("Aggiungi gruppo", "Campo su cui raggruppare:", field)) return;
  field = field.trimmed();
  if (field.isEmpty()) return;
  const QJsonObject next = rpt::WithGroup(root_, section, field);
  const int groups = int(rpt::JsonAt(next, section + JsonPath{"groups"}).toArray().size());
  apply(next, "Aggiungi gruppo", BandIndex(rpt::DesignBands(next), section + JsonPath{"groups", groups - 1, "header"}),
        -1);
}

void TfrmReportDesigner::removeGroup() {
  JsonPath section;
  const int g = band_ >= 0 ? rpt::GroupOfBand(bands_[band_].path, &section) : -1;
  if (g < 0) return ShowMessage("Scegliere l'intestazione o il piè del gruppo da rimuovere.");
  apply(rpt::WithoutGroup(root_, section, g), "Rimuovi gruppo", -1, -1);
}

void TfrmReportDesigner::setZoom(const QString& text) {
  if (text == kPageWidth) {
    if (!tpl_) return;
    QSizeF mm = tpl_->pageSize.size(QPageSize::Millimeter);
    if (tpl_->orientation == QPageLayout::Landscape) mm.transpose();
    // Room for the scroll bar a long template shows.
    const double room = scrollPage->width() - 2 * scrollPage->frameWidth() -
                        scrollPage->verticalScrollBar()->sizeHint().width() - 2 * kPad;
    canvas->setPxPerMm(std::max(1.5, room / mm.width()));
    return;
  }
  QString t = text;
  const double pct = t.remove('%').trimmed().toDouble();
  if (pct > 0) canvas->setPxPerMm(pct / 100 * 96 / 25.4);
}

// The page's width follows the room the page has, as the window or the splitter changes it.
bool TfrmReportDesigner::eventFilter(QObject* o, QEvent* e) {
  if (o == scrollPage && e->type() == QEvent::Resize && cbZoom->currentText() == kPageWidth) setZoom(kPageWidth);
  return QDialog::eventFilter(o, e);
}

void TfrmReportDesigner::btSalvaClick() { save(); }

bool TfrmReportDesigner::save() {
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(rpt::TemplateText(root_)) < 0 || !f.commit()) {
    ShowMessage("Impossibile salvare il modello di stampa: " + fileName);
    return false;
  }
  undo_->setClean();
  return true;
}

void TfrmReportDesigner::btAnteprimaClick() {
  Report r;
  if (source_)
    for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
      if (it.value() && it.value()->Active()) r.SetPipeline(it.key(), it.value());
  r.SetSampleMissingPipelines(true);
  if (!r.LoadTemplateText(QString::fromUtf8(rpt::TemplateText(root_)), fileName)) return;
  // Not modal: the page stays at hand beside the preview.
  ReportPreview* dlg = r.CreatePreview(this);
  if (!dlg) return;
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
}

bool TfrmReportDesigner::confirmClose() {
  if (!isModified()) return true;
  switch (MessageDlg("Il modello è stato modificato. Salvare le modifiche?", MsgType::Confirmation, mbYesNoCancel)) {
    case mbYes: return save();
    case mbNo: return true;
    default: return false;
  }
}

// Also reached by the window's close button and Esc.
void TfrmReportDesigner::reject() {
  if (confirmClose()) QDialog::reject();
}

// ------------------------------------------------------------------ component

int ReportDesigner::ShowModal(QWidget* parent) {
  if (!report) return QDialog::Rejected;
  const QString file = ResolveReportPath(report->TemplateFile());
  // A template that does not parse cannot be laid out: its text is mended instead.
  std::unique_ptr<QDialog> dlg;
  if (report->IsLoaded() || !QFile::exists(file)) dlg = std::make_unique<TfrmReportDesigner>(file, report, parent);
  else dlg = std::make_unique<TfrmReportEditor>(file, report, parent);
  dlg->setWindowTitle(Caption + " - " + QFileInfo(file).fileName());
  std::unique_ptr<QSettings> ini;
  if (!iniFile.isEmpty()) {
    ini = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    const QSize size = ini->value("Designer/Size").toSize();
    if (size.isValid()) {
      dlg->resize(size);
      // The size the user left it at, not the width its rows would ask (still kept on the screen).
      dlg->setProperty("plat_screenFitted", true);
    }
  }
  const QScreen* screen = parent ? parent->screen() : dlg->screen();
  if (screen) {
    QRect r(QPoint(), dlg->size());
    r.moveCenter(screen->availableGeometry().center());
    dlg->move(r.topLeft());
  }
  form_ = dlg.get();
  const int result = dlg->exec();
  form_ = nullptr;
  if (ini) {
    ini->setValue("Designer/Size", dlg->size());
    ini->sync();
  }
  return result;
}

}  // namespace plat

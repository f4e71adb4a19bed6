/*
 * Keeps the template being edited in three matching forms: the JSON, its parsed template and the
 * list of its bands. An edit arrives as a whole new JSON root in apply(), which parses it,
 * compares its faults with those already there and pushes a command on the undo stack. The command
 * calls setRoot(), which replaces all three forms, clamps the selection and refreshes the page and
 * the panel. A mouse drag goes through showDragged() instead, which skips the stack and the fault
 * check. The lent queries opened at the start are closed again by the destructor.
 */
#include "ReportDesigner.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <algorithm>

#include "DbConnection.h"
#include "DbQuery.h"
#include "Messages.h"
#include "Report.h"
#include "ReportEngine.h"

namespace plat {

using rpt::JsonPath;

namespace {

// One undo step, holding the whole template before and after rather than a difference. Qt's JSON
// objects share their data implicitly, so keeping them costs little. The selection is kept with
// each side, since an index valid in one template may mean another item in the other.
class EditCommand : public QUndoCommand {
 public:
  EditCommand(TfrmReportDesigner* d, QJsonObject before, QJsonObject after, int bandBefore, int itemBefore,
              int bandAfter, int itemAfter, const QString& text)
      : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)),
        bandBefore_(bandBefore), itemBefore_(itemBefore), bandAfter_(bandAfter), itemAfter_(itemAfter) {}
  // QUndoStack::push() calls redo() at once, so this is also what first puts an edit into the
  // window.
  void redo() override { d_->setRoot(after_, bandAfter_, itemAfter_); }
  void undo() override { d_->setRoot(before_, bandBefore_, itemBefore_); }

 private:
  TfrmReportDesigner* d_;
  QJsonObject before_, after_;
  int bandBefore_, itemBefore_, bandAfter_, itemAfter_;
};

}  // namespace

TfrmReportDesigner::TfrmReportDesigner(const QString& file, const Report* pipelinesFrom, QWidget* parent)
    : QDialog(parent), fileName(ResolveReportPath(file)), source_(pipelinesFrom) {
  setObjectName("frmReportDesigner");
  setWindowTitle("ReportBuilder - " + QFileInfo(fileName).fileName());
  undo_ = new QUndoStack(this);
  // Creates the widgets used below, so it must come before the event filter and the connections.
  buildWindow();
  scrollPage->installEventFilter(this);

  connect(btSalva, &QPushButton::clicked, this, &TfrmReportDesigner::btSalvaClick);
  connect(btAnteprima, &QPushButton::clicked, this, &TfrmReportDesigner::btAnteprimaClick);
  connect(btAnnulla, &QPushButton::clicked, undo_, &QUndoStack::undo);
  connect(btRipeti, &QPushButton::clicked, undo_, &QUndoStack::redo);
  connect(undo_, &QUndoStack::canUndoChanged, btAnnulla, &QWidget::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, btRipeti, &QWidget::setEnabled);
  connect(btNuovoTesto, &QPushButton::clicked, this,
          [this] { addItem(rpt::NewTextItem("Testo", 0, 0), "Nuovo testo"); });
  connect(btElimina, &QPushButton::clicked, this, &TfrmReportDesigner::deleteSelected);
  connect(btAggiungiFascia, &QPushButton::clicked, this, qOverload<>(&TfrmReportDesigner::addBand));
  connect(btRimuoviFascia, &QPushButton::clicked, this, &TfrmReportDesigner::removeBand);
  connect(btAggiungiGruppo, &QPushButton::clicked, this, &TfrmReportDesigner::addGroup);
  connect(btRimuoviGruppo, &QPushButton::clicked, this, &TfrmReportDesigner::removeGroup);
  connect(btChiudi, &QPushButton::clicked, this, &TfrmReportDesigner::reject);
  connect(cbZoom, &QComboBox::currentTextChanged, this, &TfrmReportDesigner::setZoom);
  // The stack signals only changes of these states, and a new stack is already unable to undo or
  // redo, so the first state is set by hand.
  btAnnulla->setEnabled(false);
  btRipeti->setEnabled(false);
  connectPanel();
  connect(undo_, &QUndoStack::cleanChanged, this, &TfrmReportDesigner::markTitle);
  connect(undo_, &QUndoStack::indexChanged, lbStato, &QLabel::clear);

  openLentPipelines();
  const QJsonObject loaded = readTemplate();
  // Set directly and not as a command, so undoing stops at the loaded template. The lent queries
  // are opened before this because pipelineColumns() names columns of active queries only.
  setRoot(loaded, rpt::BandIndex(rpt::DesignBands(loaded), {"detail"}), -1);
  undo_->setClean();
}

// The stack is a child object, deleted by the QObject base after this class's own part is gone;
// blocking its signals keeps them from reaching slots of a half-destroyed window.
TfrmReportDesigner::~TfrmReportDesigner() {
  // The stack's commands reach back into this window as they go.
  undo_->blockSignals(true);
  // Each query has its own try, so one that fails to close does not keep the rest open, and no
  // DbError leaves the destructor.
  for (DbQuery* q : opened_) {
    try {
      q->Close();
    } catch (const DbError&) {
    }
  }
}

// Opened from the main window the report's queries are closed: opened here
// with the parameters they hold, they give the field list every column and
// the preview its rows. A query that cannot open leaves its pipeline to the
// template's own fields and a row of names.
void TfrmReportDesigner::openLentPipelines() {
  if (!source_) return;
  for (DbQuery* q : source_->Pipelines()) {
    // Queries already active are passed over and never enter opened_, so they stay open when the
    // designer goes.
    if (!q || q->Active() || q->SQL().trimmed().isEmpty() || opened_.contains(q)) continue;
    try {
      q->Open();
      opened_ << q;
    } catch (const DbError&) {
    }
  }
}

QStringList TfrmReportDesigner::pipelineColumns(const QString& pipeline) const {
  if (!source_) return {};
  // Walks the map instead of looking the name up, because the match ignores case. A match that is
  // null or closed does not end the search.
  for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
    if (it.key().compare(pipeline, Qt::CaseInsensitive) == 0 && it.value() && it.value()->Active())
      return it.value()->fieldNames();
  return {};
}

// Shown while dragging, allowed all the same: an item may well lie on a box.
void TfrmReportDesigner::showOverlap(int band, int item) {
  // Remembered so that the status text is cleared once when an overlap ends. With no overlap
  // before or now, another message such as "Salvato" is left standing.
  const bool wasShown = !overlapping_.isEmpty();
  overlapping_.clear();
  const rpt::Band* b = parsedBand(band);
  if (b && item >= 0 && item < int(b->items.size())) {
    // Lines and boxes are drawn to lie under the texts: only texts and pictures count.
    auto counts = [&](int k) {
      return b->items[k].kind != rpt::ItemKind::Line && b->items[k].kind != rpt::ItemKind::Rect;
    };
    QList<QRectF> boxes;
    // Items that do not count get an empty box instead of being left out, so a position in this
    // list is still the item's index in the band.
    for (int k = 0; k < b->items.size(); ++k) boxes << (counts(k) && counts(item) ? itemBoxMm(band, k) : QRectF());
    overlapping_ = rpt::OverlapsOf(boxes, item);
  }
  QStringList names;
  for (int k : overlapping_) {
    const QString shown = rpt::DesignText(itemJson(band, k));
    names << (shown.isEmpty() ? rpt::ItemKindName(itemJson(band, k)) : shown);
  }
  // Added only after the names are collected, so the dragged item is marked on the page but not
  // listed as overlapping itself.
  if (!overlapping_.isEmpty()) overlapping_ << item;
  if (wasShown || !names.isEmpty()) lbStato->setText(names.isEmpty() ? QString() : "Sovrapposto a: " + names.join(", "));
  canvas->update();
}

// Unsaved changes: the title ends with an asterisk.
void TfrmReportDesigner::markTitle() {
  QString title = windowTitle();
  // The old asterisk goes first, so repeated calls never pile them up.
  if (title.endsWith('*')) title.chop(1);
  setWindowTitle(isModified() ? title + "*" : title);
}

bool TfrmReportDesigner::isModified() const { return !undo_->isClean(); }

double TfrmReportDesigner::bandWidthMm(int band) const {
  if (!tpl_) return 0;
  return rpt::BandWidthMm(*tpl_, band >= 0 && band < bands_.size() ? bands_[band].indent : 0);
}

// The pointer leads into *tpl_, which setRoot() and showDragged() replace: do not keep it across
// an edit.
const rpt::Band* TfrmReportDesigner::parsedBand(int band) const {
  return tpl_ && band >= 0 && band < bands_.size() ? rpt::BandAt(*tpl_, bands_[band].path) : nullptr;
}

const rpt::Item* TfrmReportDesigner::parsedItem(int band, int item) const {
  const rpt::Band* b = parsedBand(band);
  return b && item >= 0 && item < int(b->items.size()) ? &b->items[item] : nullptr;
}

QRectF TfrmReportDesigner::itemBoxMm(int band, int item) const {
  const rpt::Item* it = parsedItem(band, item);
  return it ? rpt::ItemBoxMm(*it, bandWidthMm(band)) : QRectF();
}

// Only the band is checked here. Item 2 of the detail band gives the path detail, items, 2.
JsonPath TfrmReportDesigner::itemPath(int band, int item) const {
  if (band < 0 || band >= bands_.size()) return {};
  return bands_[band].path + JsonPath{"items", item};
}

QJsonObject TfrmReportDesigner::itemJson(int band, int item) const {
  if (band < 0 || band >= bands_.size() || item < 0) return {};
  return rpt::JsonAt(root_, itemPath(band, item)).toObject();
}

// Choosing what is already chosen does nothing. The field list is refreshed only when the band
// changes.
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
  // An unchanged template counts as success but leaves no undo step. Since showDragged()
  // overwrites root_, a drag becomes a step only if the template from before it is put back first.
  if (next == root_) return true;
  QString error;
  const auto parsedNext = rpt::ParseDesign(next, fileName, &error);
  if (parsedNext) {
    // Only what the change brings is refused: a fault the file came with stays editable.
    auto columns = [this](const QString& pipe) { return pipelineColumns(pipe); };
    auto faults = [&](const QJsonObject& root, const rpt::Template& t) {
      return rpt::PlacementFaults(root, t) + rpt::UnknownFields(t, columns);
    };
    error = rpt::NewFault(tpl_ ? faults(root_, *tpl_) : QStringList(), faults(next, *parsedNext));
    if (!error.isEmpty()) error += ".";
  }
  if (!error.isEmpty()) {
    ShowMessage("Modifica non possibile: " + error);
    refreshPanel();
    return false;
  }
  // The "before" values are read from the members while building the command; push() then changes
  // them through setRoot(). The stack owns the command.
  undo_->push(new EditCommand(this, root_, next, band_, item_, band, item, what));
  return true;
}

// Neither bands_ nor the selection is rebuilt, so the template passed in must have the same bands
// and items as the current one. One that does not parse changes nothing.
bool TfrmReportDesigner::showDragged(const QJsonObject& next) {
  auto t = rpt::ParseDesign(next, fileName, nullptr);
  if (!t) return false;
  root_ = next;
  tpl_ = t;
  canvas->relayout();
  refreshPanel();
  return true;
}

void TfrmReportDesigner::setRoot(const QJsonObject& next, int band, int item) {
  auto t = rpt::ParseDesign(next, fileName, nullptr);
  if (!t) return;  // checked before it went on the stack
  root_ = next;
  tpl_ = t;
  // Must follow tpl_ and precede parsedBand(), which reads both.
  bands_ = rpt::DesignBands(root_);
  // With 3 bands a request for band 5 gives 2; with none the upper limit is -1, so nothing is
  // chosen. The item is clamped likewise against the new band.
  band_ = std::clamp(band, -1, int(bands_.size()) - 1);
  const rpt::Band* b = parsedBand(band_);
  item_ = b ? std::clamp(item, -1, int(b->items.size()) - 1) : -1;
  canvas->relayout();
  refreshPanel();
  refreshFields();
}

// The scroll bar's width is taken off even while it is hidden, so its appearing does not change
// the fit. A 1000 px area with a 1 px frame, a 16 px bar and 20 px of padding leaves 1000 - 2 - 16
// - 40 = 942 px for the page.
void TfrmReportDesigner::setZoom(const QString& text) {
  if (text == kPageWidth) {
    if (!tpl_) return;
    // Room for the scroll bar a long template shows.
    const double room = scrollPage->width() - 2 * scrollPage->frameWidth() -
                        scrollPage->verticalScrollBar()->sizeHint().width() - 2 * DesignCanvas::kPad;
    canvas->setPxPerMm(rpt::FitPxPerMm(room, rpt::PageSizeMm(*tpl_).width()));
    return;
  }
  const double scale = rpt::ZoomPxPerMm(text);
  if (scale > 0) canvas->setPxPerMm(scale);
}

// The page's width follows the room the page has, as the window or the splitter changes it.
bool TfrmReportDesigner::eventFilter(QObject* o, QEvent* e) {
  // Only watches the resize; the event still goes on to the scroll area unless the base class
  // stops it.
  if (o == scrollPage && e->type() == QEvent::Resize && cbZoom->currentText() == kPageWidth) setZoom(kPageWidth);
  return QDialog::eventFilter(o, e);
}

}  // namespace plat

// The panel beside the page: the chosen item's and band's properties, and the
// fields of the band's pipeline.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "DbQuery.h"
#include "Report.h"
#include "ReportDesigner.h"
#include "ReportEngine.h"

namespace plat {

using rpt::JsonPath;

// Combo boxes and check boxes report through activated and clicked, which Qt emits for user
// actions only. The spin boxes' valueChanged and currentFontChanged also fire when code sets a
// value, so a handler on them needs the refreshing_ test, made here, in setItemKey or in setBox.
void TfrmReportDesigner::connectPanel() {
  connect(cbFasciaElemento, &QComboBox::activated, this, &TfrmReportDesigner::moveToBand);
  connect(edTesto, &QLineEdit::editingFinished, this, [this] { setItemKey({"text"}, edTesto->text(), "Testo"); });
  // Shared by picking from the list and by typing. A blank name is ignored, so emptying the box
  // leaves the item's field as it was.
  auto setField = [this] {
    if (!cbCampo->currentText().trimmed().isEmpty())
      setItemKey({"field"}, cbCampo->currentText().trimmed(), "Campo");
  };
  connect(cbCampo, &QComboBox::activated, this, setField);
  connect(cbCampo->lineEdit(), &QLineEdit::editingFinished, this, setField);
  // The key written is the entry's data, not its visible text; refreshPanel finds the entry again
  // by the same data.
  connect(cbFunzione, &QComboBox::activated, this,
          [this] { setItemKey({"function"}, cbFunzione->currentData().toString(), "Funzione"); });
  // An emptied format is passed as Undefined, not as an empty string, so that the item carries no
  // format key.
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
  // The list position is turned into the key by AlignKey and back by AlignIndex in refreshPanel,
  // so the order of the entries must agree with both.
  connect(cbAllineamento, &QComboBox::activated, this,
          [this](int i) { setItemKey({"align"}, rpt::AlignKey(i), "Allineamento"); });
  const std::pair<QDoubleSpinBox*, rpt::BoxSide> sides[] = {
      {spX, rpt::BoxSide::X}, {spY, rpt::BoxSide::Y}, {spW, rpt::BoxSide::W}, {spH, rpt::BoxSide::H}};
  // Each lambda copies its side, because the array is gone once this function returns.
  for (auto [spin, side] : sides)
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, side](double v) { setBox(side, v); });
  connect(spAltezza, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (refreshing_ || band_ < 0) return;
    apply(rpt::JsonWith(root_, bands_[band_].path + JsonPath{"height"}, v), "Altezza della fascia");
  });
  connect(chNuovaPagina, &QCheckBox::clicked, this, [this](bool on) { setGroupKey("newPage", on, "Nuova pagina"); });
  connect(chRipetiIntestazione, &QCheckBox::clicked, this,
          [this](bool on) { setGroupKey("repeat", on, "Intestazione ripetuta"); });
  connect(btAggiungiCampo, &QPushButton::clicked, this, [this] {
    // A column the template does not read yet, of a query not open here, is named by hand.
    const QString field = chosenField("Aggiungi campo", "Nome del campo:");
    if (!field.isEmpty()) addField(field);
  });
  connect(lstCampi, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { addField(it->text()); });
}

// Blocks and disables the item's editors, then enables and fills those that suit the chosen item.
// The setters return at once while refreshing_ is true; without that, filling the panel could
// write back into the template. An early return added in between would leave refreshing_ set and
// the editors mute.
void TfrmReportDesigner::refreshPanel() {
  refreshing_ = true;
  const QList<QWidget*> itemWidgets = {cbFasciaElemento, edTesto,   cbCampo,        cbFunzione,  edFormato, cbCarattere, spDimensione,
                                       chGrassetto, chCorsivo,    chSottolineato, cbAllineamento, spX, spY, spW, spH};
  for (QWidget* w : itemWidgets) {
    w->blockSignals(true);
    w->setEnabled(false);
  }
  // Below, a non-null b or it is taken as proof that band_ is a valid index into bands_.
  const rpt::Band* b = parsedBand(band_);
  const rpt::Item* it = parsedItem(band_, item_);
  edTesto->clear();
  cbCampo->setEditText({});
  edFormato->clear();
  if (!it) {
    lbElemento->setText(b ? "Nessun elemento scelto: un clic su un elemento lo sceglie." : "Nessun elemento scelto.");
  } else {
    const QJsonObject json = itemJson(band_, item_);
    const rpt::ItemEditors editors = rpt::EditorsOf(it->kind, json);
    lbElemento->setText(rpt::ItemKindName(json) + " in " + bands_[band_].caption);
    // Rebuilt each time in the order of bands_, since moveToBand takes the chosen position as an
    // index into bands_.
    cbFasciaElemento->clear();
    for (const rpt::DesignBand& db : bands_) cbFasciaElemento->addItem(db.caption);
    cbFasciaElemento->setCurrentIndex(band_);
    cbFasciaElemento->setEnabled(true);
    edTesto->setEnabled(editors.text);
    if (editors.text) edTesto->setText(json.value("text").toString());
    cbCampo->setEnabled(editors.field);
    if (editors.field) cbCampo->setEditText(json.value("field").toString());
    cbFunzione->setEnabled(editors.function);
    // A missing function is shown as "sum". A value not in the list makes findData return -1,
    // which max turns into entry 0; only the display changes, not the template.
    cbFunzione->setCurrentIndex(std::max(0, cbFunzione->findData(json.value("function").toString("sum"))));
    edFormato->setEnabled(editors.format);
    edFormato->setText(json.value("format").toString());
    for (QWidget* w : QList<QWidget*>{cbCarattere, spDimensione, chGrassetto, chCorsivo, chSottolineato, cbAllineamento})
      w->setEnabled(editors.font);
    if (editors.font) {
      // Taken from the parsed item's font rather than from its JSON, so there is a family and a
      // size to show even where the JSON names none. The parsed font is sized in pixels, the spin
      // box in points.
      cbCarattere->setCurrentFont(QFont(it->font.family()));
      spDimensione->setValue(rpt::PointSizeOf(it->font.pixelSize()));
      chGrassetto->setChecked(it->font.bold());
      chCorsivo->setChecked(it->font.italic());
      chSottolineato->setChecked(it->font.underline());
      cbAllineamento->setCurrentIndex(rpt::AlignIndex(json.value("align").toString("left")));
    }
    const QRectF box = itemBoxMm(band_, item_);
    const std::pair<QDoubleSpinBox*, double> places[] = {
        {spX, box.x()}, {spY, box.y()}, {spW, box.width()}, {spH, box.height()}};
    for (auto [s, v] : places) {
      s->setEnabled(true);
      s->setValue(v);
    }
  }
  for (QWidget* w : itemWidgets) w->blockSignals(false);
  // The height belongs to the band, not the item, so this box is kept out of itemWidgets and stays
  // usable when a band is chosen without an item.
  spAltezza->blockSignals(true);
  spAltezza->setEnabled(b != nullptr);
  lbFascia->setText(b ? bands_[band_].caption : "Nessuna fascia scelta: un clic sulla fascia o sul suo nome la sceglie.");
  spAltezza->setValue(b ? rpt::BandHeightMm(*b, bandWidthMm(band_)) : 0);
  spAltezza->blockSignals(false);
  JsonPath section;
  // GroupOfBand gives the group's index, negative for a band outside any group, and fills section
  // with the path of the section holding it. Index 1 thus leads to section, "groups", 1. Otherwise
  // g stays empty and both boxes show unchecked.
  const int group = b ? rpt::GroupOfBand(bands_[band_].path, &section) : -1;
  const QJsonObject g = group >= 0 ? rpt::JsonAt(root_, section + JsonPath{"groups", group}).toObject() : QJsonObject();
  chNuovaPagina->setEnabled(group >= 0);
  chNuovaPagina->setChecked(g.value("newPage").toBool());
  // Repeating makes sense only for a group that has a header, so the box needs that key as well as
  // a group.
  chRipetiIntestazione->setEnabled(group >= 0 && g.contains("header"));
  chRipetiIntestazione->setChecked(g.value("repeat").toBool());
  btElimina->setEnabled(it != nullptr);
  btRimuoviFascia->setEnabled(b != nullptr);
  btRimuoviGruppo->setEnabled(band_ >= 0 && rpt::GroupOfBand(bands_[band_].path, nullptr) >= 0);
  refreshing_ = false;
}

// The fields of the band's pipeline: the lent query's columns, then any the template reads besides.
void TfrmReportDesigner::refreshFields() {
  // With no template or no such section s is null, and both lists end up empty.
  const rpt::Section* s = tpl_ ? rpt::SectionAt(*tpl_, band_ >= 0 ? bands_[band_].section : JsonPath{}) : nullptr;
  QStringList names;
  if (s && source_)
    for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
      if (it.key().compare(s->pipeline, Qt::CaseInsensitive) == 0 && it.value() && it.value()->Active())
        names << it.value()->fieldNames();
  // Names are compared without case: if the query gives "NOME" and the template reads "nome", only
  // "NOME" is listed.
  if (s)
    for (const QString& f : s->fields)
      if (!names.contains(f, Qt::CaseInsensitive)) names << f;
  // Clearing the list deletes its items, so the selection is remembered as text and looked up
  // again afterwards.
  const QString current = lstCampi->currentItem() ? lstCampi->currentItem()->text() : QString();
  lstCampi->clear();
  lstCampi->addItems(names);
  const auto same = lstCampi->findItems(current, Qt::MatchExactly);
  if (!same.isEmpty()) lstCampi->setCurrentItem(same.first());
  // Clearing and refilling the combo box changes its edit text, so what stood there is saved first
  // and put back last, even when it is not among the names.
  const QString edit = cbCampo->currentText();
  cbCampo->blockSignals(true);
  cbCampo->clear();
  cbCampo->addItems(names);
  cbCampo->setEditText(edit);
  cbCampo->blockSignals(false);
}

// The common way for a single property of the chosen item: JsonWith makes a new root with the
// value at the item's path plus key, and apply receives that root with what as its caption.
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

// Changing one side may touch more than one key, so ItemWithBox builds the whole item from its
// JSON and present box in millimetres, and the item is replaced in one step.
void TfrmReportDesigner::setBox(rpt::BoxSide side, double value) {
  if (refreshing_ || item_ < 0) return;
  const QJsonObject next = rpt::ItemWithBox(itemJson(band_, item_), itemBoxMm(band_, item_), side, value);
  const bool move = side == rpt::BoxSide::X || side == rpt::BoxSide::Y;
  apply(rpt::JsonWith(root_, itemPath(band_, item_), next), move ? "Sposta" : "Ridimensiona");
}

// Chosen from the list, the item goes to another band, keeping its place in it.
void TfrmReportDesigner::moveToBand(int to) {
  // Choosing the band the item is already in changes nothing.
  if (refreshing_ || item_ < 0 || to == band_ || to < 0 || to >= bands_.size()) return;
  int index = -1;
  // WithItemMoved reports the item's position in the new band through index, which apply is given
  // together with the band.
  const QJsonObject next = rpt::WithItemMoved(root_, bands_[band_].path, item_, bands_[to].path, &index);
  // If apply refuses, the item is still in band_ and the list must say so again. setCurrentIndex
  // does not emit activated, so this does not call moveToBand a second time.
  if (!apply(next, "Sposta in un'altra fascia", to, index)) cbFasciaElemento->setCurrentIndex(band_);
}

}  // namespace plat

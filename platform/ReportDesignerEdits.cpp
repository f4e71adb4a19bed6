// The designer's edits of items, bands and groups, each one undoable step.
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "Messages.h"
#include "ReportDesigner.h"
#include "ReportEngine.h"

namespace plat {

using rpt::JsonPath;

// The new item may go to another band than the chosen one: NewItemBand() decides, and a negative
// answer means there is none to take it. WithItem() reports the new item's index, so apply() can
// leave it selected.
void TfrmReportDesigner::addItem(const QJsonObject& item, const QString& what) {
  const int b = rpt::NewItemBand(bands_, band_);
  if (b < 0) return ShowMessage("Aggiungere prima una fascia.");
  int index = -1;
  const QJsonObject next = rpt::WithItem(root_, bands_[b].path, item, &index);
  apply(next, what, b, index);
}

void TfrmReportDesigner::addField(const QString& field) { addItem(rpt::NewFieldItem(field, 0, 0), "Aggiungi campo"); }

// Builds a changed copy of the template; root_ itself changes only when apply() accepts it.
void TfrmReportDesigner::moveSelected(double dx, double dy) {
  if (item_ < 0) return;
  apply(rpt::JsonWith(root_, itemPath(band_, item_), rpt::MovedItem(itemJson(band_, item_), dx, dy)), "Sposta");
}

void TfrmReportDesigner::resizeSelected(double dw, double dh) {
  if (item_ < 0) return;
  // Takes the laid-out box besides the JSON, so the change starts from the size the item has on
  // the page.
  const QJsonObject resized = rpt::ResizedItem(itemJson(band_, item_), itemBoxMm(band_, item_), dw, dh);
  apply(rpt::JsonWith(root_, itemPath(band_, item_), resized), "Ridimensiona");
}

void TfrmReportDesigner::deleteSelected() {
  if (item_ < 0) return;
  // Leaves no item chosen: after deleting item 1 of 3, index 1 would mean the former item 2.
  apply(rpt::WithoutItem(root_, bands_[band_].path, item_), "Elimina elemento", band_, -1);
}

// The report's bands the template lacks, offered under the button.
void TfrmReportDesigner::addBand() {
  const QStringList missing = rpt::MissingBands(root_);
  if (missing.isEmpty()) return ShowMessage("Il modello ha già tutte le fasce.");
  QMenu menu(this);
  for (const QString& key : missing) menu.addAction(rpt::BandCaption(key))->setData(key);
  // The menu shows captions, while each action carries its band's key as data. Dismissing the menu
  // returns null and adds nothing.
  if (QAction* a = menu.exec(btAggiungiFascia->mapToGlobal(QPoint(0, btAggiungiFascia->height()))))
    addBand(a->data().toString());
}

void TfrmReportDesigner::addBand(const QString& key) {
  const QJsonObject next = rpt::WithBand(root_, key, 10);
  // The index is looked up in the new template, because bands_ still describes the old one and the
  // added band may shift the others.
  apply(next, "Aggiungi fascia", rpt::BandIndex(rpt::DesignBands(next), {key}), -1);
}

void TfrmReportDesigner::removeBand() {
  if (band_ < 0) return ShowMessage("Scegliere la fascia da rimuovere.");
  apply(rpt::WithoutBand(root_, bands_[band_].path), "Rimuovi fascia", -1, -1);
}

void TfrmReportDesigner::addGroup() {
  // The group goes into the chosen band's section, or under the template's root when no band is
  // chosen.
  const JsonPath section = band_ >= 0 ? bands_[band_].section : JsonPath{};
  const QString field = chosenField("Aggiungi gruppo", "Campo su cui raggruppare:");
  if (field.isEmpty()) return;
  const QJsonObject next = rpt::WithGroup(root_, section, field);
  // The new group is taken to be the last: with 2 groups after the edit, the header at groups, 1
  // becomes the chosen band.
  const int groups = int(rpt::JsonAt(next, section + JsonPath{"groups"}).toArray().size());
  apply(next, "Aggiungi gruppo",
        rpt::BandIndex(rpt::DesignBands(next), section + JsonPath{"groups", groups - 1, "header"}), -1);
}

void TfrmReportDesigner::removeGroup() {
  JsonPath section;
  // A band outside any group gives a negative index too, so it gets the same message as no band at
  // all.
  const int g = band_ >= 0 ? rpt::GroupOfBand(bands_[band_].path, &section) : -1;
  if (g < 0) return ShowMessage("Scegliere l'intestazione o il piè del gruppo da rimuovere.");
  apply(rpt::WithoutGroup(root_, section, g), "Rimuovi gruppo", -1, -1);
}

// The field picked in the list, or else the one named by hand; empty when none.
QString TfrmReportDesigner::chosenField(const QString& caption, const QString& prompt) {
  // The prompt appears only when the list gives no name. A name of blanks alone is trimmed to
  // empty, which the caller treats like a cancelled prompt.
  QString field = lstCampi->currentItem() ? lstCampi->currentItem()->text() : QString();
  if (field.isEmpty() && !InputQuery(caption, prompt, field)) return {};
  return field.trimmed();
}

}  // namespace plat

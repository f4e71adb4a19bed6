/*
 * Handles the executing firm of a treatment: choosing it refills the operators, the sprayers and
 * the picture, and the other methods read or set what is ticked and chosen in those lists. Since
 * scegli empties the lists, stored operators must be ticked after it, not before.
 */
#include "TrattEsecutore.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>

#include "Guard.h"
#include "IdLists.h"
#include "Messages.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TrattamentiLayout.h"
#include "TreatmentData.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

using reg::ItemId;
using reg::ItemName;

TrattEsecutore::TrattEsecutore(Ui::TfrmTrattamentiProgram* ui, QObject* parent) : QObject(parent), ui(ui) {}

int TrattEsecutore::scegli() {
  const int az = ui->cbAzCheEsegueTratt->currentIndex() < 0 ? 0 : ItemId(ui->cbAzCheEsegueTratt->currentText());
  // Emptied before the firm is looked at, so choosing none leaves nothing of the previous one.
  ui->clbOperatori->clear();
  ui->cbAttrezza->clear();
  if (az > 0) {
    // Licences are judged on today's date, not on the date of the treatment.
    for (const QString& o : tdata::VociOperatori(az, QDate::currentDate())) ui->clbOperatori->Add(o);
    // With no operator to tick the group is hidden; it comes back as soon as a firm with operators
    // is chosen.
    if (ui->clbOperatori->count() == 0) {
      ui->gbOperatori->hide();
      const QString azienda = ItemName(ui->cbAzCheEsegueTratt->currentText());
      // An operator whose licence ran out is named: a licence is to renew, not to get.
      const QStringList scaduti = tdata::OperatoriScaduti(az, QDate::currentDate());
      if (scaduti.isEmpty())
        plat::MessageDlg("ATTENZIONE\r\nL'Azienda " + azienda + "\r\n" + "Non ha nessun Operatore " + "\r\n" +
                             "Con Patentino Fitosanitario.",
                         plat::MsgType::Error, plat::mbOK);
      else
        plat::MessageDlg("ATTENZIONE\r\nL'Azienda " + azienda + "\r\n" +
                             "non ha nessun Operatore con Patentino Fitosanitario valido:\r\n" + scaduti.join("\r\n"),
                         plat::MsgType::Error, plat::mbOK);
    } else {
      ui->gbOperatori->show();
    }
    ui->cbAttrezza->addItems(tdata::VociIrroratrici(az));
    ui->cbAttrezza->setCurrentIndex(-1);
  }
  ui->imgAzCT->clear();
  if (az > 0) plat::Guard([&] { loadRecordImg(ui->imgAzCT, "AZIENDA", az); });
  tlayout::RiduciFoto(ui->imgAzCT);
  return az;
}

// Every box is set, not just the listed ones: with "0001,0003" operator 2 loses its tick. An id of
// the stored list that is no longer among the operators is skipped silently.
void TrattEsecutore::spuntaOperatori(const QString& ids) {
  const QSet<int> spuntati = ParseIdList(ids);
  for (int i = 0; i < ui->clbOperatori->count(); ++i)
    ui->clbOperatori->setChecked(i, spuntati.contains(ItemId(ui->clbOperatori->itemText(i))));
}

QList<int> TrattEsecutore::operatori() const { return plat::PlotPicker::Ticked(ui->clbOperatori); }

QString TrattEsecutore::nomiOperatori() const {
  QStringList nomi;
  for (int i = 0; i < ui->clbOperatori->count(); ++i)
    if (ui->clbOperatori->Checked(i)) nomi << ItemName(ui->clbOperatori->itemText(i));
  return nomi.join(",");
}

// No sprayer chosen is told apart from an id, so the caller can store it as absent.
std::optional<int> TrattEsecutore::attrezzatura() const {
  if (ui->cbAttrezza->currentIndex() < 0) return std::nullopt;
  return ItemId(ui->cbAttrezza->currentText());
}

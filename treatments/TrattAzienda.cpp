/*
 * Fills the company, model and crop lists of the treatment window and shows their pictures and BIO
 * and SQNPI marks. Loading a company or model returns its marks without showing them; the caller
 * decides and passes the result to mostraMarchi. The marks start hidden.
 */
#include "TrattAzienda.h"

#include <QComboBox>
#include <QLabel>

#include "Guard.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TrattamentiLayout.h"
#include "ui_TrattamentiProgram.h"

TrattAzienda::TrattAzienda(Ui::TfrmTrattamentiProgram* ui, QObject* parent) : QObject(parent), ui(ui) {
  tlayout::Marchi(ui->lbBioAzi, ui->lbSqnpiAzi);
  ui->lbBioAzi->hide();
  ui->lbSqnpiAzi->hide();
}

void TrattAzienda::elencaAziende() {
  const QStringList aziende = tdata::VociAziende();
  for (QComboBox* cb : {ui->cbAzienda, ui->cbAzCheEsegueTratt}) {
    cb->clear();
    cb->addItems(aziende);
    // Qt selects the first item added to an empty combo, so the choice is cleared to make the user
    // pick one.
    cb->setCurrentIndex(-1);
  }
}

// A planned treatment has no company, so its models take the place of the companies in cbAzienda.
void TrattAzienda::elencaModelli(bool programmato) {
  QComboBox* cb = programmato ? ui->cbAzienda : ui->cbModello;
  cb->clear();
  cb->addItems(tdata::VociModelli());
  cb->setCurrentIndex(-1);
}

bool TrattAzienda::elencaColture(std::optional<int> azienda, int coltura) {
  ui->cbColtura->clear();
  ui->cbColtura->addItems(tdata::VociColture(azienda));
  ui->cbColtura->setCurrentIndex(-1);
  if (coltura > 0) reg::SelectItemById(ui->cbColtura, coltura);
  // No crop asked for (0) also gives false, as nothing is selected then.
  return ui->cbColtura->currentIndex() >= 0;
}

tdata::Marchi TrattAzienda::azienda(int id) {
  const tdata::Marchi m = tdata::MarchiDi("AZIENDA", id);
  plat::Guard([&] { loadRecordImg(ui->imgAzienda, "AZIENDA", id); });
  tlayout::RiduciFoto(ui->imgAzienda);
  return m;
}

tdata::Marchi TrattAzienda::modello(int id) {
  const tdata::Marchi m = tdata::MarchiDi("TIPO_TRATTAMENTO", id);
  // Clears the picture a company chosen earlier may have left.
  ui->imgAzienda->clear();
  return m;
}

void TrattAzienda::mostraMarchi(bool bio, bool sqnpi) {
  ui->lbBioAzi->setVisible(bio);
  ui->lbSqnpiAzi->setVisible(sqnpi);
}

void TrattAzienda::fotoColtura(int coltura) {
  // Clearing first leaves the picture empty when no crop is chosen.
  ui->imgColtura->clear();
  if (coltura > 0) plat::Guard([&] { loadImgNAME(ui->imgColtura, {}, QString::number(coltura), "TC"); });
  tlayout::RiduciFoto(ui->imgColtura);
}

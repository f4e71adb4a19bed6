/*
 * Toggles four panels of the treatment form, each from its own button, whose caption holds the
 * open or closed state. The panels work in two pairs, INFO FITO with GIA INSERITI and CONTROLLI
 * with INFO CONTROLLI: opening one of a pair closes the other and resets its caption. The grid of
 * rows already in the group is read again each time its panel opens, while the product's fields
 * are left to the infoCambiata callback.
 */
#include "TrattPannelli.h"

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "AccountSql.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "TreatmentData.h"
#include "VCLGrid.h"
#include "ui_TrattamentiProgram.h"

namespace {

// The click methods compare button texts with these, so they must match to the character, two
// spaces included. TrattProdotti writes and tests the INFO FITO pair as literals of its own.
const QString kInfoFitoApri = "+  INFO FITO", kInfoFitoChiudi = "-  INFO FITO";
const QString kGiaApri = "+  GIA INSERITI", kGiaChiudi = "-  GIA INSERITI";
const QString kControlliApri = "+  CONTROLLI", kControlliChiudi = "-  CONTROLLI";
const QString kInfoCtrlApri = "+  INFO CONTROLLI", kInfoCtrlChiudi = "-  INFO CONTROLLI";

}  // namespace

TrattPannelli::TrattPannelli(Ui::TfrmTrattamentiProgram* ui, plat::DbQuery* giaInseriti, QObject* parent)
    : QObject(parent), ui(ui), giaInseriti_(giaInseriti) {
  ui->gbGiaInseriti->hide();
  ui->gbControlli->hide();
  ui->gbReport->hide();
  ui->mmR->setStyleSheet("background-color: black;");
  ui->dbgGiaInseriti->setDataSource(giaInseriti_);
  ui->dbgGiaInseriti->setColumns({"DATA", "PRODOTTO", "MODELLO", "PERC_FITO_EROGATA", "QTA_HA", "UM"},
                                 {"Data", "Prodotto", "Modello", "%", "Q.ta", "UM"});
  ui->dbgGiaInseriti->setSortOnTitleClick(false);
  // The grid's own sorting is off; a title click orders the query instead, and only while it is
  // open.
  connect(ui->dbgGiaInseriti, &plat::DbGrid::titleClick, this, [this](plat::DbGridColumn col) {
    if (giaInseriti_->Active()) OrderColumn(*giaInseriti_, col);
  });
  ui->dbgGiaInseriti->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.column.title() == "Prodotto" && cell.hasField("TIPO"))
      cell.fontColor = cell.value("TIPO").toString() == "FERTI" ? QColor(0, 128, 0) : QColor(255, 0, 0);
  });
  // The report follows what is written last.
  connect(ui->mmR, &QTextEdit::textChanged, this, [ui] {
    ui->mmR->moveCursor(QTextCursor::End);
    ui->mmR->ensureCursorVisible();
  });
}

void TrattPannelli::filtraGiaInseriti() {
  const QString key = ui->lbCodRaggruppamento->text();
  // Closed before the key is tested, so that with no group ("" or "...") the rows of the previous
  // one do not stay.
  giaInseriti_->Close();
  if (key.isEmpty() || key == "...") return;
  // programmato is called without a test, so it must be set before a group is shown; infoCambiata
  // may stay empty.
  accsql::Prepare(*giaInseriti_, tdata::GiaInseritiSQL(programmato() ? "TRATTAMENTI_PROG" : "TRATTAMENTI"));
  giaInseriti_->ParamByName("GRUPPO").setAsString(key);
  giaInseriti_->Open();
}

void TrattPannelli::giaInseritiClick() {
  const bool mostra = ui->btGiaInseriti->text() == kGiaApri;
  ui->btGiaInseriti->setText(mostra ? kGiaChiudi : kGiaApri);
  if (mostra) {
    ui->btInfoFito->setText(kInfoFitoApri);
    ui->gbInfoFito->hide();
    filtraGiaInseriti();
  }
  ui->gbGiaInseriti->setVisible(mostra);
}

void TrattPannelli::infoFitoClick() {
  const bool mostra = ui->btInfoFito->text() == kInfoFitoApri;
  ui->btInfoFito->setText(mostra ? kInfoFitoChiudi : kInfoFitoApri);
  if (mostra) {
    ui->btGiaInseriti->setText(kGiaApri);
    ui->gbGiaInseriti->hide();
  }
  // Called last, on closing too, so that the callback finds the captions already changed.
  if (infoCambiata) infoCambiata();
}

void TrattPannelli::controlliClick() {
  const bool mostra = ui->btControlli->text() == kControlliApri;
  ui->btControlli->setText(mostra ? kControlliChiudi : kControlliApri);
  ui->gbControlli->setVisible(mostra);
  ui->gbReport->hide();
  // Needed only on opening: while the checks are open, the report's caption already reads closed.
  if (mostra) ui->btInfoCTRL->setText(kInfoCtrlApri);
}

void TrattPannelli::infoControlliClick() {
  const bool mostra = ui->btInfoCTRL->text() == kInfoCtrlApri;
  ui->btInfoCTRL->setText(mostra ? kInfoCtrlChiudi : kInfoCtrlApri);
  ui->gbReport->setVisible(mostra);
  ui->gbControlli->hide();
  if (mostra) ui->btControlli->setText(kControlliApri);
}

void TrattPannelli::mostraReport() {
  // The click is a toggle, so it is made only when closed; otherwise it would hide an open report.
  if (ui->btInfoCTRL->text() == kInfoCtrlApri) infoControlliClick();
}

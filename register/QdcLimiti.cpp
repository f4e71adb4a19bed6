/*
 * Records, filters and deletes the hazard statements forbidden by municipalities, on a query that
 * belongs to MDBData. The first showing opens that query and the lists behind the combos. cbComune
 * and cbIndPericolo supply the values of a new row, while cbComuneS and cbIP only feed the filter.
 * Each use of MDBData is checked first, so the widget can also be built without it.
 */
#include "QdcLimiti.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Magazzino.h"
#include "Messages.h"
#include "QdcFilter.h"
#include "QdcTabsData.h"
#include "QdcTrattProg.h"
#include "Widgets.h"
#include "ui_QdcLimiti.h"

using plat::DbNavigator;
using plat::DbQuery;

QdcLimiti::QdcLimiti(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcLimiti>()) {
  ui->setupUi(this);
  SQLComuniLC.setObjectName("SQLComuniLC");
  if (MDBData) SQLComuniLC.setConnection(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  SQLComuniLC.setSQL(QdcComuniSQL());
  ui->cbComune->setKeyField("COD_NAZIONALE");
  ui->cbComune->setListField("DENOMINAZIONE");
  ui->cbComune->setListSource(&SQLComuniLC);
  // This combo is keyed by ID, unlike cbComune, whose key is the national code handed to the
  // insertion. The filter therefore has to look the code up through listValue.
  ui->cbComuneS->setKeyField("ID");
  ui->cbComuneS->setListField("DENOMINAZIONE");
  ui->cbComuneS->setListSource(&SQLComuniLC);
  DbQuery* ip = MDBData && MDBData->hasQuery("SQLIndPer") ? &MDBData->Q("SQLIndPer") : nullptr;
  for (plat::DbLookupCombo* cb : {ui->cbIndPericolo, ui->cbIP}) {
    cb->setKeyField("ID");
    cb->setListField("CODICE");
    if (ip) cb->setListSource(ip);
  }
  if (DbQuery* q = limiti()) {
    ui->dbgLimCom->setDataSource(q);
    ui->dbgLimCom->setColumns({"NOME_COMUNE", "SIGLA_PROV", "REGIONE", "SIGLA_IP", "DATA_INS", "DESCRIZIONE_IP",
                               "ACCOUNT_INSERIMENTO"},
                              {"Comune", "Prov.", "Regione", "Codice Ind.Per.", "Data Inserimento", "Descrizione IP",
                               "Chi Ha Inserito"});
    ui->dbgLimCom->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dbgLimCom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbNavLC->setDataSource(q);
    // The navigator only moves and refreshes; rows are added and deleted through Button2 and
    // Button13, which call inserisciLimite and cancellaLimite.
    ui->dbNavLC->setVisibleButtons(
        {DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast, DbNavigator::nbRefresh});
  }
  ui->gbInfoComune->setVisible(false);
  connect(ui->cbComune, &plat::DbLookupCombo::keyValueChanged, this, &QdcLimiti::cbComuneClick);
  connect(ui->cbIndPericolo, &plat::DbLookupCombo::keyValueChanged, this, [this] {
    ui->mDescPericolo->setPlainText(ui->cbIndPericolo->listValue("DESCRIZIONE").toString());
  });
  connect(ui->cbComuneS, &plat::DbLookupCombo::keyValueChanged, this, &QdcLimiti::FiltraLimitiComunali);
  connect(ui->cbIP, &plat::DbLookupCombo::keyValueChanged, this, &QdcLimiti::FiltraLimitiComunali);
  connect(ui->Button2, &QPushButton::clicked, this, &QdcLimiti::Button2Click);
  connect(ui->Button13, &QPushButton::clicked, this, &QdcLimiti::Button13Click);
  connect(ui->imgResetLC, &plat::ImageBox::clicked, this, &QdcLimiti::imgResetLCClick);
  for (QWidget* cb : {static_cast<QWidget*>(ui->cbComune), static_cast<QWidget*>(ui->cbComuneS),
                      static_cast<QWidget*>(ui->cbIndPericolo), static_cast<QWidget*>(ui->cbIP)})
    cb->installEventFilter(this);
  ui->imgResetLC->installEventFilter(this);
  MostraIcona(ui->imgResetLC, StileIcone);
}

QdcLimiti::~QdcLimiti() = default;

// Null when the data module or its query is absent; callers must test the result before using it.
DbQuery* QdcLimiti::limiti() const {
  return MDBData && MDBData->hasQuery("SQLLimComIndPer") ? &MDBData->Q("SQLLimComIndPer") : nullptr;
}

void QdcLimiti::tsLimitiComunaliShow() {
  if (fginiLC || !MDBData) return;
  // Set before the queries open, so a failed opening is not tried again at the next showing.
  fginiLC = true;
  Guard([&] {
    CustomOpenQuery(SQLComuniLC);
    for (const char* name : {"SQLIndPer", "SQLLimComIndPer", "SQLFasiFenologiche", "SQLAvversita"})
      if (MDBData->hasQuery(name)) CustomOpenQuery(MDBData->Q(name));
  });
}

void QdcLimiti::cbComuneClick() {
  const bool scelto = !ui->cbComune->keyValue().isNull();
  ui->gbInfoComune->setVisible(scelto);
  ui->eProvLC->setText(ui->cbComune->listValue("SIGLA_PROV").toString());
  ui->eRegioneLC->setText(ui->cbComune->listValue("REGIONE").toString());
  ui->eCodComLC->setText(ui->cbComune->listValue("COD_NAZIONALE").toString());
}

void QdcLimiti::Button2Click() {
  DbQuery* q = limiti();
  if (!q) return;
  Guard([&] {
    CustomOpenQuery(*q);
    // With nothing chosen, the null keys arrive as an empty municipality code and hazard 0.
    inserisciLimite(*q, ui->cbComune->keyValue().toString(), ui->cbIndPericolo->keyValue().toInt(),
                    ui->cbIndPericolo->currentText());
  });
}

void QdcLimiti::Button13Click() {
  if (DbQuery* q = limiti()) {
    Guard([&] { cancellaLimite(*q); });
  }
}

void QdcLimiti::FiltraLimitiComunali() {
  DbQuery* q = limiti();
  if (!q) return;
  Guard([&] {
    // The old filter comes off first, so when both choices are empty the full list stays on view.
    q->setFiltered(false);
    // A null value means no municipality was chosen; otherwise the filter gets the national code,
    // not the combo's own ID key.
    const QVariant comune = ui->cbComuneS->keyValue().isNull()
                                ? QVariant()
                                : QVariant(ui->cbComuneS->listValue("COD_NAZIONALE").toString());
    const QString f = QdcLimitiFilter(comune, ui->cbIP->keyValue());
    if (!f.isEmpty()) {
      q->setFilter(f);
      q->setFiltered(true);
    }
  });
}

void QdcLimiti::imgResetLCClick() {
  {
    // Signals are blocked so that resetting two combos does not filter once for each. The inner
    // block ends before the single explicit call below, which applies both resets together.
    const QSignalBlocker b1(ui->cbComuneS), b2(ui->cbIP);
    ui->cbComuneS->setKeyValue(-1);
    ui->cbIP->setKeyValue(-1);
  }
  FiltraLimitiComunali();
}

bool QdcLimiti::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Shift+Escape clears whichever lookup combo has the key press. Returning true stops the key
    // from reaching the combo itself.
    if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
      if (auto* cb = qobject_cast<plat::DbLookupCombo*>(watched)) {
        cb->setKeyValue(-1);
        return true;
      }
    }
  }
  // The hover picture is changed without consuming the event, which still goes on to the base
  // class.
  if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  return QWidget::eventFilter(watched, e);
}

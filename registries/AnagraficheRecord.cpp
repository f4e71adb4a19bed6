// What the registry hub shows of the current record: its pictures, the
// machine's documents and maintenance panel, the machinery portal.
#include "Anagrafiche.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include "AccountSql.h"
#include "AnagraficheData.h"
#include "AnagraficheHub.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "DocumentiSel.h"
#include "Installation.h"
#include "Messages.h"
#include "Modules.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "PrintDocGest.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "Alerts.h"
#include "ui_Anagrafiche.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

using hub::HasRows;
using hub::KeyOf;
using hub::Q;
using hub::SetFilterOn;

// ---------------------------------------------------------------- pictures

void TfrmAnagrafiche::UpdateImgAzienda() {
  // With no row the method stops here and leaves the picture as it was, whereas the operators'
  // counterpart clears it.
  DbQuery& q = Q("SQLAzienda");
  if (!HasRows(q)) return;
  RecordEditor::Guard([&] {
    const int id = q.FieldByName("ID").asInteger();
    // Elsewhere this call takes the company and then the record; a company's row is its own
    // company, so its ID fills both places.
    loadImgDB(ui->imgAzienda, AccountUtente, "AZIENDA", id, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
  });
}

// An empty list clears the picture and both labels, so the last operator's name and face do not
// linger beside a filter that found nobody.
void TfrmAnagrafiche::UpdateImgOperatore() {
  DbQuery& q = Q("SQLOperatori");
  if (!HasRows(q)) {
    ui->imgOperatore->clear();
    ui->lbOP->clear();
    ui->lbAZ->clear();
    return;
  }
  RecordEditor::Guard([&] {
    loadImgDB(ui->imgOperatore, AccountUtente, "OPERATORI", q.FieldByName("AZIENDA").asInteger(),
              q.FieldByName("ID").asInteger(), q.FieldByName("FORMATO_FILE").value(), "IMG1");
    // With its "all" box checked, a label names the whole set instead of the current row: "TUTTI"
    // here, "TUTTE" for the companies.
    ui->lbOP->setText(ui->cbtuttiOp->isChecked() ? "TUTTI" : q.FieldByName("NOME").asString().toUpper());
    ui->lbAZ->setText(ui->cbTutteAz->isChecked() ? "TUTTE" : q.FieldByName("NOME_AZ").asString().toUpper());
  });
}

void TfrmAnagrafiche::UpdateImgATR() {
  DbQuery& q = Q(kSQLAttrezzature);
  if (!HasRows(q)) return;
  RecordEditor::Guard([&] {
    const int az = q.FieldByName("AZIENDA").asInteger(), id = q.FieldByName("ID").asInteger();
    loadImgDB(ui->imgATR1, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
    loadImgDB(ui->imgATR2, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE2").value(), "IMG2");
  });
  // Called after the Guard block and not inside it, so the panel's own reading is guarded
  // separately from the pictures.
  followMachine();
}

void TfrmAnagrafiche::followMachine() {
  // The panel follows the list when the live box is checked, or once it has shown a machine. With
  // the box off and panelMachine_ at 0 nothing is read; after machine 12 has been shown, moving to
  // 15 reads again.
  if (!ui->cbLiveATR->isChecked() && panelMachine_ == 0) return;
  DbQuery& q = Q(kSQLAttrezzature);
  // Being called again for the machine already shown changes nothing, so repeated refreshes of the
  // same row do not query the database again.
  if (!HasRows(q) || q.FieldByName("ID").asInteger() == panelMachine_) return;
  btVediDocManuClick();
}

void TfrmAnagrafiche::RefreshTipoColtura() {
  DbQuery& tipi = Q("SQLTipoColtura");
  if (!HasRows(tipi)) return;
  RecordEditor::Guard([&] {
    const int id = tipi.FieldByName("ID").asInteger();
    loadImgNAME(ui->ImgTipoColtura, QString(), QString::number(id), "TC");
    for (const char* name : {"SQLVarietaColt", "SQLAvversitaANA", "SQLFasiFenologiche"}) {
      DbQuery& q = Q(name);
      // An edit still open in a dependent list belongs to the crop being left: it is dropped, not
      // stored, before the list is closed and given its new parameter.
      if (q.modified()) q.Cancel();
      q.Close();
      q.ParamByName("tipocolturaID").setAsInteger(id);
      accsql::Reopen(q);
    }
  });
  // Runs after the loop because the phases were just reopened and stand on another row. It also
  // clears the picture when the new crop has no phases.
  UpdateImgFasi();
}

void TfrmAnagrafiche::UpdateImgFasi() {
  DbQuery& q = Q("SQLFasiFenologiche");
  if (!HasRows(q) || q.FieldByName("TIPO_COLTURA").isNull()) {
    ui->imgFasiF->clear();
    return;
  }
  RecordEditor::Guard([&] {
    // The picture is found by the crop and the phase's position: crop 4 with ORDINAMENTO 3 asks
    // for "4" and "FF3". Changing a phase's ORDINAMENTO therefore changes which picture it shows.
    loadImgNAME(ui->imgFasiF, QString(), q.FieldByName("TIPO_COLTURA").asString(),
                "FF" + q.FieldByName("ORDINAMENTO").asString());
  });
}

void TfrmAnagrafiche::showProgramPicture(QLabel* label, const QString& file) {
  // The requested name is kept on the label even when the file cannot be loaded, so the property
  // tells what was asked for and not what is visible.
  label->setProperty("imageFile", file);
  if (file.isEmpty()) {
    label->clear();
    return;
  }
  // A file that does not load clears the label; otherwise the previous device's picture would stay
  // and pass for this one's.
  QPixmap p;
  if (p.load(QDir(ProgramFolder()).filePath("ProgramImages/Hardware/" + file)))
    label->setPixmap(p);
  else
    label->clear();
}

void TfrmAnagrafiche::UpdateImgHardware() {
  DbQuery& q = Q(kSQLHardware);
  if (!HasRows(q)) return;
  RecordEditor::Guard([&] {
    // The condition tests whether the optional holds a value, not whether the name is empty: a
    // blank model still reaches showProgramPicture and clears the label.
    if (const auto m = anag::ModelPicture(reg::FieldText(q, "MODELLO"))) showProgramPicture(ui->imgModello, *m);
    if (const auto c = anag::ConnectionPicture(reg::FieldText(q, "CONNESSIONE")))
      showProgramPicture(ui->imgConnessione, *c);
    showProgramPicture(ui->imgTLC, reg::FieldText(q, "WEBCAM") == "TRUE" ? "telecamera.png" : "");
    showProgramPicture(ui->imgRiavvio, reg::FieldText(q, "RIAVVIO_REMOTO") == "TRUE" ? "riavvio.png" : "");
    const QStringList sensors = anag::SensorPictures(reg::FieldText(q, "ACCE_ONBOARD"));
    // The order must match the codes in anag::SensorPictures, since label i takes picture i:
    // imgTemp gets 101, imgBatteria 108. The loop runs over the labels, so a label added here
    // needs a code added there.
    const QList<QLabel*> labels = {ui->imgTemp,           ui->imgVento,       ui->imgUmidita,
                                   ui->imgPluv,           ui->imgUmiditaTerreno, ui->imgTempTerreno,
                                   ui->imgBagnaturaFoglia, ui->imgBatteria};
    for (int i = 0; i < labels.size(); ++i) showProgramPicture(labels[i], sensors[i]);
  });
}

// ---------------------------------------------------------------- documents and maintenance

void TfrmAnagrafiche::setupPanel() {
  ui->tsDocMan->setOn(true);
  ui->DBNavDoc->setDataSource(&Q("SQLSelDoc"));
  ui->DBNavDoc->setVisibleButtons({DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit});
  // Returning false keeps the navigator from carrying out the button itself. Delete, insert and
  // edit are done entirely in here, so each of them ends in false.
  ui->DBNavDoc->setBeforeAction([this](DbNavigator::Btn b) {
    DbQuery& docs = Q("SQLSelDoc");
    DbQuery& atr = Q(kSQLAttrezzature);
    if (b == DbNavigator::nbDelete) {
      if (HasRows(docs)) RecordEditor::Guard([&] { eliminaDocumentoeAlert(docs); });
      btVediDocManuClick();
      return false;
    }
    if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) {
      if (!HasRows(atr)) return false;
      const int id = atr.FieldByName("ID").asInteger();
      // The list must be the current machine's before a row is added to it.
      if (!docs.Active() || docs.ParamByName("FROM_TABLE").value != "ATTREZZATURE" ||
          docs.ParamByName("FROM_ID").value.toInt() != id)
        vediDocManu(false);
      // Tested only now, because the reading above may have replaced the rows with those of
      // another machine.
      if (b == DbNavigator::nbEdit && !HasRows(docs)) return false;
      // The row goes into edit or insert before the window opens; if the query refuses, no window
      // appears.
      if (!RecordEditor::Guard([&] { b == DbNavigator::nbEdit ? docs.Edit() : docs.Insert(); })) return false;
      const QPoint at = ui->pnlCaricaConsulta->mapToGlobal(QPoint(0, 0));
      OpenDocumentiSel(this, at.x(), at.y(), "ATTREZZATURE",
                       atr.FieldByName("DESCRIZIONE").asString() + " " + atr.FieldByName("TARGA").asString(),
                       atr.FieldByName("AZIENDA").asInteger(), atr.FieldByName("ID").asInteger());
      // Must come before the list is read again: it works on the current row of SQLSelDoc, and the
      // reading closes that query.
      TrasferisciScadenza();
      btVediDocManuClick();
      return false;
    }
    return true;
  });
  connect(ui->tsDocMan, &plat::ToggleSwitch::clicked, this, &TfrmAnagrafiche::tsDocManClick);
  connect(ui->btVediDocManu, &QPushButton::clicked, this, &TfrmAnagrafiche::btVediDocManuClick);
  connect(ui->dbgManu, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& m = Q(kSQLManu);
    if (HasRows(m))
      RecordEditor::Guard([&] { PrintDocGest(m.FieldByName("NUMERO_DOC_INTERNO").asString(), "", "", "FALSE", "TRUE"); });
  });
  connect(ui->dbgSelDoc, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& d = Q("SQLSelDoc");
    if (HasRows(d)) RecordEditor::Guard([&] { ShowDoc(d, nullptr, d.FieldByName("FORMATO_FILE").asString()); });
  });
}

void TfrmAnagrafiche::tsDocManClick() {
  const bool manu = ui->tsDocMan->isOn();
  ui->lbCaricaConsulta->setText(manu ? "MANUTENZIONI EFFETTUATE" : "CARICA - CONSULTA DOCUMENTI");
  ui->dbgManu->setVisible(manu);
  ui->dbgSelDoc->setVisible(!manu);
  // The navigator acts on the documents alone, so it goes away while the maintenance grid is
  // shown.
  ui->DBNavDoc->setVisible(!manu);
  btVediDocManuClick();
}

void TfrmAnagrafiche::btVediDocManuClick() { vediDocManu(ui->tsDocMan->isOn()); }

void TfrmAnagrafiche::vediDocManu(bool manutenzioni) {
  DbQuery& atr = Q(kSQLAttrezzature);
  if (!HasRows(atr)) {
    plat::ShowMessage("nessun record trovato.");
    return;
  }
  RecordEditor::Guard([&] {
    const int id = atr.FieldByName("ID").asInteger();
    // Noted before the query runs, so followMachine does not come back for the same machine if the
    // reading fails.
    panelMachine_ = id;
    if (manutenzioni) {
      DbQuery& m = Q(kSQLManu);
      m.Close();
      m.ParamByName("idAtr").setAsInteger(id);
      accsql::Reopen(m);
      ui->lbTotManu->setText("Tot €  " + ftos(m.aggregateValue("SUM_TOT_MANUTENZIONI")));
    } else {
      DbQuery& d = Q("SQLSelDoc");
      // Closing with a row still in editing is avoided by cancelling it first; what was typed in
      // it is lost.
      if (d.modified()) d.Cancel();
      d.Close();
      // Both parameters are needed: the ID alone does not say which table it belongs to, and
      // setupPanel compares the same pair to learn whether the list is already this machine's.
      d.ParamByName("FROM_TABLE").setAsString("ATTREZZATURE");
      d.ParamByName("FROM_ID").setAsInteger(id);
      accsql::Reopen(d);
      ui->lbTotManu->setText("Tot €  " + ftos(d.aggregateValue("SUM_IMPORTO")));
    }
  });
}

void TfrmAnagrafiche::TrasferisciScadenza() { anag::TransferMachineDeadline(Q("SQLSelDoc"), Q(kSQLAttrezzature)); }

// ---------------------------------------------------------------- portal

void TfrmAnagrafiche::setupPortal() {
  QWebEngineView* wb = ui->wbAtr40_Edge;
  connect(wb, &QWebEngineView::loadFinished, this, [this, wb](bool) {
    // Each choice loads the address twice. The first finish finds the flag set, clears it and asks
    // for the same address again; the second finds it clear and shows the view. Clearing it before
    // setUrl is what ends the cycle.
    if (portalAskAgain_) {
      portalAskAgain_ = false;
      wb->setUrl(wb->url());
      return;
    }
    wb->show();
  });
  connect(ui->cbAtr40, &plat::DbLookupCombo::keyValueChanged, this, &TfrmAnagrafiche::cbAtr40Select);
  // The hint and the combo's enabled state depend on the rows, so they are worked out again at
  // each reset of the list; the direct call below sets them the first time.
  connect(&Q(kSQLAtr40), &DbQuery::dataReset, this, &TfrmAnagrafiche::showPortalHint);
  showPortalHint();
}

// Having no machines takes precedence over having no portal address, and with both present the
// hint is empty and its label hidden.
void TfrmAnagrafiche::showPortalHint() {
  DbQuery& q = Q(kSQLAtr40);
  const bool machines = HasRows(q);
  ui->cbAtr40->setEnabled(machines);
  QString hint;
  if (!machines)
    hint = "Nessuna attrezzatura è collegata al portale. Per collegarne una, nella scheda Attrezzature apri la "
           "macchina con un doppio clic e compila \"Username 4.0\" e \"Password 4.0\".";
  else if (Installation().machineryPortalUrl.trimmed().isEmpty())
    hint = "Il portale delle attrezzature connesse non è configurato per questa installazione: scegliendo una "
           "macchina se ne vedono solo le immagini.";
  ui->lbAtr40Hint->setText(hint);
  ui->lbAtr40Hint->setVisible(!hint.isEmpty());
}

QWebEngineView* TfrmAnagrafiche::portalBrowser() const { return ui->wbAtr40_Edge; }

void TfrmAnagrafiche::hidePortal() { ui->wbAtr40_Edge->hide(); }

void TfrmAnagrafiche::cbAtr40Select() {
  // Hidden first, so the former machine's page is not on view beside the new one's pictures; the
  // loadFinished handler shows it again.
  hidePortal();
  DbQuery& q = Q(kSQLAtr40);
  if (!KeyOf(ui->cbAtr40) || !HasRows(q)) {
    ui->imgAtr40_1->clear();
    ui->imgAtr40_2->clear();
    return;
  }
  RecordEditor::Guard([&] {
    const int az = q.FieldByName("AZIENDA").asInteger(), id = q.FieldByName("ID").asInteger();
    loadImgDB(ui->imgAtr40_1, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
    loadImgDB(ui->imgAtr40_2, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE2").value(), "IMG2");
  });
  const QString root = Installation().machineryPortalUrl.trimmed();
  if (root.isEmpty()) return;  // no portal configured: the view stays empty
  // Set before the address is given, because the loadFinished handler reads it to tell the first
  // load from the second.
  portalAskAgain_ = true;
  ui->wbAtr40_Edge->setUrl(QUrl(root + "?solvarta"));
}

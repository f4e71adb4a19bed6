/*
 * Dialog that checks a treatment coming from the app, lets its withdrawals be corrected and then
 * imports it. SQLFitoAppoAPP holds the products of the treatment, and SQLScarichi lists the
 * withdrawals of the current one, so it is filled again whenever that row changes. Inserting,
 * cancelling or editing a withdrawal ends in ricalcola(), which recomputes and reloads both lists
 * and the two check pictures. The filling_ flag silences the row and date signals while code moves
 * them. Once lbInfo shows kAppTrattamentoImportato, importato() holds and further changes and a
 * second import are refused.
 */
#include "ImportaTrattamentidaAPP.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "EventRows.h"
#include "Eventi.h"
#include "Guard.h"
#include "Messages.h"
#include "QdcAppData.h"
#include "QdcAppRules.h"
#include "Storage.h"
#include "StopProgress.h"
#include "Widgets.h"
#include "ui_ImportaTrattamentidaAPP.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

// Sets up controls and signals only; the rows are read by FormShow(), so they are fresh at each
// showing.
TfrmImportaTrattamentidaAPP::TfrmImportaTrattamentidaAPP(QWidget* parent)
    : QDialog(parent), SQLFitoAppoAPP(MDBData->Q("SQLFitoAppoAPP")),
      ui(std::make_unique<Ui::frmImportaTrattamentidaAPP>()) {
  ui->setupUi(this);
  for (DbQuery* q : {&SQLScarichi, &SQLUtenti}) q->setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The text of this query is fixed, so it is prepared once; that of SQLScarichi depends on the
  // kind of product and is prepared at each fill.
  accsql::Prepare(SQLUtenti, AppUtentiAttiviSQL());
  ui->dbgFitoAppo->setDataSource(&SQLFitoAppoAPP);
  // Fields and titles pair by position. paintCell() picks the colours by title, so a title
  // reworded here must be reworded there too, or its column loses its colour.
  ui->dbgFitoAppo->setColumns({"FITO_NOME", "FITO_FERTI", "UM_FITO", "QTA_TOT", "QTA_MAX_HA", "QTA_HA",
                               "PERC_FITO_EROGATA", "AZIENDA_NOMI", "TITOLO", "QTA_A_MAGAZZINO",
                               "QTA_DA_ORDINARE_TERZ"},
                              {"Prodotto", "Tipo", "UM", "QtaTotale", "Qta Max HA", "Qta Usata HA", "% Erogata",
                               "Scarichi", "CTRL QTA", "Qta a Mag (Tutti)", "Delta Mag."});
  ui->dbgFitoAppo->setSortOnTitleClick(true);
  ui->dbgFitoAppo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgFitoAppo->setOnDrawColumnCell([this](plat::GridCell& c) { paintCell(c); });
  const std::pair<plat::DbEdit*, const char*> edits[] = {
      {ui->eNomeAtr, "NOME_ATR"},       {ui->eNomeOperatori, "NOME_OPERATORI"},
      {ui->eAppezzaNomi, "APPEZZA_NOMI"}, {ui->eLuoghiNomi, "LUOGHI_NOMI"},
      {ui->eFitoNome, "FITO_NOME"},     {ui->eSuperfice, "SUPERFICE"},
      {ui->eRaggruppaTP, "TP_RAGGRUPPAMENTO"}};
  for (const auto& [e, f] : edits) {
    e->setDataSource(&SQLFitoAppoAPP);
    e->setDataField(f);
  }
  ui->dbgScarico->setDataSource(&SQLScarichi);
  ui->dbgScarico->setColumns({"DATA", "UTENTE_NOME", "PRODOTTO", "UM", "QUANTITA"},
                             {"Data", "Utente", "Prodotto", "UM", "Qta Scaricata"});
  ui->dbgScarico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbNavScarichi->setDataSource(&SQLScarichi);
  ui->dbNavScarichi->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                        DbNavigator::nbLast, DbNavigator::nbInsert, DbNavigator::nbDelete,
                                        DbNavigator::nbEdit});
  // The question is put by dbNavScarichiBeforeAction(), which can name the date, product and
  // quantity of the withdrawal.
  ui->dbNavScarichi->setConfirmDelete(false);
  ui->dbNavScarichi->setBeforeAction([this](DbNavigator::Btn b) { return dbNavScarichiBeforeAction(b); });
  // A double click reaches modificaScarico() without passing through the navigator, so the check
  // on an imported treatment is repeated here.
  connect(ui->dbgScarico, &QAbstractItemView::doubleClicked, this, [this] {
    if (importato()) {
      plat::ShowMessage(kAppModificheNegate);
      return;
    }
    ui->gbInserisci->hide();
    modificaScarico();
  });
  // Reopening or walking the query also changes the current row; without the flag each such step
  // could run the withdrawals query again.
  connect(&SQLFitoAppoAPP, &DbQuery::currentChanged, this, [this](int) {
    if (!filling_) riempiScarichi();
  });
  connect(ui->dtpDataTrattamento, &QDateEdit::dateChanged, this, [this] {
    if (!filling_) ricalcola();
  });
  connect(ui->btInserisci, &QPushButton::clicked, this, &TfrmImportaTrattamentidaAPP::btInserisciClick);
  connect(ui->btImporta, &QPushButton::clicked, this, &TfrmImportaTrattamentidaAPP::btImportaClick);
  ui->eQtaINS->installEventFilter(this);
  ui->gbInserisci->hide();
}

// Defined here, where the ui header is included: deleting the form needs its complete type.
TfrmImportaTrattamentidaAPP::~TfrmImportaTrattamentidaAPP() = default;

void TfrmImportaTrattamentidaAPP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, as when a minimised window is restored;
  // reloading then would lose the row and the date the user was on.
  if (!e->spontaneous()) FormShow();
}

// Filters typed characters in eQtaINS through CheckFloatFormat(): a null result swallows the key,
// a different character is inserted in place of the typed one, the same character goes on to the
// edit. Keys without printable text, such as arrows or Backspace, pass untouched.
bool TfrmImportaTrattamentidaAPP::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->eQtaINS && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->text().size() == 1 && k->text().at(0).isPrint()) {
      const QChar c = CheckFloatFormat(k->text().at(0));
      if (c.isNull()) return true;
      if (c != k->text().at(0)) {
        ui->eQtaINS->insert(QString(c));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

// The label's text is itself the state: there is no separate flag, so writing anything else in
// lbInfo opens the treatment to changes again.
bool TfrmImportaTrattamentidaAPP::importato() const { return ui->lbInfo->text() == kAppTrattamentoImportato; }

// Grouping key of the treatment, read from the current row; empty when there are no rows, which
// callers take as nothing to work on.
QString TfrmImportaTrattamentidaAPP::chiave() {
  if (!SQLFitoAppoAPP.Active() || SQLFitoAppoAPP.IsEmpty()) return {};
  return SQLFitoAppoAPP.FieldByName("TP_RAGGRUPPAMENTO").asString();
}

void TfrmImportaTrattamentidaAPP::FormShow() {
  // Setting the date below would otherwise start ricalcola() through dateChanged, before the
  // dialog is filled.
  filling_ = true;
  Guard([&] {
    SQLFitoAppoAPP.Close();
    CustomOpenQuery(SQLFitoAppoAPP);
    SQLUtenti.Close();
    CustomOpenQuery(SQLUtenti);
    ui->cbUtente->clear();
    for (SQLUtenti.First(); !SQLUtenti.Eof(); SQLUtenti.Next())
      ui->cbUtente->addItem(SQLUtenti.FieldByName("NOME").asString(), SQLUtenti.FieldByName("ID").asInteger());
    // No user is preselected, so that one must be chosen on purpose; btInserisciClick() tests for
    // an index below 0.
    ui->cbUtente->setCurrentIndex(-1);
    // The date found for the key wins; the DATA of the current row is only the fallback, and with
    // no rows the picker keeps what it had.
    const QDate d = AppDataTrattamento(chiave());
    if (d.isValid())
      ui->dtpDataTrattamento->setDate(d);
    else if (!SQLFitoAppoAPP.IsEmpty())
      ui->dtpDataTrattamento->setDate(SQLFitoAppoAPP.FieldByName("DATA").asDate());
  });
  filling_ = false;
  verificaIlTrattamento();
  riempiScarichi();
}

// Walks every product and leaves the first one current, so a caller that wants another row must
// locate it afterwards, as ricalcola() does. With no rows both pictures show Ok.
void TfrmImportaTrattamentidaAPP::verificaIlTrattamento() {
  bool ok = true, okMag = true;
  if (SQLFitoAppoAPP.Active()) {
    for (SQLFitoAppoAPP.First(); !SQLFitoAppoAPP.Eof(); SQLFitoAppoAPP.Next()) {
      const QString note = SQLFitoAppoAPP.FieldByName("NOTE").asString();
      // Both markers are needed in every row: a single note with "NEI PARAMETRI" but without "SI
      // SCARICHI" turns the whole treatment to Ko.
      if (!note.contains("NEI PARAMETRI") || !note.contains("SI SCARICHI")) ok = false;
      // Only a negative value fails: 0 keeps Ok, while -0.5 in one row is enough for Ko.
      if (SQLFitoAppoAPP.FieldByName("QTA_DA_ORDINARE_TERZ").asFloat() < 0) okMag = false;
    }
    SQLFitoAppoAPP.First();
  }
  auto mostra = [](plat::ImageBox* img, bool bene) {
    const QString path =
        QDir(ProgramFolder()).filePath(QString("ProgramImages/IconeProgramma/") + (bene ? "Ok.png" : "Ko.png"));
    img->loadFromFile(path);
    img->setProperty("pictureFile", path);
  };
  mostra(ui->imgCheck, ok);
  mostra(ui->imgCheckMag, okMag);
  ui->btImporta->setVisible(!importato());
}

void TfrmImportaTrattamentidaAPP::riempiScarichi() {
  // Closed before the test, so that without a current product the grid does not go on showing the
  // withdrawals of the previous one.
  SQLScarichi.Close();
  if (!SQLFitoAppoAPP.Active() || SQLFitoAppoAPP.IsEmpty()) return;
  const bool ferti = SQLFitoAppoAPP.FieldByName("FITO_FERTI").asString() == "FERTILIZZANTE";
  accsql::Prepare(SQLScarichi, AppScarichiProdottoSQL(ferti));
  SQLScarichi.ParamByName("PROD").setAsInteger(SQLFitoAppoAPP.FieldByName("FITOFARMACO").asInteger());
  SQLScarichi.ParamByName("KEY").setAsString(chiave());
  Guard([&] { CustomOpenQuery(SQLScarichi); });
}

// Recomputes the treatment for the date in the picker and shows the result, keeping the user on
// the same product. The rows are reloaded only when controllaCaricaScarichiAPP() returns true.
void TfrmImportaTrattamentidaAPP::ricalcola() {
  const QString key = chiave();
  if (key.isEmpty()) return;
  // Read before the query is closed, since reopening it and verificaIlTrattamento() both lose the
  // current row. Product name and TP_ID together find it again.
  const QString prodotto = SQLFitoAppoAPP.FieldByName("FITO_NOME").asString();
  const int tp = SQLFitoAppoAPP.FieldByName("TP_ID").asInteger();
  filling_ = true;
  Guard([&] {
    if (controllaCaricaScarichiAPP(key, ui->dtpDataTrattamento->date())) {
      SQLFitoAppoAPP.Close();
      CustomOpenQuery(SQLFitoAppoAPP);
    }
  });
  verificaIlTrattamento();
  SQLFitoAppoAPP.Locate("FITO_NOME;TP_ID", {prodotto, tp});
  // Lowered only after Locate(), so that the walk and the jump cause no fills; the single fill
  // below then serves the final row.
  filling_ = false;
  riempiScarichi();
}

// Returns true just for the moves between rows, which the navigator carries out itself. Insert,
// delete and edit are done by this dialog's own code, so they return false on every path.
bool TfrmImportaTrattamentidaAPP::dbNavScarichiBeforeAction(int button) {
  if (button != DbNavigator::nbInsert && button != DbNavigator::nbDelete && button != DbNavigator::nbEdit)
    return true;
  if (importato()) {
    plat::ShowMessage(kAppModificheNegate);
    return false;
  }
  if (!SQLFitoAppoAPP.Active() || SQLFitoAppoAPP.IsEmpty()) return false;
  if (button == DbNavigator::nbDelete) {
    if (!SQLScarichi.Active() || SQLScarichi.IsEmpty()) return false;
    // The withdrawal as listed: neither cancelled nor imported since.
    QVariantMap letto = editedrows::Read(SQLScarichi, "EVENTO");
    letto.insert("DATA_ELIMINAZIONE", QVariant());
    letto.insert("TP_IMPORTATO", QVariant());
    if (plat::MessageDlg(AppDomandaAnnulla(SQLScarichi.FieldByName("DATA").asDate().toString("dd/MM/yyyy"),
                                           SQLScarichi.FieldByName("PRODOTTO").asString(),
                                           ftos(SQLScarichi.FieldByName("QUANTITA").value())),
                         plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
      return false;
    const int id = SQLScarichi.FieldByName("ID").asInteger();
    Guard([&] {
      // The check and the cancelling belong to one unit of work; commit() comes last, so an
      // exception from either step skips it.
      AtomicWork work;
      editedrows::Unchanged("EVENTO", id, letto, plat::RowChanged::Deleting);
      // The event is marked with the time of cancelling, not deleted.
      eventrows::SetCancelled(id, QDateTime::currentDateTime());
      work.commit();
    });
    // Runs even when the cancelling failed, so the list shows the withdrawals as they now stand.
    ricalcola();
    return false;
  }
  if (button == DbNavigator::nbInsert) {
    // Filled in by the check, which returns the reason for a refusal, or an empty text when a
    // withdrawal can be added.
    double proposta = 0;
    const QString rifiuto = AppControlloInserimento(
        SQLFitoAppoAPP.FieldByName("FITO_FERTI").asString(), SQLFitoAppoAPP.FieldByName("FITO_NOME").asString(),
        SQLFitoAppoAPP.FieldByName("UM_FITO").asString(), SQLFitoAppoAPP.FieldByName("QTA_MAX_HA").asFloat(),
        SQLFitoAppoAPP.FieldByName("SUPERFICE").asFloat(), SQLFitoAppoAPP.FieldByName("QTA_TOT").asFloat(), proposta);
    if (!rifiuto.isEmpty()) {
      plat::ShowMessage(rifiuto);
      ui->gbInserisci->hide();
      return false;
    }
    // Every dot is taken out of the proposed text: 1.250,5 would become 1250,5.
    ui->eQtaINS->setText(ftos(proposta).remove('.'));
    ui->cbUtente->setCurrentIndex(-1);
    ui->eProdottoINS->setText(SQLFitoAppoAPP.FieldByName("FITO_NOME").asString());
    ui->eUmINS->setText(SQLFitoAppoAPP.FieldByName("UM_FITO").asString());
    // Nothing is written yet: the panel collects user and quantity, and btInserisciClick() does
    // the insertion.
    ui->gbInserisci->show();
    return false;
  }
  ui->gbInserisci->hide();
  modificaScarico();
  return false;
}

// Asks for a new quantity for the current withdrawal and stores it. It does not test importato()
// itself: both callers do so first, and a new caller must as well.
void TfrmImportaTrattamentidaAPP::modificaScarico() {
  if (!SQLScarichi.Active() || SQLScarichi.IsEmpty() || !SQLFitoAppoAPP.Active() || SQLFitoAppoAPP.IsEmpty())
    return;
  const QString fitoFerti = SQLFitoAppoAPP.FieldByName("FITO_FERTI").asString();
  const QString nome = SQLFitoAppoAPP.FieldByName("FITO_NOME").asString();
  // The check also receives the present quantity of this withdrawal, besides the product's total,
  // unlike the check for an insertion.
  const double q = SQLScarichi.FieldByName("QUANTITA").asFloat();
  double proposta = 0;
  const QString rifiuto = AppControlloModifica(
      fitoFerti, nome, SQLFitoAppoAPP.FieldByName("UM_FITO").asString(),
      SQLFitoAppoAPP.FieldByName("QTA_MAX_HA").asFloat(), SQLFitoAppoAPP.FieldByName("SUPERFICE").asFloat(),
      SQLFitoAppoAPP.FieldByName("QTA_TOT").asFloat(), q, proposta);
  if (!rifiuto.isEmpty()) {
    plat::ShowMessage(rifiuto);
    return;
  }
  QString valore = ftos(proposta).remove('.');
  if (!plat::InputQuery("MODIFICA QUANTITA'",
                        AppPromptModifica(fitoFerti, nome, ui->eSuperfice->text()), valore))
    return;
  const AppQuantita letta = AppLeggiQuantita(valore);
  // An empty entry leaves the withdrawal as it is.
  if (letta.vuota) return;
  if (!letta.valida) {
    plat::ShowMessage(AppQuantitaNonValida(valore));
    return;
  }
  // A failed write leaves at once, without recomputing.
  if (!Guard([&] {
    eventrows::SetQuantity(SQLScarichi.FieldByName("ID").asInteger(), letta.valore);
  })) return;
  ricalcola();
}

void TfrmImportaTrattamentidaAPP::btInserisciClick() {
  if (importato()) {
    plat::ShowMessage(kAppModificheNegate);
    return;
  }
  if (!SQLFitoAppoAPP.Active() || SQLFitoAppoAPP.IsEmpty()) return;
  const QString qta = ui->eQtaINS->text().trimmed();
  const QString mancanti = AppMancanti(ui->cbUtente->currentIndex() >= 0, !qta.isEmpty());
  if (!mancanti.isEmpty()) {
    plat::MessageDlg(mancanti, plat::MsgType::Error, plat::mbOK | plat::mbCancel);
    return;
  }
  if (plat::MessageDlg(AppDomandaInserisci(SQLFitoAppoAPP.FieldByName("NOME_ATR").asString(),
                                           SQLFitoAppoAPP.FieldByName("FITO_NOME").asString(), qta),
                       plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  const AppQuantita letta = AppLeggiQuantita(qta);
  // On failure the panel stays open with its entries, so the user can try again; it is emptied
  // only after a successful insertion.
  if (!Guard([&] {
    InsertEventoPrelievo(ui->cbUtente->currentData().toInt(), SQLFitoAppoAPP.FieldByName("TP_ID").asInteger(),
                         SQLFitoAppoAPP.FieldByName("FITO_FERTI").asString(),
                         SQLFitoAppoAPP.FieldByName("FITOFARMACO").asInteger(), letta.valida ? letta.valore : 0);
  })) return;
  ricalcola();
  ui->gbInserisci->hide();
  ui->cbUtente->setCurrentIndex(-1);
  ui->eQtaINS->clear();
}

// Imports the whole treatment after a confirmation. A return inside the guarded block leaves the
// dialog as it was, with the button still visible for another attempt.
void TfrmImportaTrattamentidaAPP::btImportaClick() {
  const QString key = chiave();
  if (key.isEmpty() || importato()) return;
  if (plat::MessageDlg("VUOI IMPORTARE IL TRATTAMENTO ?", plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) !=
      plat::mbYes)
    return;
  Guard([&] {
    const QList<QPair<int, QString>> aziende = AppAziendeCoinvolte(key);
    int scarica = 0;
    if (aziende.isEmpty()) {
      plat::ShowMessage(kAppNessunaAzienda);
      return;
    }
    // A single company is taken without asking. With several, the first one's number is proposed,
    // and an answer outside the list gives 0 and stops the import.
    if (aziende.size() == 1) {
      scarica = aziende.first().first;
    } else {
      QString voce = QString::number(aziende.first().first);
      if (!plat::InputQuery("AZIENDA CHE SCARICA", AppPromptAziende(aziende), voce)) return;
      scarica = AppAziendaScelta(voce, aziende);
      if (scarica == 0) {
        plat::ShowMessage(AppAziendaNonCoinvolta(voce));
        return;
      }
    }
    AppEsitoImport esito;
    {
      plat::StopProgress bar("Importazione Trattamento da APP " + ui->eNomeAtr->text(), this);
      esito = AppImporta(key, ui->dtpDataTrattamento->date(), ui->eNomeAtr->text(), scarica,
                         QDateTime::currentDateTime(), bar.callback());
    }
    if (!esito.ok) {
      plat::ShowMessage(esito.errore);
      // An interrupted import gets only its own message; any other error is followed by the
      // general one.
      if (esito.errore != kAppImportInterrotto) plat::ShowMessage(kAppImportKo);
      return;
    }
    plat::ShowMessage(kAppImportOk);
    // This text makes importato() true, which from here on blocks changes to the withdrawals.
    ui->lbInfo->setText(kAppTrattamentoImportato);
    ui->btImporta->hide();
    ui->gbInserisci->hide();
  });
}

// Colours a cell by its column title and the values of its row, then draws it; the brush must be
// set before DefaultDrawColumnCell().
void TfrmImportaTrattamentidaAPP::paintCell(plat::GridCell& cell) {
  DbQuery* q = cell.query();
  if (!q || q->IsEmpty()) {
    cell.DefaultDrawColumnCell();
    return;
  }
  // A field the row lacks gives a null value, so the tests below fall to their empty case.
  auto val = [&cell](const char* f) { return cell.hasField(f) ? cell.value(f) : QVariant(); };
  const QString note = val("NOTE").toString();
  const QString t = cell.column.title();
  const QColor verde(60, 200, 90), rosso(230, 70, 70), giallo(240, 220, 80);
  if (t == "Qta Usata HA" || t == "Scarichi") {
    cell.option.backgroundBrush = note.contains("SI SCARICHI") ? verde : rosso;
  } else if (t == "% Erogata" || t == "CTRL QTA") {
    // An empty note stays white here, as not yet judged, whereas in the two columns above it gives
    // red.
    cell.option.backgroundBrush = note.isEmpty() ? QColor(Qt::white) : note.contains("NEI PARAMETRI") ? verde : rosso;
  } else if (t == "Tipo") {
    cell.option.backgroundBrush = val("FITO_FERTI").toString().contains("FERTI") ? verde : giallo;
  } else if (t == "Delta Mag.") {
    const QVariant d = val("QTA_DA_ORDINARE_TERZ");
    // Null is white, 0 or more green, below 0 red, the same limit that verificaIlTrattamento()
    // uses for its picture.
    cell.option.backgroundBrush = d.isNull() ? QColor(Qt::white) : d.toDouble() >= 0 ? verde : rosso;
  }
  cell.DefaultDrawColumnCell();
}

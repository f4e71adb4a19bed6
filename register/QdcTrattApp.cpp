/*
 * Runs a screen that lists treatments, or product discharges in its second mode, and lets the user
 * filter, highlight, chart, print, import and re-mark them. The filter controls lead to
 * filtraEventi, which reopens the query of the checked mode with SQL built from filtroCorrente.
 * Row changes in SQLEventi pass through setoldTrattamentoAPP, which hides a chart drawn for
 * another treatment. The menu actions and the import work on the current row of SQLEventi and then
 * reload the list, so whatever they need from that row afterwards is copied beforehand.
 */
#include "QdcTrattApp.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QValueAxis>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "ChartLook.h"
#include "DBData.h"
#include "DbGrid.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "ImportaTrattamentidaAPP.h"
#include "Messages.h"
#include "QdcAppRules.h"
#include "QdcTrattProg.h"
#include "Report.h"
#include "ScreenFit.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_QdcTrattApp.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// Gives 0 both for no current item and for item data that does not convert to a number, so in the
// filter 0 means nothing chosen.
int voceId(const QComboBox* cb) {
  if (cb->currentIndex() < 0) return 0;
  return cb->currentData().toInt();
}

QColor coloreNome(const QString& nome) {
  if (nome.startsWith('$')) return QColor("#" + nome.mid(1));
  // The table is tried before QColor's own parser, which does not know the cl-prefixed names:
  // without it "clNavy" would end as the white fallback below. The lookup is case-sensitive.
  static const QHash<QString, QColor> vcl{{"clRed", Qt::red},         {"clGreen", Qt::green},
                                          {"clBlue", Qt::blue},       {"clYellow", Qt::yellow},
                                          {"clLime", QColor(0, 255, 0)}, {"clFuchsia", Qt::magenta},
                                          {"clAqua", Qt::cyan},       {"clOlive", QColor(128, 128, 0)},
                                          {"clNavy", QColor(0, 0, 128)}, {"clMaroon", QColor(128, 0, 0)},
                                          {"clPurple", QColor(128, 0, 128)}, {"clTeal", QColor(0, 128, 128)}};
  if (vcl.contains(nome)) return vcl.value(nome);
  const QColor c(nome);
  return c.isValid() ? c : QColor(Qt::white);
}

// Unpacks the number with red in the lowest byte: 0x80C0FF becomes red 0xFF, green 0xC0, blue
// 0x80.
QColor coloreChiaro() {
  const int c = getcolor();
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

// Replaces the view's chart with one bar per entry. When no entry has a cost it returns false
// before touching the view, so the earlier chart is still in place and the caller has to hide it.
bool DisegnaBarre(QChartView* view, const QList<AppBarra>& barre, const QString& titolo) {
  bool qualcuna = false;
  for (const AppBarra& b : barre) qualcuna = qualcuna || !b.costo.isNull();
  if (!qualcuna) return false;
  auto* chart = new QChart;
  SetPlainChartTitle(chart, titolo);
  auto* series = new QBarSeries;
  QStringList nomi;
  for (const AppBarra& b : barre) {
    // One set per bar gives each bar its own colour.
    auto* set = new QBarSet(b.nome);
    // A set holds one value per category, zero except at its own position, and prog counts from 1:
    // of three bars, the one with prog 2 and cost 5 gives 0, 5, 0. A null cost leaves zeros only,
    // so the name stays on the axis without a bar. A prog outside 1 to the list's size would show
    // no bar.
    for (int i = 0; i < barre.size(); ++i) *set << (i == b.prog - 1 && !b.costo.isNull() ? b.costo.toDouble() : 0);
    series->append(set);
    // The number in front keeps two equal names apart; the category axis ignores a category it
    // already has, which would shift the later names against their bars.
    nomi << QString::number(b.prog) + " " + b.nome;
  }
  series->setLabelsVisible(false);
  chart->addSeries(series);
  auto* axis = new QBarCategoryAxis;
  axis->append(nomi);
  chart->addAxis(axis, Qt::AlignBottom);
  series->attachAxis(axis);
  chart->legend()->hide();
  // setChart leaves the previous chart to the caller, so it is fetched before the swap and deleted
  // after it, when the view no longer points to it.
  QChart* old = view->chart();
  view->setChart(chart);
  delete old;
  return true;
}

QdcTrattApp::QdcTrattApp(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcTrattApp>()) {
  ui->setupUi(this);
  // Names whole where the window has room; the row continues on a further
  // line where it has not.
  plat::SizeByItems({ui->cbAziendaDET, ui->cbUtenteDET, ui->cbLuogoDET});
  plat::WrapRow(ui->layFiltriAPP);
  // The menu, the report output and the import window are reached through these callables, and the
  // lambdas here are their defaults. A replacement for apriImportazione must return only when the
  // import is over, as exec does, because ImportaTrattaAPP reloads the list right after it.
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  stampa = [this](plat::Report& r, const QString&) { r.Preview(this); };
  apriImportazione = [this] {
    TfrmImportaTrattamentidaAPP w(this);
    w.exec();
  };
  for (int m = 1; m <= 12; ++m) ui->cbMeseDET->addItem(QString("%1").arg(m, 2, 10, QChar('0')));
  // A combo selects its first item when it is filled from empty, so the selection is cleared;
  // otherwise "01" would show although the dates were not taken from January.
  ui->cbMeseDET->setCurrentIndex(-1);

  pmUtilitaAPP = new QMenu(this);
  pmUtilitaAPP->setObjectName("pmUtilitaAPP");
  {
    // An entry given no function is a disabled caption, like the menu's title line. The object
    // names matter: modoClick finds entries by them.
    auto voce = [this](const char* name, const QString& text, std::function<void()> fn = {}) {
      QAction* a = pmUtilitaAPP->addAction(text);
      a->setObjectName(name);
      if (fn)
        connect(a, &QAction::triggered, this, fn);
      else
        a->setEnabled(false);
      return a;
    };
    voce("miTitoloAPP", "MODIFICHE AL TRATTAMENTO SELEZIONATO");
    voce("miRendiImportato", "- Rendi IMPORTATO", [this] { ModificaStatoAPP("IMPORTATO"); });
    voce("miRendiNonImportato", "- Rendi NON IMPORTATO", [this] { ModificaStatoAPP("NON IMPORTATO"); });
    voce("miImpostaConcluso", "- Imposta  Trattamento come \"CONCLUSO\"", [this] { miImpostaConclusoClick(); });
    voce("miImpostaInCorso", "- Imposta  Trattamento come \"IN CORSO\"", [this] { miImpostaInCorsoClick(); });
  }

  // Without the data module the queries get no connection and the grids no source; filtraEventi
  // tests the same pointer and does nothing then.
  if (MDBData) {
    for (DbQuery* q : {&SQLEventi, &SQLScarico}) q->setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
    ui->dbgEventi->setDataSource(&SQLEventi);
    ui->dbgScarico->setDataSource(&SQLScarico);
  }
  // The first list names the fields, the second the titles. paintCell recognises its special
  // columns by title ("Imp", "Stato", "Azienda DOVE"), so a title changed here must change there
  // too.
  ui->dbgEventi->setColumns({"NUMERO_DOC_INTERNO", "DATA", "STATO", "NOME_LUOGO", "AZ_DOVE", "CHI_EFFETTUA",
                             "TIPO_TRATTAMENTO", "PRODOTTI"},
                            {"Imp", "Data", "Stato", "Luogo", "Azienda DOVE", "CHI Esegue", "Tipo Trattamento",
                             "Prodotti"});
  ui->dbgScarico->setColumns({"TP_IMPORTATO", "DATA", "AZIENDA_NOME", "CHI_EFFETTUA", "TIPO_TRATTAMENTO",
                              "FITO_FERTI", "PRODOTTO", "UM", "QUANTITA", "NOTE"},
                             {"Imp", "Data", "Azienda", "CHI Esegue", "Tipo Trattamento", "Prodotto",
                              "Nome Prodotto", "UM", "Quantità", "Note"});
  for (plat::DbGrid* g : {ui->dbgEventi, ui->dbgScarico}) {
    g->setSortOnTitleClick(true);
    g->setColumnWidthOf(0, 30);
  }
  ui->dbgEventi->setOnDrawColumnCell([this](plat::GridCell& c) { paintCell(c, false); });
  ui->dbgScarico->setOnDrawColumnCell([this](plat::GridCell& c) { paintCell(c, true); });
  connect(&SQLEventi, &DbQuery::currentChanged, this, [this](int) { setoldTrattamentoAPP(); });

  // The activated signal comes only from a choice by the user, so refilling the combos from code
  // does not start a reload.
  connect(ui->cbAziendaDET, &QComboBox::activated, this, [this] { cbAziendaDETSelect(); });
  connect(ui->cbMeseDET, &QComboBox::activated, this, [this] { cbMeseDETSelect(); });
  for (QComboBox* cb : {ui->cbUtenteDET, ui->cbLuogoDET})
    connect(cb, &QComboBox::activated, this, [this] { filtraEventi(); });
  // Unlike activated, dateChanged also fires when code sets a date. filling_ mutes it while both
  // ends of a period are being set.
  for (QDateEdit* d : {ui->dtpDaDataDET, ui->dtpADataDET})
    connect(d, &QDateEdit::dateChanged, this, [this] {
      if (!filling_) filtraEventi();
    });
  for (QRadioButton* rb : {ui->rbTuttiAPP, ui->rbImportatiAPP, ui->rbNonImportatiAPP})
    connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
  for (QRadioButton* rb : {ui->rbTrattamentiAPP, ui->rbScarichiAPP})
    connect(rb, &QRadioButton::clicked, this, [this] { modoClick(); });
  for (QRadioButton* rb : {ui->rbLuoghiTP, ui->rbOperatoriTP})
    connect(rb, &QRadioButton::clicked, this, [this] { nascondiGrafico(); });
  connect(ui->btChartAPP, &QPushButton::clicked, this, &QdcTrattApp::btChartClick);
  connect(ui->imgResetAPP, &plat::ImageBox::clicked, this, &QdcTrattApp::imgResetClick);
  connect(ui->imgImportaAPP, &plat::ImageBox::clicked, this, &QdcTrattApp::ImportaTrattaAPP);
  connect(ui->imgUtilitaAPP, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmUtilitaAPP, plat::MenuPoint(ui->imgUtilitaAPP)); });
  // Only repaints the rows already loaded; no query is run.
  connect(ui->imgRefreshAPP, &plat::ImageBox::clicked, this, [this] {
    ui->dbgEventi->viewport()->update();
    ui->dbgScarico->viewport()->update();
  });
  connect(ui->imgStampaAPP, &plat::ImageBox::clicked, this, &QdcTrattApp::imgStampaClick);
  for (plat::ImageBox* img : {ui->imgResetAPP, ui->imgImportaAPP, ui->imgUtilitaAPP, ui->imgRefreshAPP,
                              ui->imgEvidenziaAPP, ui->imgStampaAPP}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
  ui->dbgScarico->hide();
  nascondiGrafico();
}

// Swaps the icons' style under the mouse and catches the highlight click, for which no clicked
// signal is connected. The event is passed on to the base class, which does not consume it, so the
// other images still get their clicks.
bool QdcTrattApp::eventFilter(QObject* watched, QEvent* e) {
  if (auto* w = qobject_cast<QWidget*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
    // Highlighting answers any mouse button.
    if (w == ui->imgEvidenziaAPP && e->type() == QEvent::MouseButtonRelease) imgEvidenziaClick();
  }
  return QWidget::eventFilter(watched, e);
}

QdcTrattApp::~QdcTrattApp() = default;

AppFiltro QdcTrattApp::filtroCorrente() const {
  AppFiltro f;
  f.da = ui->dtpDaDataDET->date();
  f.a = ui->dtpADataDET->date();
  f.azienda = voceId(ui->cbAziendaDET);
  f.utente = voceId(ui->cbUtenteDET);
  // The place counts only for treatments; for discharges it is passed as 0 whatever the combo
  // holds.
  f.luogo = ui->rbTrattamentiAPP->isChecked() ? voceId(ui->cbLuogoDET) : 0;
  // 0 is all, 1 imported only, 2 not imported only.
  f.importati = ui->rbImportatiAPP->isChecked() ? 1 : ui->rbNonImportatiAPP->isChecked() ? 2 : 0;
  return f;
}

void QdcTrattApp::riempiLuoghi(int azienda) {
  QVariantMap p;
  // Kept as a statement of its own: AppLuoghiSQL receives p to fill in the parameters, and that
  // must be done before FillIdCombo reads them. Within one call the order of evaluating the
  // arguments would not be fixed.
  const QString sql = AppLuoghiSQL(azienda, p);
  FillIdCombo(ui->cbLuogoDET, sql, p, {.code = true, .blank = false});
}

void QdcTrattApp::riempiUtenti(int azienda) {
  QVariantMap p;
  const QString sql = AppUtentiSQL(azienda, p);
  FillIdCombo(ui->cbUtenteDET, sql, p, {.code = true, .blank = false});
}

// Each showing of the page starts from the current month and refilled combos instead of the user's
// last choices. The radio buttons are not reset and keep their state.
void QdcTrattApp::tsTrattaAppShow() { imgResetClick(); }

void QdcTrattApp::imgResetClick() {
  // Without the flag each setDate that changes a date would reload the list, the first one with
  // the new start and the old end. It is cleared outside the guarded block, so a combo that fails
  // to fill does not leave the date fields muted.
  filling_ = true;
  Guard([&] {
    const QDate oggi = QDate::currentDate();
    const auto mese = AppMeseRange(oggi.month(), oggi.year());
    ui->dtpDaDataDET->setDate(mese.first);
    ui->dtpADataDET->setDate(mese.second);
    ui->cbMeseDET->setCurrentIndex(-1);
    FillIdCombo(ui->cbAziendaDET, AppAziendeSQL(), {}, {.blank = false});
    riempiLuoghi(0);
    riempiUtenti(0);
  });
  filling_ = false;
  filtraEventi();
}

void QdcTrattApp::cbAziendaDETSelect() {
  Guard([&] {
    const int az = voceId(ui->cbAziendaDET);
    // Places and users are refilled for the new company before the reload, because filtroCorrente
    // reads their combos.
    riempiLuoghi(az);
    riempiUtenti(az);
  });
  filtraEventi();
}

void QdcTrattApp::cbMeseDETSelect() {
  if (ui->cbMeseDET->currentIndex() < 0) return;
  // The year is the current one, not the one in the date fields: picking "02" while they show an
  // earlier year moves them to February of this year.
  const auto r = AppMeseRange(ui->cbMeseDET->currentText().toInt(), QDate::currentDate().year());
  filling_ = true;
  ui->dtpDaDataDET->setDate(r.first);
  ui->dtpADataDET->setDate(r.second);
  filling_ = false;
  filtraEventi();
}

// Reloads only the list of the checked mode; the other keeps its old rows until modoClick switches
// to it. ordine goes on to the SQL builder: printing passes a column name, the filter controls
// leave the default.
void QdcTrattApp::filtraEventi(const QString& ordine) {
  if (!MDBData) return;
  CustomCommitTransaction(MDBData->FDTransaction);
  if (ui->rbTrattamentiAPP->isChecked())
    filtraEventiAPP(ordine);
  else
    filtraScaricoAPP(ordine);
}

namespace {

// Reopens a query with new text and parameters while its grid is disabled. The parameters are set
// after Prepare, since they belong to the new text. The grid is enabled again outside the guarded
// block, also after an error; the query may then be closed, which is why the handlers test
// Active() before reading a field.
void apriLista(DbQuery& q, plat::DbGrid* g, const QString& sql, const QVariantMap& p) {
  g->setEnabled(false);
  Guard([&] {
    q.Close();
    accsql::Prepare(q, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
    CustomOpenQuery(q);
  });
  g->setEnabled(true);
}

}  // namespace

void QdcTrattApp::filtraEventiAPP(const QString& ordine) {
  QVariantMap p;
  const QString sql = AppEventiSQL(filtroCorrente(), ordine, p);
  apriLista(SQLEventi, ui->dbgEventi, sql, p);
  // Read together with the list, so that miImpostaInCorsoClick can later hand over the conclusions
  // as they stood when the user saw the rows.
  Guard([&] { conclusioniLette_ = AppConclusioni(); });
  // Called here as well as from currentChanged, so the chart is checked after each reload,
  // including one that finds no rows.
  setoldTrattamentoAPP();
}

void QdcTrattApp::filtraScaricoAPP(const QString& ordine) {
  QVariantMap p;
  const QString sql = AppScarichiSQL(filtroCorrente(), ordine, p);
  apriLista(SQLScarico, ui->dbgScarico, sql, p);
}

void QdcTrattApp::modoClick() {
  const bool tratt = ui->rbTrattamentiAPP->isChecked();
  ui->dbgEventi->setVisible(tratt);
  ui->dbgScarico->setVisible(!tratt);
  // The place combo is hidden for discharges, so its choice is dropped rather than coming back
  // unseen when the user returns to the treatments.
  if (!tratt) ui->cbLuogoDET->setCurrentIndex(-1);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbLuogoDET, ui->cbLuogoDET, ui->gbChartAPP,
                                                    ui->imgImportaAPP, ui->imgUtilitaAPP})
    w->setVisible(tratt);
  // These names must match the ones given in the constructor, because findChild returns null for
  // an unknown name.
  for (const char* name : {"miImpostaConcluso", "miImpostaInCorso"})
    pmUtilitaAPP->findChild<QAction*>(name)->setVisible(tratt);
  nascondiGrafico();
  filtraEventi();
}

void QdcTrattApp::miImpostaConclusoClick() {
  if (!SQLEventi.Active() || SQLEventi.IsEmpty()) return;
  if (SQLEventi.FieldByName("STATO").asString() == "CONCLUSO") {
    plat::ShowMessage(kAppGiaConcluso);
    return;
  }
  const QString tipo = SQLEventi.FieldByName("TIPO_TRATTAMENTO").asString();
  if (plat::MessageDlg(AppDomandaStato("CONCLUSO", tipo, SQLEventi.FieldByName("PRODOTTI").asString()),
                       plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  // After an error the list is not reloaded and the current row stays where it was.
  if (!Guard([&] {
    AppImpostaConcluso(SQLEventi.FieldByName("UTENTE").asInteger(),
                       SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").asInteger());
  })) return;
  filtraEventi();
  // Reopening the query loses the position, so the row is sought again by its type, copied before
  // the reload.
  SQLEventi.Locate("TIPO_TRATTAMENTO", tipo);
}

void QdcTrattApp::miImpostaInCorsoClick() {
  if (!SQLEventi.Active() || SQLEventi.IsEmpty()) return;
  if (SQLEventi.FieldByName("STATO").asString() == "IN CORSO") {
    plat::ShowMessage(kAppGiaInCorso);
    return;
  }
  const QString tipo = SQLEventi.FieldByName("TIPO_TRATTAMENTO").asString();
  const int tp = SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").asInteger();
  // The conclusions as the list read them: changed since, they stay.
  const QList<QVariantMap> conclusioni = AppConclusioniDel(conclusioniLette_, tp);
  if (plat::MessageDlg(AppDomandaStato("IN CORSO", tipo, SQLEventi.FieldByName("PRODOTTI").asString()),
                       plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  // Unlike in miImpostaConclusoClick the outcome is not tested: after a refusal the list and
  // conclusions are read again too, and a second try starts from the present data.
  Guard([&] { AppImpostaInCorso(tp, &conclusioni); });
  filtraEventi();
  SQLEventi.Locate("TIPO_TRATTAMENTO", tipo);
}

void QdcTrattApp::ModificaStatoAPP(const QString& modo) {
  if (!SQLEventi.Active() || SQLEventi.IsEmpty()) return;
  const QString numero = SQLEventi.FieldByName("NUMERO_DOC_INTERNO").asString();
  // Without a number there are no events to select by.
  if (modo == "NON IMPORTATO" && numero.trimmed().isEmpty()) {
    plat::ShowMessage(kAppNonImportatoSenzaNumero);
    return;
  }
  if (plat::MessageDlg(AppDomandaMarca(modo, SQLEventi.FieldByName("TIPO_TRATTAMENTO").asString(),
                                       SQLEventi.FieldByName("DATA").asDate().toString("dd/MM/yyyy")),
                       plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  if (!Guard([&] {
    // The two directions select by different keys: marking as imported goes by the group key of
    // the row, unmarking by the internal document number. That is why only the latter needs a
    // number above.
    if (modo == "IMPORTATO")
      AppRendiImportato(SQLEventi.FieldByName("TP_T_RAGGRUPPAMENTO").asString(), QDateTime::currentDateTime());
    else
      AppRendiNonImportato(numero);
  })) return;
  filtraEventi();
}

// Refuses, in this order, a treatment still in progress, one that already has a document number,
// one that fails the discharge check and one with no rows left to add. Only then is the import
// window opened.
void QdcTrattApp::ImportaTrattaAPP() {
  if (!SQLEventi.Active() || SQLEventi.IsEmpty()) return;
  if (SQLEventi.FieldByName("STATO").asString() == "IN CORSO") {
    plat::ShowMessage(kAppInCorso);
    return;
  }
  if (!SQLEventi.FieldByName("NUMERO_DOC_INTERNO").isNull()) {
    plat::ShowMessage(kAppGiaImportato);
    return;
  }
  const QString key = SQLEventi.FieldByName("TP_T_RAGGRUPPAMENTO").asString();
  // A refusal inside the block is a plain return, which Guard does not see as a failure. fatto
  // becomes true only after the last check, so both it and Guard's result are needed to go on.
  bool fatto = false;
  if (!Guard([&] {
    const QDate data = AppDataTrattamento(key);
    // A group without a valid date is checked as of today.
    if (!controllaCaricaScarichiAPP(key, data.isValid() ? data : QDate::currentDate())) return;
    // Late check-ins of a group in the register where it already has them all.
    if (AppRigheMancanti(key) == 0) {
      plat::ShowMessage(kAppNienteDaAggiungere);
      return;
    }
    fatto = true;
  }) || !fatto)
    return;
  apriImportazione();
  // The callback is optional. It runs however the import window was closed, because
  // apriImportazione reports no outcome.
  if (aggiornaRegistro) aggiornaRegistro();
  filtraEventi();
}

// Gives each distinct key of the loaded rows a colour: types B, A, B in the discharge list yield
// two keys, coloured in the order A, B. Each click starts afresh, and with a closed query it only
// drops the old colours.
void QdcTrattApp::imgEvidenziaClick() {
  const bool tratt = ui->rbTrattamentiAPP->isChecked();
  DbQuery& q = tratt ? SQLEventi : SQLScarico;
  QHash<QString, QColor>& colori = tratt ? slEvTrattamentoAPP : slEvScaricoAPP;
  colori.clear();
  if (!q.Active()) return;
  QStringList chiavi;
  // The walk moves the query itself, so the current row ends up as the first one, not the one the
  // user had selected.
  for (q.First(); !q.Eof(); q.Next()) {
    const QString tipo = q.FieldByName("TIPO_TRATTAMENTO").asString();
    if (tipo.isEmpty()) continue;
    // The key must be built just as in paintCell, or the colours stored here would not be found
    // when drawing.
    const QString k = tratt ? AppChiaveEvidenzia(tipo, q.FieldByName("NUMERO_DOC_INTERNO").asString()) : tipo;
    if (!chiavi.contains(k)) chiavi << k;
  }
  chiavi.sort();
  for (const QString& k : chiavi) colori.insert(k, coloreChiaro());
  q.First();
  (tratt ? ui->dbgEventi : ui->dbgScarico)->viewport()->update();
}

// Sets colours, icon and text of one cell, then draws it. The row's colours come first and the
// column's own font colour after them, so a state or product colour also holds on a highlighted
// row.
void QdcTrattApp::paintCell(plat::GridCell& cell, bool scarichi) {
  DbQuery* q = cell.query();
  if (!q || q->IsEmpty()) {
    cell.DefaultDrawColumnCell();
    return;
  }
  // A field missing from the cell's query reads as an empty string, so the tests below need no
  // check of their own.
  auto val = [&cell](const char* f) { return cell.hasField(f) ? cell.value(f).toString() : QString(); };
  const QString tipo = val("TIPO_TRATTAMENTO");
  const QString chiave = scarichi ? tipo : AppChiaveEvidenzia(tipo, val("NUMERO_DOC_INTERNO"));
  const QHash<QString, QColor>& colori = scarichi ? slEvScaricoAPP : slEvTrattamentoAPP;
  cell.option.backgroundBrush = QColor(64, 64, 64);
  cell.fontColor = Qt::white;
  if (colori.contains(chiave)) {
    cell.option.backgroundBrush = colori.value(chiave);
    cell.fontColor = Qt::black;
  }
  const QString titolo = cell.column.title();
  if (titolo == "Imp") {
    // In the treatment list a document number marks the row as imported; in the discharge list it
    // is a non-empty TP_IMPORTATO.
    const bool imp = !val(scarichi ? "TP_IMPORTATO" : "NUMERO_DOC_INTERNO").isEmpty();
    // Amber: check-ins still to import of a treatment already in the register.
    const bool parziale = !scarichi && !imp && val("IMPORTAZIONE") == "PARZIALE";
    const int h = cell.rect().height();
    // The mark is a circle in a square as high as the row, with a margin of 3 pixels: a height of
    // 20 gives a circle 14 wide. Clearing the text afterwards leaves the icon alone in the cell.
    QPixmap px(h, h);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setBrush(imp ? QColor(40, 170, 60) : parziale ? QColor(240, 170, 30) : QColor(200, 200, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(3, 3, h - 6, h - 6));
    p.end();
    cell.icon = px;
    cell.iconRect = QRect(cell.rect().topLeft(), QSize(h, h));
    cell.option.text.clear();
  } else if (titolo == "Azienda DOVE" || (scarichi && titolo == "Azienda")) {
    const QString c = val(scarichi ? "AZIENDA_COLORE" : "COLORE_AZ");
    // An empty colour or "clWindowText" means no colour of its own, so the font colour chosen for
    // the row stays.
    if (!c.isEmpty() && c != "clWindowText") cell.fontColor = coloreNome(c);
  } else if (titolo == "Stato") {
    cell.fontColor = val("STATO") == "IN CORSO" ? QColor(Qt::yellow) : QColor(Qt::green);
  } else if (scarichi && titolo == "Prodotto") {
    cell.fontColor = val("FITO_FERTI") == "FITO" ? QColor(Qt::red) : QColor(Qt::green);
  }
  // Has to stay last, as it draws with the options set above.
  cell.DefaultDrawColumnCell();
}

// Identifies the current treatment by group key and document number, "0" standing for a null
// number: key K7 gives "K7|0" and, once numbered 12, "K7|12". The chart is hidden only when this
// text changes, so a reload that lands on the same treatment keeps it. With no rows the text is
// empty.
void QdcTrattApp::setoldTrattamentoAPP() {
  QString attuale;
  if (SQLEventi.Active() && !SQLEventi.IsEmpty())
    attuale = SQLEventi.FieldByName("TP_T_RAGGRUPPAMENTO").asString() + "|" +
              (SQLEventi.FieldByName("NUMERO_DOC_INTERNO").isNull()
                   ? QString("0")
                   : SQLEventi.FieldByName("NUMERO_DOC_INTERNO").asString());
  if (attuale != oldTrattamentoAPP) nascondiGrafico();
  oldTrattamentoAPP = attuale;
}

void QdcTrattApp::nascondiGrafico() {
  ui->chartAPP->hide();
  // The caption is also the state: btChartClick takes any text other than "VISUALIZZA" as a chart
  // on show. A new wording must be changed in both places.
  ui->btChartAPP->setText("VISUALIZZA");
}

void QdcTrattApp::btChartClick() {
  if (ui->btChartAPP->text() != "VISUALIZZA") {
    nascondiGrafico();
    return;
  }
  if (!SQLEventi.Active() || SQLEventi.IsEmpty()) return;
  if (ui->rbLuoghiTP->isChecked())
    mostraChartTP_Luoghi();
  else
    mostraChartTP_Operatori();
}

void QdcTrattApp::mostraGrafico(const QList<AppBarra>& barre, const QString& titolo) {
  // DisegnaBarre leaves the old chart in the view when it returns false, so the view is hidden and
  // a message takes its place.
  if (!DisegnaBarre(ui->chartAPP, barre, titolo)) {
    nascondiGrafico();
    ui->lbInfoChartAPP->setText("NESSUN TRATTAMENTO SELEZIONATO.");
    return;
  }
  ui->lbInfoChartAPP->clear();
  ui->chartAPP->show();
  ui->btChartAPP->setText("NASCONDI");
}

void QdcTrattApp::mostraChartTP_Luoghi() {
  // The bars are selected by TRATTAMENTO_PROGRAMMATO, so a row where it is null stops here before
  // any data is read.
  if (SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").isNull()) {
    nascondiGrafico();
    ui->lbInfoChartAPP->setText("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  Guard([&] {
    mostraGrafico(AppChartLuoghi(SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").asInteger(),
                                 SQLEventi.FieldByName("NUMERO_DOC_INTERNO").asString(), QDate::currentDate()),
                  "TERRENI TRATTATI CON: " + SQLEventi.FieldByName("TIPO_TRATTAMENTO").asString() +
                      "           PRODOTTI: " + SQLEventi.FieldByName("PRODOTTI").asString());
  });
}

// Same course as mostraChartTP_Luoghi with operators as the bars; a change to the null check or
// the title there usually belongs here too.
void QdcTrattApp::mostraChartTP_Operatori() {
  if (SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").isNull()) {
    nascondiGrafico();
    ui->lbInfoChartAPP->setText("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  Guard([&] {
    mostraGrafico(AppChartOperatori(SQLEventi.FieldByName("TRATTAMENTO_PROGRAMMATO").asInteger(),
                                    SQLEventi.FieldByName("NUMERO_DOC_INTERNO").asString(), QDate::currentDate()),
                  "OPERATORI COINVOLTI PER: " + SQLEventi.FieldByName("TIPO_TRATTAMENTO").asString() +
                      "           PRODOTTI: " + SQLEventi.FieldByName("PRODOTTI").asString());
  });
}

void QdcTrattApp::imgStampaClick() {
  const bool tratt = ui->rbTrattamentiAPP->isChecked();
  // Reloads in the order wanted for the print, treatments by UTENTE and discharges by AZIENDA. The
  // report reads the same query as the grid, so the list on screen takes that order too.
  filtraEventi(tratt ? "UTENTE" : "AZIENDA");
  DbQuery& q = tratt ? SQLEventi : SQLScarico;
  if (!q.Active() || q.IsEmpty()) {
    plat::ShowMessage("Nessun record Rilevato");
    return;
  }
  const QString nome = tratt ? "EventiTrattamenti.rtm" : "EventiScarico.rtm";
  plat::Report ppStampaEventi, ppScarico;
  plat::Report& r = tratt ? ppStampaEventi : ppScarico;
  if (!r.LoadTemplate("Reports\\" + nome)) return;
  // Template, pipeline name and query are all chosen by the same mode and must be kept matched.
  r.SetPipeline(tratt ? "dbpEventi" : "dbpScarico", &q);
  // The report is local to this function, so a replacement for stampa must have finished with it
  // on return.
  stampa(r, nome);
}

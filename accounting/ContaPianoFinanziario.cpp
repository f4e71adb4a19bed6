/*
 * Turns the farm and date filters into either a bar chart by month or a grid of single
 * instalments, both starting from an opening liquidity figure. imgEseguiChPFClick reloads that
 * figure and then runs filtraChartPF or filtraTablePF, according to the radio buttons. The chart
 * works from rows kept in SQLPF, while the grid reads the open query SQLPFTabella directly. The
 * two prints rerun the matching filter first and then hand the same rows to a report. Highlighting
 * keeps one colour per year and month in AColorsOR, which the cell painter looks up.
 */
#include "ContaPianoFinanziario.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QValueAxis>

#include "AccountSql.h"
#include "CFP.h"
#include "ContaListeData.h"
#include "ChartLook.h"
#include "ContaRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ContaToday.h"
#include "Messages.h"
#include "MutuiData.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "VCLGrid.h"
#include "FirstShown.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ContaPianoFinanziario.h"

using plat::DbError;

TContaPianoFinanziario::TContaPianoFinanziario(QWidget* parent)
    : QWidget(parent),
      SQLPFTabella(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TContaPianoFinanziario) {
  ui->setupUi(this);
  ui->cbMesePF->addItems(QStringList{""} + conta::MonthItems());
  // The list starts from next year, so instalments that fall due after December can be planned
  // too; with a current year of 2025 it runs from 2026 down to 2020.
  ui->cbAnnoPF->addItems(QStringList{""} + conta::YearItems(ContaToday().year() + 1));
  const int year = ContaToday().year();
  ui->dtpDaDataPF->setDate(QDate(year, 1, 1));
  ui->dtpADataPF->setDate(QDate(year, 12, 31));
  // Setting the combo from code does not emit activated, the signal that leads to cbAnnoPFSelect,
  // so the two dates above are set by hand to the same year.
  ui->cbAnnoPF->setCurrentText(QString::number(year));
  reg::InstallFloatKeyFilter(ui->eLiquiditaPF);
  conta::ClearOnShiftEsc(ui->cbAziendaPF);
  conta::DarkGrid(ui->dbgPFT);
  ui->dbgPFT->setDataSource(&SQLPFTabella);
  // The titles are also the keys by which dbgPFTDrawColumnCell picks a column's colour, so a title
  // renamed here must be changed there as well.
  ui->dbgPFT->setColumns(
      {"DATA_SCADENZA", "NOME_AZ", "DESCRIZIONE", "NUMERO_DOC", "DATA_DOC", "IMPORTO_RATA", "DELTA"},
      {"Data Scadenza", "Azienda", "Descrizione", "N. Doc.", "Data Doc", "Importo Rata", "Saldo Progressivo"});
  for (const char* f : {"IMPORTO_RATA", "DELTA"}) ui->dbgPFT->setDisplayFormat(f, "#,0.00");
  ui->dbgPFT->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgPFT->setOnDrawColumnCell([this](plat::GridCell& c) { dbgPFTDrawColumnCell(c); });
  ui->dbcPF->setRenderHint(QPainter::Antialiasing);
  ui->dbcPF->hide();
  ui->dbgPFT->hide();
  // With neither the chart nor the table on show, the room below stays empty and
  // the filters keep to the top.
  if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addStretch(0);
  // The tab is not left empty: the plan of the opening choices, read when first looked at.
  plat::WhenFirstShown(this, [this] { imgEseguiChPFClick(); });
  for (auto [b, code] : std::initializer_list<std::pair<QToolButton*, const char*>>{{ui->imgResetPF, "116"},
                                                                                    {ui->imgEseguiChPF, "118"},
                                                                                    {ui->imgEvidenziaPF, "119"},
                                                                                    {ui->imgStampaPF, "Stampa"}})
    conta::HoverIcon(b, code);

  connect(ui->cbAziendaPF, &QComboBox::activated, this, [this] { setLiquidita(); });
  connect(ui->eLiquiditaPF, &QLineEdit::editingFinished, this, [this] { eLiquiditaPFExit(); });
  for (QComboBox* cb : {ui->cbMesePF, ui->cbAnnoPF})
    connect(cb, &QComboBox::activated, this, [this] { cbAnnoPFSelect(); });
  connect(ui->imgResetPF, &QToolButton::clicked, this, [this] { imgResetPFClick(); });
  connect(ui->imgEseguiChPF, &QToolButton::clicked, this, [this] { imgEseguiChPFClick(); });
  connect(ui->imgEvidenziaPF, &QToolButton::clicked, this, [this] { imgEvidenziaPFMouseUp(); });
  for (QRadioButton* rb : {ui->rbTabella, ui->rbGrafico})
    connect(rb, &QRadioButton::toggled, this, [this] { ui->imgEvidenziaPF->setVisible(ui->rbTabella->isChecked()); });
  auto* menu = new QMenu("STAMPA RIEPILOGO PIANO FINANZIARIO", this);
  menu->addAction("- Riepilogo Mensile", this, [this] { miStampaPFMeseClick(); });
  menu->addAction("- Riepilogo Dettagliato", this, [this] { miStampaPFDETTClick(); });
  connect(ui->imgStampaPF, &QToolButton::clicked, this, [this, menu] { plat::PopupAt(menu, ui->imgStampaPF); });
}

TContaPianoFinanziario::~TContaPianoFinanziario() { delete ui; }

void TContaPianoFinanziario::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (opened_) return;
  opened_ = true;
  Guard([&] {
    FillIdCombo(ui->cbAziendaPF, conta::ListaAziendeSQL());
  });
}

double TContaPianoFinanziario::liquidita() const {
  return ui->eLiquiditaPF->text().trimmed().isEmpty() ? 0 : stof(ui->eLiquiditaPF->text());
}

// Puts the stored figure into the box in place of whatever it holds. Each farm has its own option,
// farm 7 using Liquidita_7, and a farm with nothing stored gets 0; without a single farm chosen
// the figure comes from LiquiditaPF(0).
void TContaPianoFinanziario::setLiquidita() {
  Guard([&] {
    const int az = conta::ComboId(ui->cbAziendaPF);
    if (az >= 1) {
      const QVariant v = MCFP->GetOptionFromDatabase("Liquidita_" + QString::number(az));
      ui->eLiquiditaPF->setText(v.isNull() ? QString("0") : v.toString());
    } else {
      ui->eLiquiditaPF->setText(ftos(conta::LiquiditaPF(0)));
    }
  });
}

void TContaPianoFinanziario::eLiquiditaPFExit() {
  const QString text = ui->eLiquiditaPF->text().trimmed();
  double v = 0;
  if (!conta::LeggiNumero(text, v)) {
    plat::ShowMessage("La disponibilità iniziale non è un numero: " + text);
    return;
  }
  Guard([&] { conta::SalvaLiquiditaPF(conta::ComboId(ui->cbAziendaPF), v); });
}

// Derives the date range from the two combos without running the plan. A month needs a year,
// otherwise the dates stay as they are; a year alone gives January to December, and with both
// empty the current year is taken. 02- FEBBRAIO with 2024 gives 1 to 29 February 2024.
void TContaPianoFinanziario::cbAnnoPFSelect() {
  const QString mese = ui->cbMesePF->currentText();
  const QString anno = ui->cbAnnoPF->currentText();
  QDate from, to;
  if (!mese.isEmpty()) {
    if (anno.isEmpty()) {
      plat::ShowMessage("Scegliere anche l'anno del mese.");
      return;
    }
    if (!conta::MonthPeriod(mese, anno, from, to)) return;
  } else {
    const int y = anno.isEmpty() ? ContaToday().year() : anno.toInt();
    from = QDate(y, 1, 1);
    to = QDate(y, 12, 31);
  }
  ui->dtpDaDataPF->setDate(from);
  ui->dtpADataPF->setDate(to);
}

void TContaPianoFinanziario::imgResetPFClick() {
  // Index changes made from code do not emit activated, so neither the dates nor the liquidity
  // would follow; both are set explicitly below.
  ui->cbAziendaPF->setCurrentIndex(0);
  ui->cbMesePF->setCurrentIndex(0);
  ui->cbAnnoPF->setCurrentIndex(0);
  const int y = ContaToday().year();
  ui->dtpDaDataPF->setDate(QDate(y, 1, 1));
  ui->dtpADataPF->setDate(QDate(y, 12, 31));
  setLiquidita();
}

void TContaPianoFinanziario::imgEseguiChPFClick() {
  setLiquidita();
  if (ui->rbTabella->isChecked())
    filtraTablePF("VISIVO");
  else
    filtraChartPF("VISIVO");
}

void TContaPianoFinanziario::filtraChartPF(const QString&) {
  const int az = conta::ComboId(ui->cbAziendaPF);
  const QDate d0 = ui->dtpDaDataPF->date(), d1 = ui->dtpADataPF->date();
  if (!Guard([&] {
    // The instalments are asked for with the end date only, and the start date goes to ChartPF
    // separately. If the reading fails, the function returns before a widget is touched, so the
    // previous view stays on show.
    SQLPF = conta::ChartPF(conta::RateNonPagatePF(az, d1), liquidita(), d0, conta::MesiCalendario(d0, d1));
  })) return;
  titoloChart = conta::TitoloPF(az > 0 ? ui->cbAziendaPF->currentText() : QString(), d1,
                                SQLPF.isEmpty() ? 0 : SQLPF.last().deltaProg);
  auto* chart = new QChart;
  SetPlainChartTitle(chart, titoloChart);
  auto* series = new QBarSeries;
  // The order matters: the loop below picks each row's amount by position, 0 for credits, 1 for
  // debits, 2 for the delta and 3 for the running balance.
  const std::initializer_list<std::pair<const char*, QColor>> sets{{"CREDITI", QColor(0, 0, 139)},
                                                                   {"DEBITI", QColor(255, 0, 0)},
                                                                   {"DELTA", QColor(224, 255, 255)},
                                                                   {"DELTA PROGRESSIVO", QColor(255, 255, 0)}};
  QStringList labels;
  for (const conta::RigaChartPF& r : SQLPF) labels << r.descrizione;
  int i = 0;
  for (const auto& [name, colour] : sets) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    for (const conta::RigaChartPF& r : SQLPF)
      *set << (i == 0 ? r.crediti : i == 1 ? r.debiti : i == 2 ? r.delta : r.deltaProg);
    series->append(set);
    ++i;
  }
  chart->addSeries(series);
  auto* axis = new QBarCategoryAxis;
  axis->append(labels);
  chart->addAxis(axis, Qt::AlignBottom);
  series->attachAxis(axis);
  auto* values = new QValueAxis;
  chart->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
  // QChartView takes ownership of the new chart and releases the old one to the caller, so the old
  // pointer is taken before the swap and deleted after it.
  QChart* old = ui->dbcPF->chart();
  ui->dbcPF->setChart(chart);
  delete old;
  FinishChart(ui->dbcPF);
  ui->dbgPFT->hide();
  ui->dbcPF->show();
}

void TContaPianoFinanziario::filtraTablePF(const QString&) {
  const int az = conta::ComboId(ui->cbAziendaPF);
  const QDate d0 = ui->dtpDaDataPF->date(), d1 = ui->dtpADataPF->date();
  if (!Guard([&] {
    SQLPFTabella.Close();
    QVariantMap params{{"D0", d0},
                       {"D1", d1},
                       {"L", liquidita()},
                       {"TITOLO", az > 0 ? ui->cbAziendaPF->currentText().toUpper() : QString("TUTTE LE AZIENDE")}};
    // AZ is bound only for a single farm, in step with the statement, which is built from the same
    // id.
    if (az > 0) params.insert("AZ", az);
    accsql::Prepare(SQLPFTabella, conta::PFTabellaSQL(az), params);
    SQLPFTabella.Open();
  })) return;
  ui->dbcPF->hide();
  ui->dbgPFT->show();
}

// Walks the whole open table once, collects its distinct year and month pairs and draws one colour
// for each. The old colours go first, so none remain when no table is open.
void TContaPianoFinanziario::imgEvidenziaPFMouseUp() {
  TPListPFT.clear();
  AColorsOR.clear();
  if (!SQLPFTabella.Active()) return;
  for (SQLPFTabella.First(); !SQLPFTabella.Eof(); SQLPFTabella.Next()) {
    const QDate d = SQLPFTabella.FieldByName("DATA_SCADENZA").asDate();
    const QString key = QString::number(d.year()) + "|" + QString::number(d.month());
    if (!TPListPFT.contains(key)) TPListPFT << key;
  }
  SQLPFTabella.First();
  TPListPFT.sort();
  for (const QString& key : TPListPFT) {
    const int c = getcolor();
    // The number carries red in its lowest byte, then green and blue, as Windows colours do:
    // 0x00FF8000 gives red 0, green 128 and blue 255.
    AColorsOR.insert(key, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  ui->dbgPFT->viewport()->update();
}

void TContaPianoFinanziario::dbgPFTDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  const QDate d = cell.value("DATA_SCADENZA").toDate();
  // The key must be composed exactly as in imgEvidenziaPFMouseUp, without a leading zero: 5 March
  // 2025 gives 2025|3.
  const QString key = QString::number(d.year()) + "|" + QString::number(d.month());
  const bool lit = AColorsOR.contains(key);
  cell.fontColor = lit ? QColor(Qt::black) : QColor(Qt::white);
  if (lit) cell.option.backgroundBrush = AColorsOR.value(key);
  if (title == "Importo Rata") {
    cell.fontColor = cell.value("TIPO_SCADENZA").toString() == "CREDITO" ? QColor(0, 128, 0) : QColor(255, 0, 0);
  } else if (title == "Saldo Progressivo") {
    cell.fontColor = cell.value("DELTA").toDouble() >= 0 ? QColor(0, 128, 0) : QColor(255, 0, 0);
  } else if (title == "Azienda") {
    const QString c = cell.value("COLORE_AZ").toString();
    bool ok = false;
    const QColor col = StringToColor(c, &ok);
    cell.fontColor = (!c.isEmpty() && c != "clWindowText" && ok) ? col : QColor(Qt::white);
  }
  cell.DefaultDrawColumnCell();
}

void TContaPianoFinanziario::ApriRighePF(plat::DbQuery& q) { conta::ApriRigheChartPF(q, SQLPF, titoloChart); }

void TContaPianoFinanziario::miStampaPFMeseClick() {
  ui->rbGrafico->setChecked(true);
  filtraChartPF("STAMPA");
  if (SQLPF.isEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  // The query is declared before the report, so it is destroyed after it and its rows outlive the
  // report that reads them.
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  if (!Guard([&] { ApriRighePF(q); })) return;
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\PianoFinanziarioMese.rtm")) return;
  rep.SetPipeline("dbpPF", &q);
  rep.Preview(this);
}

void TContaPianoFinanziario::miStampaPFDETTClick() {
  ui->rbTabella->setChecked(true);
  filtraTablePF("STAMPA");
  if (!SQLPFTabella.Active() || SQLPFTabella.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  // The report walks the same query that feeds the grid, so repainting is held back meanwhile. A
  // template that does not load skips the preview without returning early, and the grid is
  // switched on again in either case.
  ui->dbgPFT->setUpdatesEnabled(false);
  plat::Report rep;
  if (rep.LoadTemplate("Reports\\PianoFinanziarioDettaglio.rtm")) {
    rep.SetPipeline("dbpPFT", &SQLPFTabella);
    rep.Preview(this);
  }
  ui->dbgPFT->setUpdatesEnabled(true);
}

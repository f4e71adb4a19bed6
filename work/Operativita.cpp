#include "Operativita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "GanttChart.h"
#include "GanttData.h"
#include "Messages.h"
#include "VCLFill.h"

namespace {
QDate g_today;

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QDateEdit* DateEdit(QWidget* parent, const char* name) {
  auto* d = Named(new QDateEdit(parent), name);
  d->setCalendarPopup(true);
  d->setDisplayFormat("dd/MM/yyyy");
  return d;
}
}  // namespace

QDate OperativitaToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixOperativitaToday(const QDate& day) { g_today = day; }

TfrmOperativita::TfrmOperativita(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOperativita");
  setWindowTitle("Lavorazioni");
  resize(1200, 760);
  auto* lay = new QVBoxLayout(this);
  auto* pages = Named(new QTabWidget(this), "pcLavorazioni");
  lay->addWidget(pages);
  auto* page = Named(new QWidget(pages), "tsAnalisiProgrammazione");
  pages->addTab(page, "Analisi Programmazione");
  auto* pl = new QVBoxLayout(page);
  lbInfoChart = Named(new QLabel(page), "lbInfoChart");
  pl->addWidget(lbInfoChart);
  dbc = Named(new GanttChart(page), "dbc");
  dbc->setVisible(false);
  pl->addWidget(dbc, 1);

  auto* box = Named(new QGroupBox("Filtro", page), "gbFiltroChart");
  auto* g = new QGridLayout(box);
  pl->addWidget(box);
  cbAziendaChart = Named(new QComboBox(box), "cbAziendaChart");
  cbColturaChart = Named(new QComboBox(box), "cbColturaChart");
  cbLavorazioneChart = Named(new QComboBox(box), "cbLavorazioneChart");
  cbTipoTerrenoChart = Named(new QComboBox(box), "cbTipoTerrenoChart");
  cbTipoTerrenoChart->addItems({QString(), "Luogo", "Podere", "Appezzamento"});
  cbNomeTerrenoChart = Named(new QComboBox(box), "cbNomeTerrenoChart");
  cbNomeTerrenoChart->setEnabled(false);
  dtpDaDataChart = DateEdit(box, "dtpDaDataChart");
  dtpaDataChart = DateEdit(box, "dtpaDataChart");
  cbLavorazioni = Named(new QCheckBox("Lavorazioni", box), "cbLavorazioni");
  cbLavorazioni->setChecked(true);
  cbOperatori = Named(new QCheckBox("Operatori", box), "cbOperatori");
  cbConLavo = Named(new QCheckBox("Con Lavo.", box), "cbConLavo");
  cbConLavo->setEnabled(false);
  cbTrattrici = Named(new QCheckBox("Trattrici", box), "cbTrattrici");
  cbAttrezzature = Named(new QCheckBox("Attrezzature", box), "cbAttrezzature");
  cbAzDove = Named(new QCheckBox("Az.Dove", box), "cbAzDove");
  rbProgrammate = Named(new QRadioButton("Programmate", box), "rbProgrammate");
  rbProgrammate->setChecked(true);
  rbEseguite = Named(new QRadioButton("Eseguite", box), "rbEseguite");
  imgRefreshChart = Named(new QToolButton(box), "imgRefreshChart");
  imgRefreshChart->setText("REFRESH ANALISI");
  imgRefreshChart->setToolTip("REFRESH ANALISI");
  imgResetChart = Named(new QToolButton(box), "imgResetChart");
  imgResetChart->setText("RESET FILTRO");
  imgResetChart->setToolTip("RESET FILTRO");
  int c = 0;
  auto add = [&](const char* caption, QWidget* w) {
    g->addWidget(new QLabel(caption, box), 0, c);
    g->addWidget(w, 1, c++);
  };
  add("Azienda", cbAziendaChart);
  add("Coltura", cbColturaChart);
  add("Da Data", dtpDaDataChart);
  add("A Data", dtpaDataChart);
  add("Lavorazione", cbLavorazioneChart);
  add("Luogo-Podere-Appezz.", cbTipoTerrenoChart);
  add("Nome Terreno", cbNomeTerrenoChart);
  c = 0;
  for (QWidget* w : QList<QWidget*>{cbLavorazioni, cbOperatori, cbConLavo, cbTrattrici, cbAttrezzature, rbProgrammate,
                                    rbEseguite, cbAzDove, imgRefreshChart, imgResetChart})
    g->addWidget(w, 2, c++);
  auto* btChiudi = Named(new QPushButton("Chiudi", this), "btChiudi");
  connect(btChiudi, &QPushButton::clicked, this, &QDialog::accept);
  lay->addWidget(btChiudi, 0, Qt::AlignRight);

  // Companies as a lookup: the key -1 means none.
  cbAziendaChart->addItem(QString(), -1);
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) cbAziendaChart->addItem(q.Fields(1).asString(), q.Fields(0).asInteger());
  fillWorkTypes();
  const QDate today = OperativitaToday();
  dtpDaDataChart->setDate(today);
  dtpaDataChart->setDate(today.addDays(10));

  connect(imgRefreshChart, &QToolButton::clicked, this, &TfrmOperativita::imgRefreshChartClick);
  connect(imgResetChart, &QToolButton::clicked, this, &TfrmOperativita::imgResetChartClick);
  connect(cbAziendaChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(cbTipoTerrenoChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(cbOperatori, &QCheckBox::toggled, this, [this](bool on) {
    cbConLavo->setEnabled(on);
    if (!on) cbConLavo->setChecked(false);
  });
  connect(rbProgrammate, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });
  connect(rbEseguite, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });
}

void TfrmOperativita::fillWorkTypes() {
  // Both kinds of work are charted by work type, so both offer the work types.
  FillCB3Fields(cbLavorazioneChart, "TIPOLAVO", "ID", "NOME", {}, {}, {});
}

QString TfrmOperativita::companyKey() const {
  const QVariant key = cbAziendaChart->currentData();
  if (cbAziendaChart->currentIndex() < 0 || key.isNull() || key.toInt() == -1) return {};
  return key.toString();
}

void TfrmOperativita::FiltraTerreniChart() {
  FiltraTerreni(cbTipoTerrenoChart, cbNomeTerrenoChart, companyKey(), cbColturaChart->currentText(), "APPEZZAMENTO");
}

void TfrmOperativita::FiltraChart() {
  const gantt::ChartType type{rbEseguite->isChecked(), cbConLavo->isChecked(), cbAzDove->isChecked()};
  bool ok = false;
  try {
    ok = filterChartLavoProg2(dbc, companyKey(), cbLavorazioneChart->currentText(), dtpDaDataChart->date(),
                              dtpaDataChart->date(), cbColturaChart->currentText(), cbTipoTerrenoChart->currentText(),
                              cbNomeTerrenoChart->currentText(), gantt::ChartTypeText(type));
  } catch (const plat::DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    dbc->setVisible(false);
    return;
  }
  if (!ok) {
    dbc->setVisible(false);
    lbInfoChart->setText(gantt::NoRowsInfo(type.eseguite, dtpDaDataChart->date(), dtpaDataChart->date()));
    return;
  }
  lbInfoChart->clear();
  const bool checked[gantt::kSeriesCount] = {cbLavorazioni->isChecked(), cbOperatori->isChecked(),
                                             cbTrattrici->isChecked(), cbAttrezzature->isChecked()};
  dbc->setVisible(RefreshGanttSeries(dbc, checked));
  dbc->update();
}

void TfrmOperativita::imgRefreshChartClick() {
  FiltraTerreniChart();
  FiltraChart();
}

void TfrmOperativita::imgResetChartClick() {
  const QDate today = OperativitaToday();
  dtpDaDataChart->setDate(today);
  dtpaDataChart->setDate(today.addDays(15));
  cbAziendaChart->setCurrentIndex(0);
  cbColturaChart->setCurrentIndex(-1);
  cbColturaChart->clear();
  cbLavorazioneChart->setCurrentIndex(0);
  cbNomeTerrenoChart->clear();
  cbNomeTerrenoChart->setEnabled(false);
  cbTipoTerrenoChart->setCurrentIndex(0);
  dbc->setVisible(false);
  FiltraChart();
}

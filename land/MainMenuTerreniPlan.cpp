// The land browser's cultivation plan tab: its import, the plots made from
// it, its filter and the colours of its groups.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>

#include "AccountSql.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "LandQueries.h"
#include "LandWindowsData.h"
#include "MainMenuTerreni.h"
#include "MainMenuTerreniShared.h"
#include "Messages.h"
#include "PianoColturale.h"
#include "PianoColturaleCsv.h"
#include "PianoColturaleRows.h"
#include "Session.h"
#include "StopProgress.h"
#include "Storage.h"
#include "ui_MainMenuTerreni.h"

using plat::DbError;
using plat::DbQuery;
using namespace terreni::browser;

// A negative result means the run failed and said so itself, so the grids keep what they show.
// Zero reloads them as well: a run that created no plot may still have updated or linked some.
// Lists that are not open stay closed.
void TfrmMainMenuTerreni::btCreaAppezzamentiPCClick() {
  if (CreaAppezzamentiPC() < 0) return;
  for (const char* n : {"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLPianoColturale"}) {
    DbQuery& q = Q(n);
    if (q.Active()) q.Refresh();
  }
}

void TfrmMainMenuTerreni::imgImportaPCClick() {
  const QString file = plat::Msg().OpenFileDialog(
      "IMPORTA PIANO COLTURALE", "Piano Colturale|*.csv", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  if (file.isEmpty()) return;
  if (plat::MessageDlg("Vuoi importare il Piano Colturale Selezionato ?\r\n" + QFileInfo(file).fileName(),
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  QFile f(file);
  const QString name = QFileInfo(file).fileName();
  // Tested on the file's size before it is opened, so an oversized file is refused without being
  // read into memory. ImportPianoColturale repeats the test on the bytes it receives.
  if (f.size() > pc::kMaxRegisterBytes) {
    plat::ShowMessage(pc::RegisterTooLarge(name, f.size()));
    return;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    plat::ShowMessage("Errore " + f.errorString());
    return;
  }
  // Declared outside the block below, so that the progress window is gone before the grids reload.
  bool imported = false;
  {
    plat::StopProgress bar("Importazione Piano Colturale " + name, this);
    // The import asks for the company before its first step: a bar that rose
    // later would cover the question and take its Enter.
    bar.dialog().show();
    imported = ImportPianoColturale(f.readAll(), QDateTime::currentDateTime(), name, bar.callback());
  }
  // The plots reload too, because the import can change the surfaces and sales of automatic plots.
  // The plan has to reload before the highlighting, which collects its groups from the loaded
  // rows.
  if (imported) {
    DbQuery& apz = Q("SQLAppezzamento");
    if (apz.Active()) apz.Refresh();
    Q("SQLPianoColturale").Refresh();
    imgEvidenziaPCClick();
  }
}

void TfrmMainMenuTerreni::setupPlan() {
  DbQuery& pc = Q("SQLPianoColturale");
  ensureOpen(pc);
  ui->dbgPC->setDataSource(&pc);
  // Plan rows come from the import: the navigator keeps its own actions,
  // a delete among them asking first.
  ui->dbNavPC->setDataSource(&pc);
  // True lets the navigator carry out its own action. Delete ends with false whatever the answer,
  // because a confirmed removal is done here through RemoveUnit and must not be done a second
  // time.
  ui->dbNavPC->setBeforeAction([&pc](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    pc.Cancel();
    const int id = pc.FieldByName("ID").asInteger();
    const QVariantMap read = editedrows::Read(pc, "PIANO_COLTURALE");
    // Read again whatever became of the row: a refusal shows the other user's.
    plat::Guard([&] { pianocolturalerows::RemoveUnit(id, read); });
    pc.Refresh();
    return false;
  });
  // The object names of these editors double as field names, so renaming one in the form breaks
  // its binding.
  for (plat::DbEdit* e : {ui->APPEZZA_NOME, ui->AZIENDA_NOME, ui->NOME_COMUNE}) {
    e->setDataSource(&pc);
    e->setDataField(e->objectName());
  }
  ui->dbgPC->setColumns({"NOME", "AZIENDA_NOME", "APPEZZA_NOME", "FOGLIO", "PARTICELLA", "SUPERFICIE_VITATA",
                         "SESTO_IMPIANTO", "NOME_COLTURA", "NOME_VARIETA", "CEPPI", "ANNO_IMPIANTO"},
                        {"Descrizione", "Azienda", "Appezzamento", "Foglio", "Particella", "Coltivato", "Sesto Imp.",
                         "Coltura", "Varietà", "Ceppi", "Anno"});
  ShowSurfaces(ui->dbgPC);
  ui->dbgPC->setSortOnTitleClick(true);
  ui->dbgPC->setMultiSelect(true);
  // The binary search relies on slPCRag being sorted, and the position found is also the index
  // into AColors; imgEvidenziaPCClick builds both. With groups "A" and "B", a row of "B" gets k =
  // 1 and AColors[1] as background. Rows outside the list, or before the first highlighting, stay
  // white on the grid's own background.
  ui->dbgPC->setOnDrawColumnCell([this](plat::GridCell& cell) {
    cell.fontColor = QColor(Qt::white);
    const QString group = cell.value("RAGGRUPPAMENTO").toString();
    const auto it = std::lower_bound(slPCRag.cbegin(), slPCRag.cend(), group);
    if (!group.isEmpty() && it != slPCRag.cend() && *it == group) {
      const int k = int(it - slPCRag.cbegin());
      if (k < AColors.size() && cell.painter) cell.painter->fillRect(cell.rect(), AColors[k]);
      cell.fontColor = QColor(Qt::black);
    }
    // Tested last so that red wins over both white and black: an inactive unit keeps its group's
    // background but is written in red. The fill and the font colour must be set before the
    // default drawing below.
    const QString attivo = cell.value("ATTIVO").toString();
    if (attivo.isEmpty() || attivo == "FALSE") cell.fontColor = QColor(Qt::red);
    cell.DefaultDrawColumnCell();
  });
  connect(ui->dbgPC, &QAbstractItemView::clicked, this, &TfrmMainMenuTerreni::UpdateImgPC);
  // Moves of the current row load pictures only while the plan tab is in front.
  connect(&pc, &DbQuery::currentChanged, this, [this] {
    if (onPlanTab()) UpdateImgPC();
  });
  sumOnRelease(ui->dbgPC, ui->eRiepilogoPC);
  ui->eRiepilogoPC->hide();
  connect(ui->imgEvidenziaPC, &QToolButton::clicked, this, &TfrmMainMenuTerreni::imgEvidenziaPCClick);
  connect(ui->imgSelezioneMultiPC, &QToolButton::clicked, this, &TfrmMainMenuTerreni::imgSelezioneMultiPCClick);

  DbQuery& var = Q("SQLVarietaColtura");
  ensureOpen(var);
  ui->cbFiltraVarieta->setListSource(&var);
  ui->cbFiltraVarieta->setKeyField("CODICE_NAZIONALE");
  ui->cbFiltraVarieta->setListField("NOME_VARIETA");
  // Held in a member because the combo is given a plain pointer to the query and goes on using it
  // after this method returns.
  comuniAcc_ = std::make_unique<DbQuery>(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(*comuniAcc_, PlanMunicipalitiesSQL());
  comuniAcc_->Open();
  ui->cbFiltraComune->setListSource(comuniAcc_.get());
  ui->cbFiltraComune->setKeyField("COD_ISTAT");
  ui->cbFiltraComune->setListField("NOME_COMUNE");
  // Key changes made while busy_ is set do not filter, so code that sets several combos can filter
  // once afterwards.
  for (plat::DbLookupCombo* cb : {ui->cbFiltraVarieta, ui->cbFiltraComune})
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, [this] {
      if (!busy_) FiltraPC();
    });
}

// The old filter is switched off first, so an empty text leaves the whole plan visible.
void TfrmMainMenuTerreni::FiltraPC() {
  DbQuery& pc = Q("SQLPianoColturale");
  pc.setFiltered(false);
  const QString text = terreni::FilterPC(choices(), keyOf(ui->cbFiltraVarieta), keyOf(ui->cbFiltraComune));
  if (text.isEmpty()) return;
  pc.setFilter(text);
  pc.setFiltered(true);
}

void TfrmMainMenuTerreni::imgEvidenziaPCClick() {
  DbQuery& pc = Q("SQLPianoColturale");
  if (!pc.Active() || pc.IsEmpty()) return;
  // Read by position: the current row and the grid stay where they are.
  const int col = pc.fieldIndex("RAGGRUPPAMENTO");
  QStringList groups;
  for (int r = 0; r < pc.RecordCount(); ++r) {
    const QString g = pc.valueAt(r, col).toString();
    if (!g.isEmpty()) groups << g;
  }
  // Sorting serves two ends: the cell drawing searches this list by halves, and each group needs
  // one fixed position to share with its colour.
  groups.sort();
  groups.removeDuplicates();
  slPCRag = groups;
  AColors.clear();
  // One colour per group, at the same index. The number carries red in its lowest byte: 0x336699
  // gives red 0x99, green 0x66 and blue 0x33.
  for (qsizetype k = 0; k < slPCRag.size(); ++k) {
    const int c = getcolor();
    AColors << QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  }
  ui->dbgPC->viewport()->update();
}

// Loads the company, crop and plot pictures of the current row. One try spans the three loads, so
// a DbError in one also skips those after it.
void TfrmMainMenuTerreni::UpdateImgPC() {
  DbQuery& pc = Q("SQLPianoColturale");
  if (!pc.Active() || pc.IsEmpty()) return;
  try {
    const int azi = pc.FieldByName("AZIENDA").asInteger();
    if (!pc.FieldByName("FORMATO_FILE").isNull())
      loadImgDB(ui->imgAziendaPC, AccountUtente, "AZIENDA", azi, azi, pc.FieldByName("FORMATO_FILE").value(), "IMG1");
    loadImgNAME(ui->imgColturaPC, {}, pc.FieldByName("TIPO_COLTURA").asString(), "TC");
    loadImgDB(ui->imgAppezzaPC, AccountUtente, "APPEZZAMENTO", azi, pc.FieldByName("APPEZZAMENTO").asInteger(), "png",
              "IMG1");
  } catch (const DbError&) {
    // A missing picture leaves its control empty.
  }
}

// Switching multiple selection off also resets and hides the sum, which would otherwise describe
// rows no longer selected.
void TfrmMainMenuTerreni::imgSelezioneMultiPCClick() {
  multiSelPC = !multiSelPC;
  ui->lbMPPC->setVisible(multiSelPC);
  ui->dbgPC->setMultiSelect(multiSelPC);
  if (!multiSelPC) {
    ui->eRiepilogoPC->setText("...");
    ui->eRiepilogoPC->hide();
  }
}

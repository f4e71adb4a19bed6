/*
 * Shows one shared query in a grid with a navigator and leaves adding and changing rows to an
 * editor supplied as a callback. The constructor opens the query and wires the navigator and the
 * double click. insertRecord first puts the query on a new row, editRecord keeps the current one,
 * and both then call open_, so the editor finds its record through the query. The Make functions
 * choose query, columns and editor for companies, places, estates and plots. The window keeps only
 * a reference to the query, which must outlive it.
 */
#include "LandListWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Azienda.h"
#include "CFP.h"
#include "DBData.h"
#include "LandQueries.h"
#include "Appezzamento.h"
#include "Guard.h"
#include "Luogo.h"
#include "MappaAppezzamento.h"
#include "Podere.h"
#include "Messages.h"
#include "VCLEdit.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

TfrmLandList::TfrmLandList(QWidget* parent, DbQuery& q, const QString& title, const QString& gridName,
                           const QStringList& fields, const QStringList& titles, Open open)
    : QDialog(parent), q_(q), open_(std::move(open)) {
  setObjectName("frmLandList");
  setWindowTitle(title);
  setWindowState(FormSize);
  resize(900, 500);
  Guard([&] {
    // Closing first makes the open below read the rows again; a query with a record still in
    // editing is left open so that the pending change is kept.
    if (!q_.modified()) q_.Close();
    CustomOpenQuery(q_);
  });
  grid = new plat::DbGrid(this);
  grid->setObjectName(gridName);
  // Columns before the rows: a list may hold its shown columns alone.
  grid->setColumns(fields, titles);
  grid->setDataSource(&q_);
  ShowSurfaces(grid);
  navigator = new DbNavigator(this);
  // mid(3) drops the "dbg" prefix: "dbgLuogo" gives "navLuogo". A grid name therefore needs a
  // prefix of three letters.
  navigator->setObjectName("nav" + gridName.mid(3));
  navigator->setDataSource(&q_);
  navigator->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast,
                                DbNavigator::nbInsert, DbNavigator::nbEdit, DbNavigator::nbRefresh});
  // Returning false stops the navigator's own insert or edit, since the slot has already dealt
  // with it; the other buttons return true and act as usual.
  navigator->setBeforeAction([this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbInsert) return insertRecord(), false;
    if (b == DbNavigator::nbEdit) return editRecord(), false;
    return true;
  });
  auto* caption = new QLabel(title, this);
  caption->setObjectName("Panel1");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(caption);
  lay->addWidget(navigator);
  lay->addWidget(grid, 1);
  connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmLandList::editRecord);
}

void TfrmLandList::insertRecord() {
  // Without a new row the editor would open on whatever record was current, so a failed insert
  // ends here.
  if (!Guard([&] { q_.Insert(); })) return;
  open_(this, grid);
}

void TfrmLandList::editRecord() {
  // With no current row there is nothing to edit, and the editor is not opened.
  if (!q_.Active() || q_.IsEmpty()) return;
  open_(this, grid);
}

TfrmLandList* MakeAziendaList(QWidget* parent, bool terzisti) {
  // A reference to the shared query, so the callback's capture stays valid after this function
  // returns, for as long as that query exists.
  DbQuery& q = MDBData->Q(terzisti ? "SQLAziendeTERZISTE" : "SQLAzienda");
  const QString kind = terzisti ? "TERZISTA" : "PROPRIA";
  return new TfrmLandList(
      parent, q, terzisti ? "Aziende Terziste" : "Aziende", terzisti ? "dbgTerzisti" : "dbgAzienda",
      {"CODICE", "NOME", "NOME_BREVE", "LOCALITA", "PARTITA_IVA", "CODICE_FISCALE", "ATTIVA"},
      {"Codice", "Descrizione", "Nome Breve", "Località", "Partita Iva", "Cod. Fiscale", "Attiva"},
      [&q, kind](QWidget* owner, plat::DbGrid* grid) { OpenAzienda(owner, grid, q, kind); });
}

void OpenLuogo(QWidget* owner, plat::DbGrid* grid) { OpenForm<TfrmLuogo>(grid, owner); }

TfrmLandList* MakeLuogoList(QWidget* parent) {
  return new TfrmLandList(parent, MDBData->Q("SQLLuogo"), "Luoghi", "dbgLuogo",
                          {"CODICE", "NOME", "NOME_BREVE", "LOCALITA", "PROVINCIA", "SUPERFICIE_VITATA"},
                          {"Codice", "Descrizione", "Nome Breve", "Località", "Prov", "Sup. Vitata"}, OpenLuogo);
}

TfrmLandList* MakePodereList(QWidget* parent) {
  return new TfrmLandList(parent, MDBData->Q("SQLPodere"), "Poderi", "dbgPodere",
                          {"CODICE", "NOME", "AZIENDA_NOME", "LUOGO_NOME", "TIPO_POSSESSO", "SUPERFICIE_VITATA"},
                          {"Codice", "Descrizione", "Azienda", "Luogo", "Possesso", "Sup. Col."}, OpenPodere);
}

TfrmLandList* MakeAppezzamentoList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLAppezzamento");
  auto* w = new TfrmLandList(
      parent, q, "Appezzamenti", "dbgAppezzamento",
      {"CODICE", "NOME", "AZIENDA_NOME", "LUOGO_NOME", "PODERE_NOME", "COLTURA_NOME", "SUPERFICIE_VITATA"},
      {"Codice", "Descrizione", "Azienda", "Luogo", "Podere", "Coltura", "Sup. Col."}, OpenAppezzamento);
  auto* map = new QPushButton("Mappa", w);
  map->setObjectName("btMappa");
  w->layout()->addWidget(map);
  QObject::connect(map, &QPushButton::clicked, w, [w, &q] {
    if (!q.Active() || q.IsEmpty()) return;
    // A plot with no drawn surface passes 0 to the map.
    const plat::DbField drawn = q.FieldByName("SUPERFICIE_DISEGNATA");
    OpenMappaAppezzamento(w, q.FieldByName("ID").asInteger(), drawn.isNull() ? 0 : drawn.asFloat());
  });
  return w;
}

/*
 * Runs a modal dialog with the crop types above and the varieties of the current type below, and
 * opens the window of the phenological phases. Both grids sit on data sets that MDBData shares, so
 * the editors work on the same rows the grids show. A change of the current crop type reaches
 * RefreshVarieta, which reopens the varieties for its ID and keeps that ID in shownTipo_; a new
 * variety takes its crop type from there. Navigator buttons and double clicks meet in the two
 * Before methods, which open an editor or start a deletion.
 */
#include "LandWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AccountSql.h"
#include "CFP.h"
#include "Coltura.h"
#include "CropTypeDeletion.h"
#include "DBData.h"
#include "FasiFenologiche.h"
#include "Guard.h"
#include "EditedRows.h"
#include "LandRegistryRows.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "Storage.h"
#include "TipoColtura.h"
#include "VCLEdit.h"

using namespace reg;
using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

const QString kBusy = QStringLiteral("ID movimentato.\r\nEliminazione Impossibile.");

// Plots name their crop type and variety: such a record stays.
bool usedByPlots(const QString& column, int id) {
  // The column name becomes part of the statement's text, so it goes through CheckIdent, while the
  // ID is bound as a parameter. One plot is enough: a count of 1 shows the message and returns
  // true.
  if (getValueFieldsWhere("COUNT", "ID", "APPEZZAMENTO", " AND " + plat::CheckIdent(column) + " = :ID", {{"ID", id}}) >
      0) {
    plat::ShowMessage(kBusy);
    return true;
  }
  return false;
}

}  // namespace

TfrmTipoColturaList::TfrmTipoColturaList(QWidget* parent)
    : QDialog(parent), tipi_(MDBData->Q("SQLTipoColtura")), varieta_(MDBData->Q("SQLVarietaColt")) {
  setObjectName("frmTipoColturaList");
  setWindowTitle("Tipi Coltura");
  resize(900, 600);
  auto* main = new QVBoxLayout(this);

  main->addWidget(new QLabel("Tipi Coltura", this));
  navTipoColtura = new DbNavigator(this);
  navTipoColtura->setObjectName("navTipoColtura");
  main->addWidget(navTipoColtura);
  DBGTipoColtura = new plat::DbGrid(this);
  DBGTipoColtura->setObjectName("DBGTipoColtura");
  main->addWidget(DBGTipoColtura, 2);

  main->addWidget(new QLabel("Varietà", this));
  navVarietaColtura = new DbNavigator(this);
  navVarietaColtura->setObjectName("navVarietaColtura");
  main->addWidget(navVarietaColtura);
  dbgVarietaColtura = new plat::DbGrid(this);
  dbgVarietaColtura->setObjectName("dbgVarietaColtura");
  main->addWidget(dbgVarietaColtura, 1);

  // The data set is shared and may still be open from earlier use; closing it first makes the list
  // read the rows again.
  Guard([&] {
    tipi_.Close();
    CustomOpenQuery(tipi_);
  });
  DBGTipoColtura->setDataSource(&tipi_);
  DBGTipoColtura->setColumns({"NOME", "TIPO_IMPIANTO", "DISTANZA_PIANTE", "DISTANZA_FILARI", "N_PIANTE_HA"},
                             {"Descrizione", "Tipo Impianto", "Dist Piante", "Dist Filari", "Piante HA"});
  navTipoColtura->setDataSource(&tipi_);
  navTipoColtura->setBeforeAction([this](DbNavigator::Btn b) { return navTipoColturaBefore(b); });

  RefreshVarieta();
  dbgVarietaColtura->setDataSource(&varieta_);
  dbgVarietaColtura->setColumns({"NOME_VARIETA", "NOME_TIPO_COLTURA", "NOME_CLONE"},
                                {"Descrizione", "Tipo Coltura", "Clone"});
  navVarietaColtura->setDataSource(&varieta_);
  navVarietaColtura->setBeforeAction([this](DbNavigator::Btn b) { return navVarietaColturaBefore(b); });

  // tipi_ belongs to MDBData and outlives the dialog. With this as the context object the
  // connection ends with the dialog, so a later row change cannot call into a destroyed window.
  connect(&tipi_, &DbQuery::currentChanged, this, [this] { RefreshVarieta(); });
  connect(DBGTipoColtura, &QAbstractItemView::doubleClicked, this,
          [this] { navTipoColturaBefore(DbNavigator::nbEdit); });
  connect(dbgVarietaColtura, &QAbstractItemView::doubleClicked, this,
          [this] { navVarietaColturaBefore(DbNavigator::nbEdit); });
}

// Reads the varieties again only when the wanted crop type is not the one shown. Moving from type
// 7 to type 9 compares 9 with shownTipo_ 7 and reopens; a second signal for 9 returns at once. A
// closed, empty or modified crop type list counts as -1, no type.
void TfrmTipoColturaList::RefreshVarieta() {
  int id = -1;
  if (tipi_.Active() && !tipi_.IsEmpty() && !tipi_.modified()) id = tipi_.FieldByName("ID").asInteger();
  if (id == shownTipo_ && varieta_.Active()) return;
  Guard([&] {
    varieta_.Close();
    varieta_.ParamByName("tipocolturaID").setAsInteger(id);
    CustomOpenQuery(varieta_);
    // Set last, after the open: when the read fails the old value stays, and the next call reads
    // again instead of taking the varieties as loaded.
    shownTipo_ = id;
  });
}

// Insert, edit and delete are carried out here and return false; the other buttons return true and
// are left to the navigator.
bool TfrmTipoColturaList::navTipoColturaBefore(DbNavigator::Btn b) {
  return GuardOr(false, [&] {
    switch (b) {
      case DbNavigator::nbInsert:
        tipi_.Insert();
        OpenForm<TfrmTipoColtura>(DBGTipoColtura, this);
        // The editor can leave another row current, so the varieties are matched to it; for an
        // unchanged type this returns early.
        RefreshVarieta();
        return false;
      case DbNavigator::nbEdit:
        if (tipi_.IsEmpty()) return false;
        tipi_.Edit();
        OpenForm<TfrmTipoColtura>(DBGTipoColtura, this);
        RefreshVarieta();
        return false;
      case DbNavigator::nbDelete:
        DeleteTipoColtura();
        return false;
      default:
        return true;
    }
  });
}

bool TfrmTipoColturaList::navVarietaColturaBefore(DbNavigator::Btn b) {
  return GuardOr(false, [&] {
    switch (b) {
      case DbNavigator::nbInsert:
        // Values of 0 or less mean no crop type is shown, and a variety inserted then would have
        // no type to belong to.
        if (shownTipo_ <= 0) return false;
        varieta_.Insert();
        SetField(varieta_, "TIPO_COLTURA", shownTipo_);
        OpenForm<TfrmColtura>(dbgVarietaColtura, this);
        return false;
      case DbNavigator::nbEdit:
        if (varieta_.IsEmpty()) return false;
        varieta_.Edit();
        OpenForm<TfrmColtura>(dbgVarietaColtura, this);
        return false;
      case DbNavigator::nbDelete:
        DeleteVarieta();
        return false;
      default:
        return true;
    }
  });
}

void TfrmTipoColturaList::DeleteTipoColtura() {
  if (!DeleteCropType(tipi_)) return;
  Guard([&] {
    tipi_.Refresh();
    // Neither -1, which stands for no current type, nor the ID just shown, so RefreshVarieta
    // cannot return early and reads the varieties even when the last crop type is gone.
    shownTipo_ = -2;
    RefreshVarieta();
  });
}

void TfrmTipoColturaList::DeleteVarieta() {
  if (!varieta_.Active() || varieta_.IsEmpty() || varieta_.modified()) return;
  const int id = varieta_.FieldByName("ID").asInteger();
  // The row's values are taken before the question is asked, so RemoveVariety gets them as they
  // stood when the user chose to delete.
  const QVariantMap read = editedrows::Shown(varieta_, "VARIETA_COLTURA");
  // A return inside the lambda leaves only the lambda, so fatto carries the verdict out. The
  // deletion goes on only when the check ran without error and found no plot.
  bool fatto = false;
  if (!Guard([&] {
    if (usedByPlots("VARIETA_COLTURA", id)) return;
    fatto = true;
  }) || !fatto)
    return;
  if (plat::MessageDlg("Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\n" +
                           varieta_.FieldByName("NOME_VARIETA").asString() + " ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  Guard([&] {
    landregistryrows::RemoveVariety(id, read);
    varieta_.Refresh();
  }, "Errore ", [&] {
    varieta_.Refresh();
  });
}

void OpenTipoColturaList(QWidget* parent) {
  TfrmTipoColturaList dlg(parent);
  dlg.exec();
}

void OpenFasiFenologicheWindow(QWidget* parent) {
  TfrmFasiFenologiche dlg(parent);
  dlg.frmSTATO = "INSERIMENTO";
  dlg.setWindowTitle("** INSERIMENTO ** DA FASI FENOLOGICHE");
  dlg.exec();
  Guard([&] {
    DbQuery& fasi = MDBData->Q("SQLFasiFenologiche");
    // Rows may have been added in the window; a list that is not open is left closed.
    if (fasi.Active()) fasi.Refresh();
  });
}

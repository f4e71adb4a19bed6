#pragma once
// The windows of the subsystems live in libraries above the core; each
// subsystem registers, with its one Register function, an opener per window
// class, and the core and the other subsystems open them by that name only.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace rowtable {
struct On;
}
namespace plat {
class DbQuery;
}

class QChartView;
class QCheckBox;
class QDialog;
class QRadioButton;
class QWidget;

using ModuleOpener = std::function<void(QWidget* owner)>;

// module: the window class ("TfrmMainQDC"). A null opener removes it.
void SetModuleOpener(const QString& module, ModuleOpener opener);
bool HasModuleOpener(const QString& module);
// Runs the module's opener; false when none is registered.
bool OpenModule(const QString& module, QWidget* owner);
// Every module with an opener.
QStringList ModuleOpenerNames();

// Record editors another subsystem opens on its own data set (through
// OpenForm): the subsystem registers how to make the window; the caller sets
// its public values as Qt properties before showing it.
using ModuleFactory = std::function<QDialog*(QWidget* owner)>;
// A null factory removes it.
void SetModuleFactory(const QString& module, ModuleFactory factory);
// Null when none is registered.
ModuleFactory GetModuleFactory(const QString& module);
// Every module with a factory.
QStringList ModuleFactoryNames();

// Windows a subsystem keeps for the whole session: made once the program is
// connected, freed (in reverse order) when it ends.
void AddSessionWindows(std::function<void()> make, std::function<void()> free);
void MakeSessionWindows();
void FreeSessionWindows();

// The inside of a module window whose subsystem is still to come: its title
// and a close button.
void BuildModulePlaceholder(QDialog* window, const QString& title);

// The station chart that windows of several subsystems show (the treatments
// register among them): the subsystem of the stations registers the function
// that fills it. idTLCF is the station id written with five digits;
// dbcPioggiaFoglia may be null (everything then goes on the one chart).
struct StationChartControls {
  QRadioButton *rbOra = nullptr, *rbGiorno = nullptr;
  QRadioButton *rbMax = nullptr, *rbMin = nullptr, *rbAVG = nullptr;
  QString idTLCF;
  QDate daData, aData;
  QCheckBox *cbTemperatura = nullptr, *cbUmidita = nullptr, *cbFoglia = nullptr, *cbPioggia = nullptr;
  QChartView *dbcTempUmidita = nullptr, *dbcPioggiaFoglia = nullptr;
};
using StationChartFunction = std::function<void(const StationChartControls&)>;
// A null function removes it.
void SetStationChartFunction(StationChartFunction f);
// False when no subsystem registered the function.
bool ShowStationChart(const StationChartControls& controls);

// Changes one subsystem makes on records another one owns (a counterparty
// removed with what hangs on it, a product's cost): the owner registers the
// function under a name, the caller runs it inside its own work.
inline const QString kRemoveCliFor = "RemoveCliFor";
inline const QString kSetFitoCost = "SetFitoCost";
inline const QString kSetFertiCost = "SetFertiCost";
inline const QString kRemoveOperatore = "RemoveOperatore";
inline const QString kRemoveCompany = "RemoveCompany";
using RecordAction = std::function<void(int id, double value)>;
// A null action removes it.
void SetRecordAction(const QString& name, RecordAction action);
// Throws plat::DbError when no subsystem registered the action.
void RunRecordAction(const QString& name, int id, double value = 0);

// A record written by its owner on the caller's connection (the register's
// copy between associated accounts, its import of the app's treatments): id 0
// inserts, else the target's row of that id takes the columns.
inline const QString kCopyCropType = "CopyCropType";
inline const QString kWriteDoneTreatment = "WriteDoneTreatment";
using RecordCopy = std::function<void(const rowtable::On& on, int id, const QVariantMap& columns)>;
// A null function removes it.
void SetRecordCopy(const QString& name, RecordCopy copy);
// Throws plat::DbError when no subsystem registered the copy.
void RunRecordCopy(const QString& name, const rowtable::On& on, int id, const QVariantMap& columns);

// Rows another subsystem owns, held by their owner until the caller's
// transaction ends (a planned treatment group during its import): key names them.
inline const QString kLockPlannedGroup = "LockPlannedGroup";
using RowsLock = std::function<void(const rowtable::On& on, const QString& key)>;
// A null function removes it.
void SetRowsLock(const QString& name, RowsLock lock);
// Throws plat::DbError when no subsystem registered the lock.
void RunRowsLock(const QString& name, const rowtable::On& on, const QString& key);

// The current row of a list deleted by the subsystem that owns the list's
// table, with that owner's question and checks (a crop type from the registry
// hub): true when it went.
inline const QString kDeleteCropType = "DeleteCropType";
using RowDeletion = std::function<bool(plat::DbQuery& list)>;
// A null function removes it.
void SetRowDeletion(const QString& name, RowDeletion deletion);
// Throws plat::DbError when no subsystem registered the deletion.
bool RunRowDeletion(const QString& name, plat::DbQuery& list);

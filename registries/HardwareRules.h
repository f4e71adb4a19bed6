#pragma once
// The rules of the field devices as functions of plain values: codes and
// camera picture names, on-board sensor lists, model presets, what each kind
// shows, the checks before confirmation; and the few database services the
// device windows share.
#include <QList>
#include <QString>
#include <QStringList>

#include "DbQuery.h"

class QComboBox;
class QWidget;

// The camera picture name: account (100 for the demonstration station),
// device, year, 00, day, week, day of week, hour, position, 0000, "jpeg";
// the mode decides which time fields carry values. Empty for an empty device
// text; throws plat::DbError for a device text that is not a number.
QString getBuildFileImageTLC(const QString& idHdw, const QString& mode, int year, int month, int day, int week,
                             int dayOfWeek, int hour, int position);

// account.id.place.model ("00007.00025.VignaAlta.PRO 2"); empty while the
// place or the model is missing or the id is still provisional.
QString DeviceCode(int account, const QString& idText, const QString& place, const QString& model);

// ---- on-board sensors
struct SensorDef {
  const char* code;
  int number;
  const char* box;   // the check box's name
  const char* hint;  // the hint of its image
};
// The eight sensors of the device editor, in order.
const QList<SensorDef>& Sensors();
// The seven of the register window (all but the battery).
QStringList RegisterSensorCodes();
bool HasSensor(const QString& list, const QString& code);
// The code appended, after sep when the list is not empty.
QString AddSensor(const QString& list, const QString& code, QChar sep);
// The code removed with its separator.
QString RemoveSensor(const QString& list, const QString& code, QChar sep);

// ---- the device editor's models
const QStringList& Hardware2Models();       // PRO 2, PRO 2 SIM, PRO 2 LORA, VUE, LEAF, ESSENTIAL
const QStringList& Hardware2Connections();  // SIM, LORAWAN HELIUM, LORAWAN TTN, METEO BRIDGE
struct ModelPreset {
  QStringList sensors;  // codes ticked; the others cleared
  QString connection;   // empty: none chosen
  bool cameraAndRestart = false;
  bool viewsBox = false;
};
ModelPreset PresetOfModel(const QString& model);
// Icon file names (folder ProgramImages/Hardware); empty: no picture.
QString ModelImage(const QString& model);
QString ConnectionImage(const QString& connection);

struct Hardware2Record {
  QString descrizione, azienda, luogo, modello, connessione, sensori, ddns;
  bool camera = false;
};
QString Hardware2Missing(const Hardware2Record& r);

// ---- the register window
const QStringList& HardwareKinds();  // "", HUB, STAZIONE METEO, TELECAMERA
QStringList ModelsOfKind(const QString& kind);
// What a kind shows.
struct HardwareView {
  bool hub = false, company = false, network = false, sim = false, position = false, positionEnabled = false,
       connected = false, battery = false, sensors = false, views = false, latLng = false;
};
HardwareView HardwareViewOf(const QString& kind);
// Kinds that are not connected to a hub.
bool KindWithoutHub(const QString& kind);
struct HardwareRecord {
  QString tipo, codice, descrizione, azienda, account, modello, hub;
  // A device with a connection of its own (the device editor's) reaches the
  // service without a hub.
  QString connessione{};
};
QString HardwareMissing(const HardwareRecord& r);
// The filter of estates and plots for a company, place and estate (0 or an
// empty place: not chosen); empty when nothing is chosen.
QString FiltroTerreni(int azienda, const QString& luogo, int podere);
// The hub list item of a hub: "0003-DESCRIPTION".
QString HubItem(int id, const QString& descrizione);

// ---- database services
// The account's hubs as hub-list items, in the order of their identifiers.
QStringList HubItems();
// The hub's new description copied to the devices connected to it, in the
// current account only; committed. The number of rows changed.
int RenameHub(int hubId, const QString& descrizione);
// Every distinct model of the account's devices.
QStringList AccountModels();
// Shows on the window the icons of the devices connected to the hub: the
// images named "imgHd1", "imgHd2" ... in turn, each with its kind's icon and
// the kind as hint. The number of icons shown.
int ShowImgHdw(QWidget* form, const QString& hub);
// The path of an icon of ProgramImages/<folder>.
QString HardwareIcon(const QString& file, const QString& folder = "Hardware");

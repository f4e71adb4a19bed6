/*
 * Works out what the device windows store, show and demand: picture names and device codes, sensor
 * lists, model presets, visible sections and lists of missing fields. Most functions depend on
 * their arguments alone, though the picture name also reads the current account and the
 * demonstration flag. The Missing functions return one line per absent field, so an empty text
 * means the record is complete. The database functions at the end use the connection and
 * transaction of MDBData, and RenameHub is the one that writes and commits.
 */
#include "HardwareRules.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "HardwareRows.h"
#include "Storage.h"

using plat::DbError;
using plat::DbQuery;

namespace {
// Pads with zeros but never cuts: 25 in five digits is "00025", while 123456 stays whole.
QString digits(int v, int n) { return QString::number(v).rightJustified(n, '0'); }
}  // namespace

// Time fields the mode does not use stay zero, so the name keeps its layout. Account 7, device 25,
// mode MESE, day 9, position 1 gives "00007.00025.0000.00.09.00.0.00.001.0000.jpeg" outside the
// demonstration station.
QString getBuildFileImageTLC(const QString& idHdw, const QString& mode, int year, int month, int day, int week,
                             int dayOfWeek, int hour, int position) {
  Q_UNUSED(month);
  if (idHdw.trimmed().isEmpty()) return {};
  bool ok = false;
  const int id = idHdw.trimmed().toInt(&ok);
  if (!ok) throw DbError("'" + idHdw + "' is not a valid integer value");
  const QString head = digits(fgDemoStation ? 100 : AccountUtente, 5) + "." + digits(id, 5) + ".";
  int y = 0, d = 0, w = 0, dow = 0, h = 0;
  // Empty on purpose: LIVE keeps every time field at zero but still needs the long name with the
  // position. Without this branch it would fall into the last one and get the short name.
  if (mode == "LIVE") {
  } else if (mode == "GIORNO") {
    dow = dayOfWeek, h = hour;
  } else if (mode == "MESE") {
    d = day;
  } else if (mode == "ANNO") {
    y = year, w = week, dow = dayOfWeek;
  } else {
    // An unknown mode gives a name without time or position, such as "00007.00025.0000.jpeg".
    return head + "0000.jpeg";
  }
  return head + digits(y, 4) + ".00." + digits(d, 2) + "." + digits(w, 2) + "." + digits(dow, 1) + "." +
         digits(h, 2) + "." + digits(position, 3) + ".0000.jpeg";
}

// A minus sign in the id marks a provisional number, so no code is made yet. Dots separate the
// parts of the code, so they are taken out of the place along with spaces: "S. Anna" becomes
// "SAnna". The model goes in unchanged.
QString DeviceCode(int account, const QString& idText, const QString& place, const QString& model) {
  if (place.trimmed().isEmpty() || model.trimmed().isEmpty() || idText.trimmed().isEmpty() || idText.contains('-'))
    return {};
  QString p = place;
  p.remove('.');
  p.remove(' ');
  return digits(account, 5) + "." + digits(idText.trimmed().toInt(), 5) + "." + p + "." + model;
}

// The editor's sensorBoxes follow this order, so moving or inserting an entry must be matched
// there. The codes are also written out in RegisterSensorCodes and PresetOfModel.
const QList<SensorDef>& Sensors() {
  static const QList<SensorDef> s = {
      {"TEMP", 101, "cbTemp", "TEMPERATURA"},
      {"VENTO", 102, "cbVento", "ANEMOMETRO"},
      {"UMIDITA", 103, "cbUmidita", "UMIDITA'"},
      {"PLUVI", 104, "cbPluv", "PLUVIOMETRO"},
      {"UMIDITERR", 105, "cbUmiditaTerreno", "UMIDITA' TERRENO"},
      {"TEMTERR", 106, "cbTempTerreno", "TEMPERATURA TERRENO"},
      {"BAGNAFOGLIA", 107, "cbBagnaturaFoglia", "BAGNATURA FOGLIA"},
      {"BATTERIA", 108, "cbBatteria", "STATO BATTERIA"},
  };
  return s;
}

QStringList RegisterSensorCodes() { return {"TEMP", "VENTO", "UMIDITA", "PLUVI", "UMIDITERR", "TEMTERR", "BAGNAFOGLIA"}; }

// A substring test, so it needs no separator. It works because no code in Sensors() is part of
// another: TEMTERR does not contain TEMP. A new code must keep to that.
bool HasSensor(const QString& list, const QString& code) { return !code.isEmpty() && list.contains(code); }

QString AddSensor(const QString& list, const QString& code, QChar sep) {
  if (HasSensor(list, code)) return list;
  return list.isEmpty() ? code : list + sep + code;
}

// Compares whole codes and drops duplicates and empty parts: "TEMP;;VENTO" without TEMP is
// "VENTO". The separator must be the one the list was built with, otherwise the list counts as a
// single part and nothing is removed.
QString RemoveSensor(const QString& list, const QString& code, QChar sep) {
  QStringList parts = list.split(sep, Qt::SkipEmptyParts);
  parts.removeAll(code);
  return parts.join(sep);
}

const QStringList& Hardware2Models() {
  static const QStringList m = {"PRO 2", "PRO 2 SIM", "PRO 2 LORA", "VUE", "LEAF", "ESSENTIAL"};
  return m;
}

const QStringList& Hardware2Connections() {
  static const QStringList c = {"SIM", "LORAWAN HELIUM", "LORAWAN TTN", "METEO BRIDGE"};
  return c;
}

// Sensors and connection are chosen by two separate chains. "PRO 2 LORA" gets the five PRO sensors
// from the first and LORAWAN HELIUM from the second. A model matching neither leaves both empty.
ModelPreset PresetOfModel(const QString& model) {
  ModelPreset p;
  if (model.contains("PRO") || model.contains("VUE"))
    p.sensors = {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"};
  else if (model.contains("LEAF"))
    p.sensors = {"TEMP", "UMIDITA", "BATTERIA", "BAGNAFOGLIA"};
  else if (model.contains("ESSENTIAL"))
    p.sensors = {"TEMP", "UMIDITA", "BATTERIA"};
  if (model.contains("SIM")) {
    p.connection = "SIM";
  } else if (model.contains("LORA") || model.contains("LEAF") || model.contains("ESSENTIAL")) {
    p.connection = "LORAWAN HELIUM";
  } else if (model.contains("VUE") || model == "PRO 2") {
    p.connection = "METEO BRIDGE";
    p.cameraAndRestart = true;
  }
  // Compared exactly, because a search for "PRO 2" would also match the SIM and LORA models.
  p.viewsBox = model == "VUE" || model == "PRO 2";
  return p;
}

QString ModelImage(const QString& model) {
  if (model == "PRO 2" || model == "PRO 2 SIM" || model == "PRO 2 LORA") return "PRO2.png";
  if (model == "VUE" || model == "LEAF" || model == "ESSENTIAL") return model + ".png";
  return {};
}

QString ConnectionImage(const QString& connection) {
  if (connection == "SIM") return "sim.png";
  if (connection == "LORAWAN HELIUM") return "loraHelium.png";
  if (connection == "LORAWAN TTN") return "loraTTN.png";
  if (connection == "METEO BRIDGE") return "bridge.png";
  return {};
}

QString Hardware2Missing(const Hardware2Record& r) {
  QString s;
  if (r.descrizione.trimmed().isEmpty()) s += "- Descrizione\r\n";
  if (r.azienda.trimmed().isEmpty()) s += "- Azienda\r\n";
  if (r.luogo.trimmed().isEmpty()) s += "- Luogo\r\n";
  if (r.modello.trimmed().isEmpty()) s += "- Modello\r\n";
  if (r.connessione.trimmed().isEmpty()) s += "- Connessione\r\n";
  if (r.sensori.trimmed().isEmpty()) s += "- Sensori\r\n";
  // The DDNS name is required only of a device with a camera.
  if (r.camera && r.ddns.trimmed().isEmpty()) s += "- DDNS\r\n";
  return s;
}

const QStringList& HardwareKinds() {
  static const QStringList k = {"", "HUB", "STAZIONE METEO", "TELECAMERA"};
  return k;
}

// These names differ in part from Hardware2Models: VANTAGE VUE and SIMPLE are not in that list,
// and ModelImage has no picture for them.
QStringList ModelsOfKind(const QString& kind) {
  if (kind == "HUB") return {"BRIDGE"};
  if (kind == "TELECAMERA") return {"FOSCAM FI9928P"};
  if (kind == "STAZIONE METEO") return {"PRO 2", "PRO 2 SIM", "PRO 2 LORA", "VANTAGE VUE", "LEAF", "SIMPLE"};
  return {};
}

HardwareView HardwareViewOf(const QString& kind) {
  HardwareView v;
  // Position is shown for every kind but enabled only in the three branches below. An empty or
  // other kind shows just the hub and a disabled position.
  v.position = true;
  if (kind == "HUB") {
    v.company = v.network = v.sim = v.positionEnabled = v.connected = v.latLng = true;
  } else if (kind == "STAZIONE METEO") {
    v.hub = v.company = v.network = v.positionEnabled = v.connected = v.battery = v.sensors = v.latLng = true;
  } else if (kind == "TELECAMERA") {
    v.hub = v.company = v.network = v.positionEnabled = v.connected = v.views = v.latLng = true;
  } else {
    v.hub = true;
  }
  return v;
}

bool KindWithoutHub(const QString& kind) { return kind == "HUB" || kind == "TRACKER" || kind == "HUB METEO"; }

QString HardwareMissing(const HardwareRecord& r) {
  QString s;
  if (r.tipo.trimmed().isEmpty()) s += "- Tipo di Hardware\r\n";
  if (r.codice.trimmed().isEmpty()) s += "- Codice\r\n";
  if (r.descrizione.trimmed().isEmpty()) s += "- Descrizione\r\n";
  if (r.azienda.trimmed().isEmpty()) s += "- Azienda\r\n";
  if (r.account.trimmed().isEmpty()) s += "- Account\r\n";
  if (r.modello.trimmed().isEmpty()) s += "- Modello\r\n";
  // A hub is demanded only when the kind needs one and the device has no connection of its own: a
  // STAZIONE METEO with connection SIM passes without it.
  if (!KindWithoutHub(r.tipo) && r.connessione.trimmed().isEmpty() && r.hub.trimmed().isEmpty()) s += QString::fromUtf8("- Hardware a cui è collegato\r\n");
  return s;
}

// Starting from TRUE lets each condition be appended with "and" in the same way. Company 2 with
// place "0005-Vigna" and no estate gives "TRUE and AZIENDA=2 and LUOGO=5".
QString FiltroTerreni(int azienda, const QString& luogo, int podere) {
  QString f = "TRUE";
  if (azienda > 0) f += " and AZIENDA=" + QString::number(azienda);
  // The place number is the part of the list item before "-".
  const int l = luogo.section('-', 0, 0).trimmed().toInt();
  if (!luogo.trimmed().isEmpty()) f += " and LUOGO=" + QString::number(l);
  if (podere > 0) f += " and PODERE=" + QString::number(podere);
  return f == "TRUE" ? QString() : f;
}

QString HubItem(int id, const QString& descrizione) { return digits(id, 4) + "-" + descrizione; }

QStringList HubItems() {
  QStringList items;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID, DESCRIZIONE FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND TIPO_HDW = 'HUB' ORDER BY ID");
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    items << HubItem(q.FieldByName("ID").asInteger(), q.FieldByName("DESCRIZIONE").asString());
  return items;
}

int RenameHub(int hubId, const QString& descrizione) {
  const int n = hardwarerows::RenameHub(hubId, descrizione);
  // Runs even when no row changed, on the transaction shared through MDBData.
  CustomCommitTransaction(MDBData->FDTransaction);
  return n;
}

QStringList AccountModels() {
  QStringList items;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT DISTINCT MODELLO FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND MODELLO IS NOT NULL ORDER BY MODELLO");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) items << q.Fields(0).asString();
  return items;
}

QString HardwareIcon(const QString& file, const QString& folder) {
  return QDir(ProgramFolder()).filePath("ProgramImages/" + folder + "/" + file);
}

// Expects the bare hub number, not a hub list item. A blank hub returns before the icons are
// hidden and leaves them as they are, while a text that is not a number clears them.
int ShowImgHdw(QWidget* form, const QString& hub) {
  if (!form || hub.trimmed().isEmpty()) return 0;
  const QList<QLabel*> images = form->findChildren<QLabel*>();
  // Hiding comes first, or a hub with fewer devices than the last one would keep leftover icons.
  for (QLabel* l : images)
    if (l->objectName().contains("imgHd")) l->setVisible(false);
  bool ok = false;
  const int hubId = hub.trimmed().toInt(&ok);
  if (!ok) return 0;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT a.TIPO_HDW FROM HARDWARE a WHERE a.ACCOUNT = :ACCOUNT AND a.HDW_DI_RIF = :HUB ORDER BY a.TIPO_HDW");
  q.ParamByName("HUB").setAsInteger(hubId);
  q.Open();
  int shown = 0, i = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    // Counts devices, not icons shown. If the second of three has no icon file, imgHd1 and imgHd3
    // appear, imgHd2 stays hidden and the result is 2. Devices beyond the window's labels are
    // passed over.
    ++i;
    auto* img = form->findChild<QLabel*>("imgHd" + QString::number(i));
    if (!img) continue;
    const QString kind = q.FieldByName("TIPO_HDW").asString();
    const QString file = HardwareIcon(kind + " SF 32x32.png");
    if (!QFile::exists(file)) continue;
    img->setPixmap(QPixmap(file));
    img->setVisible(true);
    img->setToolTip(kind);
    ++shown;
  }
  q.Close();
  return shown;
}

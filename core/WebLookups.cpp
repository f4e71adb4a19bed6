/*
 * Answers requests that depend on outside services, building web addresses from the installation's
 * settings or the account's globals and sending them through WebHttp. The label and map functions
 * download into a cached file and go on from that file, to open it or to upload it. The
 * municipality's site comes from a link in the database instead of a web request. The functions
 * behind a user action report trouble in a message box, while the two that return a text give an
 * empty one.
 */
#include "WebLookups.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "CFP.h"
#include "DBData.h"
#include "Installation.h"
#include "Messages.h"
#include "Storage.h"

using plat::DbError;

namespace {

QString baseUrl(QString u) {
  // Trimming comes first, since a blank after the last slash would hide it from the loop. "host//
  // " becomes "host", and callers can append a path that starts with a slash.
  u = u.trimmed();
  while (u.endsWith('/')) u.chop(1);
  return u;
}

}  // namespace

QString EtichettaPath(const QString& etichettaID) {
  // The identifier is data of the product list: it must not lead out of the folder.
  QString safe = etichettaID;
  safe.replace(QRegularExpression("[^A-Za-z0-9_\\-]"), "_");
  return QDir(ProgramFolder()).filePath("EtichetteMinisteriali/EM_" + safe + ".pdf");
}

void openEtichettaMinisteriale(const QString& etichettaID) {
  if (etichettaID.isEmpty()) {
    plat::ShowMessage("Etichetta NON DISPONIBILE.");
    return;
  }
  const QString path = EtichettaPath(etichettaID);
  const QFileInfo cached(path);
  // A label already on disk opens without asking for the service's address, so it works where none
  // is configured. A file of zero bytes counts as missing and is fetched again.
  if (cached.exists() && cached.size() > 0) {
    ShellOpenFile(path);
    return;
  }
  const QString base = baseUrl(Installation().labelServiceUrl);
  if (base.isEmpty()) {
    plat::ShowMessage("Etichetta NON DISPONIBILE.\r\nServizio etichette non configurato");
    return;
  }
  // The query carries the identifier as given, percent-encoded, while the file name uses the
  // cleaned form from EtichettaPath.
  const QString url = base + "/fitosanitariwsWeb_new/EtichettaServlet?id=" +
                      QString::fromLatin1(QUrl::toPercentEncoding(etichettaID));
  const plat::HttpResult r = WebHttp().GetToFile(url, path, 1);
  if (!r.ok) {
    plat::ShowMessage("Etichetta NON DISPONIBILE.\r\n" + r.error);
    return;
  }
  if (!r.written) {  // an empty answer is not a label, and is not kept as one
    plat::ShowMessage("File non Presente");
    return;
  }
  ShellOpenFile(path);
}

bool loadImgDaMaps(const QString& Table, const QString& IDAzienda, const QString& IDTerreno, bool ShowMsg) {
  auto fail = [](const QString& why) {
    plat::ShowMessage("Importazione Maps NON effettuata.\r\n" + why);
    return false;
  };
  bool okAz = false, okTer = false;
  // Both identifiers must be whole integers before a path or an address is built: " 12 " passes,
  // "12a" is refused. From here on the parsed numbers are used, not the texts.
  const int azienda = IDAzienda.trimmed().toInt(&okAz);
  const int terreno = IDTerreno.trimmed().toInt(&okTer);
  if (!okAz) return fail("'" + IDAzienda + "' non è un numero intero valido");
  if (!okTer) return fail("'" + IDTerreno + "' non è un numero intero valido");
  QString folder;
  if (Table == "LUOGO")
    folder = "luoghi";
  else if (Table == "PODERE")
    folder = "poderi";
  else if (Table == "APPEZZAMENTO")
    folder = "appezzamenti";
  else
    return fail("Nessuna mappa per la tabella " + Table);
  QString host = URL_Nome.trimmed();
  while (host.endsWith('/')) host.chop(1);
  if (host.isEmpty()) return fail("Indirizzo del sito dell'account non impostato");

  const QString path = getFileNameEPathImgDB(AccountUtente, Table, azienda, terreno, "png", "IMG1");
  const QString url = Installation().storageScheme + "://" + host + "/account/" + QString::number(AccountUtente) +
                      "/images/" + folder + "/" + QString::number(terreno);
  // The cached picture is replaced only by a complete, non-empty answer.
  const plat::HttpResult r = WebHttp().GetToFile(url, path, 1);
  if (!r.ok) return fail(r.error);
  if (!r.written) return fail("Risposta vuota dal server");
  if (!loadFileToSTORAGE(path)) return false;  // it said why
  if (ShowMsg) plat::ShowMessage("Importazione Maps effettuata con successo.");
  return true;
}

void openComuneSite(const QString& CodiNazionaleComune) {
  QString link;
  try {
    // The data module's own query is preferred, and opened if it is closed; without it a temporary
    // query asks the same connection. With no connection to ask, link stays empty and the user
    // gets the message below.
    if (MDBData && MDBData->hasQuery("SQLComuni_IT")) {
      plat::DbQuery& q = MDBData->Q("SQLComuni_IT");
      if (!q.Active() && MDBData->FDConnectionCOMUNI.Connected()) q.Open();
      if (q.Active()) link = q.Lookup("COD_NAZIONALE", {CodiNazionaleComune}, "LINK_SITO").toString();
    } else if (MDBData && MDBData->FDConnectionCOMUNI.Connected()) {
      plat::DbQuery q(&MDBData->FDConnectionCOMUNI, nullptr);
      q.setSQL("SELECT LINK_SITO FROM COMUNI_IT WHERE COD_NAZIONALE = :COD");
      q.ParamByName("COD").setAsString(CodiNazionaleComune);
      q.Open();
      if (!q.IsEmpty()) link = q.Fields(0).asString();
    }
  } catch (const DbError&) {
    link.clear();
  }
  if (link.trimmed().isEmpty()) {
    plat::ShowMessage("Sito NON DISPONIBILE.");
    return;
  }
  ShellOpen(QUrl::fromUserInput(link.trimmed()));
}

QString GetIP() {
  const QString base = baseUrl(Installation().publicIpUrl);
  if (base.isEmpty()) return {};
  const plat::HttpResult r = WebHttp().Get(base + "/json");
  if (!r.ok) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(r.body);
  if (!doc.isObject()) return {};
  const QJsonValue ip = doc.object().value("ip");
  return ip.isString() ? ip.toString() : QString();
}

QString ParseJSonValue(const QString& strToParse, const QString& fieldtoGet) {
  // The text must contain "OK" in capitals somewhere before it is parsed at all.
  // {"esito":"OK","n":12.50} asked for n gives "12.5".
  if (!strToParse.contains("OK")) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(strToParse.toUtf8());
  if (!doc.isObject()) return {};
  const QJsonValue v = doc.object().value(fieldtoGet);
  switch (v.type()) {
    case QJsonValue::String: return v.toString();
    // Fifteen significant digits keep long whole numbers readable: 1234567 stays "1234567", where
    // six digits would give "1.23457e+06".
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 15);
    case QJsonValue::Bool: return v.toBool() ? "true" : "false";
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default: return {};
  }
}

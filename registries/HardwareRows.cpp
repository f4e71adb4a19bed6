/*
 * Ties the HARDWARE table to HardwareRow through one column list and adds two updates that bypass
 * it. Reading, writing, data set ownership and deletion all go through the descriptor returned by
 * Table(), so a column is declared there once. The two renames run their own UPDATE, filtered by
 * account, after checking the new text against the column it goes into. They open and commit an
 * AtomicWork themselves, whereas Remove opens none and relies on the caller's.
 */
#include "HardwareRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace hardwarerows {

namespace {

// Built on the first call and then shared by every function here. Each entry pairs a column with
// the member that holds it, and the optional text is its caption. A member added to HardwareRow
// needs an entry here too, or the descriptor does not know it. ID stands apart as the key, with
// its generator named at the end.
const rowtable::Table<HardwareRow>& Table() {
  using H = HardwareRow;
  // LAT, LNG and PREZZO_ACQUISTO are QVariant members, whose C++ type does not tell that the
  // column is numeric, so their entries state Kind::Number.
  static const rowtable::Table<H> t("HARDWARE", {"ID", &H::id},
                                    {
                                        {"AZIENDA", &H::azienda},
                                        {"LUOGO", &H::luogo},
                                        {"PODERE", &H::podere},
                                        {"APPEZZAMENTO", &H::appezzamento},
                                        {"HDW_DI_RIF", &H::hdwDiRif},
                                        {"HDW_DI_RIF_DESC", &H::hdwDiRifDesc},
                                        {"ATTREZZATURA_DI_RIF", &H::attrezzaturaDiRif},
                                        {"OPERATORE_DI_RIF", &H::operatoreDiRif},
                                        {"CODICE", &H::codice, "Codice"},
                                        {"DESCRIZIONE", &H::descrizione, "Descrizione"},
                                        {"TIPO_HDW", &H::tipoHdw, "Tipo"},
                                        {"MODELLO", &H::modello, "Modello"},
                                        {"SERIALE", &H::seriale, "Seriale"},
                                        {"DDNS", &H::ddns, "DDNS"},
                                        {"IP", &H::ip, "IP"},
                                        {"USERNAME", &H::username, "Username"},
                                        {"PWD", &H::pwd, "Password"},
                                        {"SIM_NUM_TEL", &H::simNumTel, "N. Tel. SIM"},
                                        {"SIM_PIN", &H::simPin, "PIN"},
                                        {"SIM_PUK", &H::simPuk, "PUK"},
                                        {"SIM_SERIALE", &H::simSeriale, "Seriale SIM"},
                                        {"SIM_SCADENZA", &H::simScadenza},
                                        {"DATA_ULT_CAMBIO_BAT", &H::dataUltCambioBat},
                                        {"PERIODICITA_CAMBIO_BAT", &H::periodicitaCambioBat},
                                        {"ACCE_ONBOARD", &H::acceOnboard},
                                        {"ATTIVO", &H::attivo},
                                        {"TLC_MOTORIZZATA", &H::tlcMotorizzata},
                                        {"TLC_NOME_VISTA1", &H::tlcNomeVista1, "Descrizione Vista 1"},
                                        {"TLC_NOME_VISTA2", &H::tlcNomeVista2, "Descrizione Vista 2"},
                                        {"TLC_NOME_VISTA3", &H::tlcNomeVista3, "Descrizione Vista 3"},
                                        {"TLC_NOME_VISTA4", &H::tlcNomeVista4, "Descrizione Vista 4"},
                                        {"TLC_NOME_VISTA5", &H::tlcNomeVista5, "Descrizione Vista 5"},
                                        {"TLC_NOME_VISTA6", &H::tlcNomeVista6, "Descrizione Vista 6"},
                                        {"NOMEFILE_GEN", &H::nomefileGen},
                                        {"LAT", &H::lat, rowtable::Kind::Number, "Latitudine"},
                                        {"LNG", &H::lng, rowtable::Kind::Number, "Longitudine"},
                                        {"FORNITORE", &H::fornitore},
                                        {"DATA_ACQUISTO", &H::dataAcquisto},
                                        {"PREZZO_ACQUISTO", &H::prezzoAcquisto, rowtable::Kind::Number, "Prezzo"},
                                        {"NOTE", &H::note, "Note"},
                                        {"CONNESSIONE", &H::connessione},
                                        {"SN_STAZIONE", &H::snStazione},
                                        {"SN_BRIDGE", &H::snBridge},
                                        {"SN_TLC", &H::snTlc},
                                        {"UID", &H::uid},
                                        {"DEV_EUI", &H::devEui},
                                        {"APP_EUI", &H::appEui},
                                        {"APP_KEY", &H::appKey},
                                        {"WEBCAM", &H::webcam},
                                        {"RIAVVIO_REMOTO", &H::riavvioRemoto},
                                        {"DATA_INSTALLAZIONE", &H::dataInstallazione},
                                        {"FILE_METEO", &H::fileMeteo},
                                        {"FILE_IMG", &H::fileImg},
                                    },
                                    "GEN_HARDWARE_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

std::optional<HardwareRow> Read(int id) { return Table().find(id); }

void Write(HardwareRow& row, const QVariantMap* read) { rowtable::WriteKeyedAsRead(Table(), row, read); }

// A new device takes the generator's next number.
void Own(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Table()); }

// The condition starts with AND because it is appended to one the descriptor supplies. The ID part
// is what narrows the deletion to a single device.
int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

int RenameView(int id, const QString& column, const QString& name) {
  // The column name is joined into the SQL text below, where a bound value cannot stand, so only
  // these exact spellings get through. Another name, or the same in lower case, returns 0 before
  // anything is checked or run.
  if (!QStringList{"TLC_NOME_VISTA1", "TLC_NOME_VISTA2", "TLC_NOME_VISTA3", "TLC_NOME_VISTA4", "TLC_NOME_VISTA5",
                   "TLC_NOME_VISTA6"}
           .contains(column))
    return 0;
  // Takes the caption from the descriptor rather than repeating it: TLC_NOME_VISTA3 gives
  // "Descrizione Vista 3".
  QString caption;
  for (const auto& c : Table().columns())
    if (c.name == column) caption = c.caption;
  // The result is not used, so this can stop the rename only by throwing. Standing before
  // AtomicWork, it does so with no work begun.
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), Table().name(), column, name, caption);
  AtomicWork work;
  // The column is one of the six above, the name a bound value.
  const int n = rowtable::Exec({}, "UPDATE HARDWARE SET " + column + " = :NOME WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                               {{"NOME", name}, {"ID", id}});
  work.commit();
  return n;
}

// Each connected device keeps a copy of its hub's name in HDW_DI_RIF_DESC, and one UPDATE changes
// all the copies. With four devices pointing at hub 3 it returns 4. The hub's own DESCRIZIONE is
// not touched here.
int RenameHub(int hubId, const QString& descrizione) {
  // A device no other is connected to has no copy of its name to rename.
  const auto connected = rowtable::Rows(
      {}, "SELECT COUNT(*) AS N FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND HDW_DI_RIF = :ID", {{"ID", hubId}});
  // The emptiness test guards front(). With no connected device the name is not checked either,
  // since it would be stored nowhere.
  if (connected.empty() || connected.front().value("N").toInt() == 0) return 0;
  // The caption is written out because HDW_DI_RIF_DESC has none in Table().
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), Table().name(), "HDW_DI_RIF_DESC", descrizione,
                          "Descrizione");
  AtomicWork work;
  const int n = rowtable::Exec(
      {}, "UPDATE HARDWARE SET HDW_DI_RIF_DESC = :DESCRIZIONE WHERE ACCOUNT = :ACCOUNT AND HDW_DI_RIF = :ID",
      {{"DESCRIZIONE", descrizione}, {"ID", hubId}});
  work.commit();
  return n;
}

}  // namespace hardwarerows

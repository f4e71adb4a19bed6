/*
 * Fills, changes and empties FITO_APPO, the table behind the treatment sheets, through one map of
 * its columns. Callers hand over values by column name, so the Row type stays private and serves
 * only to give those values their types on the way to the table. Insert adds one row, SetOnAll
 * sets one column on all rows of the account, and Clear removes rows without naming any. Nothing
 * here starts an AtomicWork or commits, so a caller that needs several calls to stand together has
 * to see to that itself.
 */
#include "FitoAppoRows.h"

#include <optional>

namespace fitoapporows {

namespace {

using rowtable::Kind;
using rowtable::Table;
using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct Row {
  Int id;  // null: the table's trigger numbers it
  QDate data;
  QString titolo;
  // The optional integers keep "not given" apart from 0: an empty one is stored as NULL, a 0 as
  // the number.
  Int azienda;
  QString nomeAzienda, aziendaNomi;
  Int tipoColtura;
  QString nomeColtura;
  // The figures as the sheets hand them over, some carried from a product's
  // own scaled decimals: exact, and checked as they come.
  QVariant superfice, lunghezzaFilari;
  Int fitofarmaco;
  QString fitoNome, fitoFerti, avversita, umFito;
  QVariant costoFitoUm, costoTotale, percFitoErogata, acquaHaErogata, qtaMaxHa, qtaHa, qtaTot, qtaAMagazzino,
      qtaDaOrdinare, valoreOrdine, qtaTotTerz, qtaDaOrdinareTerz, costoTotTerz, costoTotOrdTerz;
  Int aziendaTerzista;
  QString aziendaTerzistaNome, luoghiIds, luoghiNomi, poderiIds;
  Int nPoderi;
  QString poderiNomi, appezzamentiIds, appezzaNomi, tuttiPod, tuttiApz, operatoriIds, nomeOperatori, nomeAtr, note;
  Int tpId;
  QString tpRaggruppamento, certificazione;
  QVariant ggLavoro;
  // The times are texts, not figures, so their entries in the column map carry no Kind::Number.
  QString oreLavoro, orePreparazione, oreTot, oreTrasferimento;
  QVariant nBotti, kmTrasferimento, minPreparazioneAtr, qtaAcquaBotteParz, qtaAcquaBottePiena, qtaAcquaTot,
      qtaProdBotteParz, qtaProdBottePiena, velocita;
};

// Built on the first call and shared by every function below. No generator name is passed at the
// end, as the fertilisers' table does, because the table's own trigger numbers the rows.
const Table<Row>& TheTable() {
  using R = Row;
  // The QVariant members are marked Kind::Number, since their type alone does not show that they
  // are figures; integers, texts and dates go by the member's own type. SetOnAll looks its column
  // up in this description, so a new column has to be added to Row and to this list before it can
  // be set there.
  static const Table<R> t("FITO_APPO", {"ID", &R::id},
                          {
                              {"DATA", &R::data},
                              {"TITOLO", &R::titolo},
                              {"AZIENDA", &R::azienda},
                              {"NOME_AZIENDA", &R::nomeAzienda},
                              {"AZIENDA_NOMI", &R::aziendaNomi},
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"NOME_COLTURA", &R::nomeColtura},
                              {"SUPERFICE", &R::superfice, Kind::Number},
                              {"LUNGHEZZA_FILARI", &R::lunghezzaFilari, Kind::Number},
                              {"FITOFARMACO", &R::fitofarmaco},
                              {"FITO_NOME", &R::fitoNome},
                              {"FITO_FERTI", &R::fitoFerti},
                              {"AVVERSITA", &R::avversita},
                              {"UM_FITO", &R::umFito},
                              {"COSTO_FITO_UM", &R::costoFitoUm, Kind::Number},
                              {"COSTO_TOTALE", &R::costoTotale, Kind::Number},
                              {"PERC_FITO_EROGATA", &R::percFitoErogata, Kind::Number},
                              {"ACQUA_HA_EROGATA", &R::acquaHaErogata, Kind::Number},
                              {"QTA_MAX_HA", &R::qtaMaxHa, Kind::Number},
                              {"QTA_HA", &R::qtaHa, Kind::Number},
                              {"QTA_TOT", &R::qtaTot, Kind::Number},
                              {"QTA_A_MAGAZZINO", &R::qtaAMagazzino, Kind::Number},
                              {"QTA_DA_ORDINARE", &R::qtaDaOrdinare, Kind::Number},
                              {"VALORE_ORDINE", &R::valoreOrdine, Kind::Number},
                              {"QTA_TOT_TERZ", &R::qtaTotTerz, Kind::Number},
                              {"QTA_DA_ORDINARE_TERZ", &R::qtaDaOrdinareTerz, Kind::Number},
                              {"COSTO_TOT_TERZ", &R::costoTotTerz, Kind::Number},
                              {"COSTO_TOT_ORD_TERZ", &R::costoTotOrdTerz, Kind::Number},
                              {"AZIENDA_TERZISTA", &R::aziendaTerzista},
                              {"AZIENDA_TERZISTA_NOME", &R::aziendaTerzistaNome},
                              {"LUOGHI_IDS", &R::luoghiIds},
                              {"LUOGHI_NOMI", &R::luoghiNomi},
                              {"PODERI_IDS", &R::poderiIds},
                              {"N_PODERI", &R::nPoderi},
                              {"PODERI_NOMI", &R::poderiNomi},
                              {"APPEZZAMENTI_IDS", &R::appezzamentiIds},
                              {"APPEZZA_NOMI", &R::appezzaNomi},
                              {"TUTTI_POD", &R::tuttiPod},
                              {"TUTTI_APZ", &R::tuttiApz},
                              {"OPERATORI_IDS", &R::operatoriIds},
                              {"NOME_OPERATORI", &R::nomeOperatori},
                              {"NOME_ATR", &R::nomeAtr},
                              {"NOTE", &R::note},
                              {"TP_ID", &R::tpId},
                              {"TP_RAGGRUPPAMENTO", &R::tpRaggruppamento},
                              {"CERTIFICAZIONE", &R::certificazione},
                              {"GG_LAVORO", &R::ggLavoro, Kind::Number},
                              {"ORE_LAVORO", &R::oreLavoro},
                              {"ORE_PREPARAZIONE", &R::orePreparazione},
                              {"ORE_TOT", &R::oreTot},
                              {"ORE_TRASFERIMENTO", &R::oreTrasferimento},
                              {"N_BOTTI", &R::nBotti, Kind::Number},
                              {"KM_TRASFERIMENTO", &R::kmTrasferimento, Kind::Number},
                              {"MIN_PREPARAZIONE_ATR", &R::minPreparazioneAtr, Kind::Number},
                              {"QTA_ACQUA_BOTTE_PARZ", &R::qtaAcquaBotteParz, Kind::Number},
                              {"QTA_ACQUA_BOTTE_PIENA", &R::qtaAcquaBottePiena, Kind::Number},
                              {"QTA_ACQUA_TOT", &R::qtaAcquaTot, Kind::Number},
                              {"QTA_PROD_BOTTE_PARZ", &R::qtaProdBotteParz, Kind::Number},
                              {"QTA_PROD_BOTTE_PIENA", &R::qtaProdBottePiena, Kind::Number},
                              {"VELOCITA", &R::velocita, Kind::Number},
                          });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

// The empty condition singles out no sheet or planned row, so this cannot be used to take out one
// sheet and keep the others.
void Clear() { TheTable().remove({}); }

void Insert(const QVariantMap& byColumn) {
  // A fresh Row for each call means that columns absent from the map stay null and carry nothing
  // over from an earlier insert. With only TITOLO and N_PODERI = 3 in the map, titolo and nPoderi
  // are set, the other members stay empty, and the empty id leaves the numbering to the trigger.
  Row r;
  TheTable().assign(r, byColumn);
  TheTable().insert(r);
}

// Sets the same value on every row of the account and returns how many rows changed, 0 when the
// account has none.
int SetOnAll(const QString& column, const QVariant& value) {
  // A column name cannot be bound as a parameter and has to be joined into the statement text. It
  // therefore passes CheckIdent and must then equal a column of the table's description; the value
  // itself stays bound as :V.
  const QString c = plat::CheckIdent(column);
  for (const auto& col : TheTable().columns())
    if (col.name == c) return rowtable::Exec({}, "UPDATE FITO_APPO SET " + c + " = :V WHERE ACCOUNT = :ACCOUNT",
                                             {{"V", value}});
  // Reached only when no described column matches. Throwing sets a misspelt name apart from an
  // empty table, which would give a plain count of 0.
  throw plat::DbError("Colonna sconosciuta in FITO_APPO: " + column);
}

}  // namespace fitoapporows

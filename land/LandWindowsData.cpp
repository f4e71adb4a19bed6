/*
 * Reads the main database for the land windows and supplies the texts of the lists they open
 * themselves. The functions that run a statement build a local query, bind their own parameters
 * and return plain values, so no cursor outlives the call. Main-database statements carry an
 * :ACCOUNT marker that the functions never bind themselves: they hand the text to accsql, while
 * the SQL-returning functions leave preparing and the remaining parameters to the caller. Joins
 * repeat the account condition, so an ID never picks up a row of another account.
 */
#include "LandWindowsData.h"

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"

using plat::DbQuery;

// Pairs hold the ID first and AZIENDA second; the picture loading of the place editor relies on
// that order.
QList<std::pair<int, int>> RowsOnPlace(const QString& table, int luogo) {
  QList<std::pair<int, int>> rows;
  // The table name is joined into the statement, so just these two names get through; another name
  // gives an empty list without a read.
  if (table != "PODERE" && table != "APPEZZAMENTO") return rows;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q, "SELECT ID, AZIENDA FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO ORDER BY ID, AZIENDA");
  q.ParamByName("LUOGO").setAsInteger(luogo);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) rows.append({q.Fields(0).asInteger(), q.Fields(1).asInteger()});
  return rows;
}

// The inner join makes three cases look alike: no such plot, a plot without a place, and a place
// not found in the account all return an empty string.
QString PlotPlaceName(int plot) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT l.NOME FROM APPEZZAMENTO z JOIN LUOGO l ON l.ID = z.LUOGO AND l.ACCOUNT = z.ACCOUNT"
                  " WHERE z.ACCOUNT = :ACCOUNT AND z.ID = :ID");
  q.ParamByName("ID").setAsInteger(plot);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).asString();
}

// No row gives nullopt, which keeps a missing plot apart from one whose drawn surface is 0.
std::optional<PlotDrawn> ReadPlotDrawn(int plot) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q, "SELECT SUPERFICIE_DISEGNATA, AZIENDA, LUOGO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(plot);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return PlotDrawn{q.FieldByName("SUPERFICIE_DISEGNATA").asFloat(), q.FieldByName("AZIENDA").asString(),
                   q.FieldByName("LUOGO").asString()};
}

// The left join keeps a plot that has no estate; nullopt means that the plot itself was not found.
// The estate's name needs its alias because both tables have a NOME column.
std::optional<PlotMapHead> ReadPlotMapHead(int plot) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q,
      "SELECT z.ID, z.NOME, z.PODERE, z.LAT, z.LNG, p.NOME AS PODERE_NOME FROM APPEZZAMENTO z"
      " LEFT JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT WHERE z.ACCOUNT = :ACCOUNT AND z.ID = :ID");
  q.ParamByName("ID").setAsInteger(plot);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return PlotMapHead{q.FieldByName("ID").asString(),     q.FieldByName("NOME").asString(),
                     q.FieldByName("PODERE").asString(), q.FieldByName("PODERE_NOME").asString(),
                     q.FieldByName("LAT").asFloat(),     q.FieldByName("LNG").asFloat()};
}

// The field name is joined into the statement and therefore limited to the two tax columns, while
// the value is bound and compared exactly. ID <> :ID keeps a company from being reported as a
// duplicate of itself.
QStringList CompaniesHolding(const QString& field, const QString& value, const QString& tipoAzienda, int id) {
  QStringList names;
  if (field != "CODICE_FISCALE" && field != "PARTITA_IVA") return names;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = :TIPO AND " + field +
                         " = :V AND ID <> :ID ORDER BY ID");
  q.ParamByName("TIPO").setAsString(tipoAzienda);
  q.ParamByName("V").setAsString(value);
  q.ParamByName("ID").setAsInteger(id);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields(0).asString();
  return names;
}

// Both sides are compared in upper case and the stored side is trimmed: a stored " merlot "
// matches "Merlot", as both become MERLOT. The clone decides between two conditions: "r5" counts
// rows whose clone reads R5, an empty one counts rows without a clone.
int SameVarieties(int tipoColtura, const QString& nome, const QString& clone, int exceptId) {
  QVariantMap params{{"TC", tipoColtura}, {"NOME", nome.toUpper()}, {"ID", exceptId}};
  // NULL and blank both mean no clone. The NULL test is needed because in SQL a comparison with
  // NULL is never true.
  QString sameClone = " AND (NOME_CLONE IS NULL OR TRIM(NOME_CLONE) = '')";
  if (!clone.isEmpty()) {
    sameClone = " AND UPPER(TRIM(NOME_CLONE)) = :CLONE";
    // Bound only here, since the other condition has no :CLONE marker.
    params.insert("CLONE", clone.toUpper());
  }
  return accsql::Scalar("SELECT COUNT(ID) FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC"
                        " AND UPPER(TRIM(NOME_VARIETA)) = :NOME AND ID <> :ID" + sameClone,
                        params)
      .toInt();
}

int SameCropTypeNames(const QString& nome, int exceptId) {
  return accsql::Scalar("SELECT COUNT(ID) FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND UPPER(TRIM(NOME)) = :NOME"
                        " AND ID <> :ID",
                        {{"NOME", nome.toUpper()}, {"ID", exceptId}})
      .toInt();
}

namespace terreni {

// Runs one count per referring table and stops at the first that finds a row. A table with no
// branch here leaves the list empty and the answer false, so a new kind of record, or a new column
// naming one of these, has to be added to the lists. Operators name their place in STABILIMENTO,
// not in LUOGO.
bool HasDependants(const QString& table, int id) {
  struct Use {
    const char* table;
    const char* column;
  };
  QList<Use> uses;
  if (table == "AZIENDA")
    uses = {{"PODERE", "AZIENDA"}, {"APPEZZAMENTO", "AZIENDA"}, {"SUBFILARE", "AZIENDA"},
            {"OPERATORI", "AZIENDA"}, {"ATTREZZATURE", "AZIENDA"}, {"HARDWARE", "AZIENDA"}};
  else if (table == "LUOGO")
    uses = {{"PODERE", "LUOGO"},          {"APPEZZAMENTO", "LUOGO"}, {"SUBFILARE", "LUOGO"},
            {"OPERATORI", "STABILIMENTO"}, {"HARDWARE", "LUOGO"}};
  else if (table == "PODERE")
    uses = {{"APPEZZAMENTO", "PODERE"}, {"SUBFILARE", "PODERE"}};
  for (const Use& u : uses)
    if (accsql::Scalar(QString("SELECT COUNT(ID) FROM ") + u.table + " WHERE ACCOUNT = :ACCOUNT AND " + u.column +
                           " = :ID",
                       {{"ID", id}})
            .toInt() > 0)
      return true;
  return false;
}

}  // namespace terreni

// The 0 for an unknown crop type can be passed straight to NationalCodeOf, which answers it with
// an empty code.
int CommonCropOf(int tipoColtura) {
  if (tipoColtura <= 0) return 0;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(tipoColtura);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).asInteger();
}

// Reads the municipalities database, whose list has no account, so the statement is set directly
// without accsql. The name must match exactly, case included.
QString NationalCodeOf(int commonCrop, const QString& varietyName) {
  if (commonCrop <= 0 || varietyName.isEmpty()) return {};
  DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  // Several rows can share a name; the one with the lowest ID among those that have a code is
  // taken, so repeated calls agree.
  q.setSQL(
      "SELECT FIRST 1 CODICE_VARIETA FROM VARIETA_COLTURA WHERE TIPO_COLTURA = :TC AND NOME_VARIETA = :NOME"
      " AND CODICE_VARIETA IS NOT NULL ORDER BY ID");
  q.ParamByName("TC").setAsInteger(commonCrop);
  q.ParamByName("NOME").setAsString(varietyName);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).asString().trimmed();
}

QString CommonCropVarietiesWhere() { return "TIPO_COLTURA = :TC_COMUNE"; }
QString CropVarietiesWhere() { return "TIPO_COLTURA = :TC"; }

// DISTINCT works on the pair: one code written with two different names in the plan gives two
// rows.
QString PlanMunicipalitiesSQL() {
  return "SELECT DISTINCT COD_ISTAT, NOME_COMUNE FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT"
         " AND COD_ISTAT IS NOT NULL ORDER BY NOME_COMUNE";
}

QString CropTypesSQL() {
  return "SELECT ID, NOME, HA_SESTO_IMP, SUPERFICIE_CAT_VIT_NO, DISTANZA_PIANTE, DISTANZA_FILARI, DISTANZA1"
         " FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME";
}

QString SuppliersSQL() {
  return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE";
}

QString PlotSpacingsSQL() {
  return "SELECT ID, CODICE, NOME, DISTANZA_VITI, DISTANZA_FILARI, DISTANZA_PALI, TIPO_COLTURA FROM APPEZZAMENTO"
         " WHERE ACCOUNT = :ACCOUNT ORDER BY NOME";
}

QString PlacePlotsSQL() {
  return "SELECT z.ID, z.NOME, z.TIPO_POSSESSO, z.SUPERFICIE_CAT, z.SUPERFICIE_VITATA, z.SUPERFICIE_BUFFER,"
         " z.ANNO_IMPIANTO, a.COLORE, a.NOME_BREVE AS NOME_AZIENDA, t.NOME AS NOME_COLTURA FROM APPEZZAMENTO z"
         " LEFT JOIN AZIENDA a ON a.ID = z.AZIENDA AND a.ACCOUNT = z.ACCOUNT"
         " LEFT JOIN TIPO_COLTURA t ON t.ID = z.TIPO_COLTURA AND t.ACCOUNT = z.ACCOUNT"
         " WHERE z.ACCOUNT = :ACCOUNT AND z.LUOGO = :LUOGO ORDER BY z.NOME";
}

// Inner joins here, unlike PlacePlotsSQL: a plot whose company or crop type is not found in the
// account is left out.
QString EstatePlotsSQL() {
  return "SELECT z.ID, z.NOME, z.TIPO_POSSESSO, z.SUPERFICIE_CAT, z.SUPERFICIE_VITATA, z.SUPERFICIE_BUFFER,"
         " z.ANNO_IMPIANTO, a.COLORE, a.NOME_BREVE AS NOME_AZIENDA, t.NOME AS NOME_COLTURA FROM APPEZZAMENTO z"
         " JOIN AZIENDA a ON a.ID = z.AZIENDA AND a.ACCOUNT = z.ACCOUNT"
         " JOIN TIPO_COLTURA t ON t.ID = z.TIPO_COLTURA AND t.ACCOUNT = z.ACCOUNT"
         " WHERE z.ACCOUNT = :ACCOUNT AND z.PODERE = :PODERE ORDER BY z.NOME";
}

// Documents hang on estates, not on the place: FROM_ID is matched with the estates whose LUOGO is
// the place. The left join keeps documents without a known supplier.
QString PlaceDocumentsSQL() {
  return "SELECT d.*, c.NOME_BREVE AS NOME_FORNITORE FROM DOCUMENTI d"
         " LEFT JOIN ANACLIFOR c ON c.ID = d.FORNITORE AND c.ACCOUNT = d.ACCOUNT"
         " WHERE d.ACCOUNT = :ACCOUNT AND d.FROM_TABLE = 'PODERE' AND d.FROM_ID IN"
         " (SELECT p.ID FROM PODERE p WHERE p.ACCOUNT = :ACCOUNT AND p.LUOGO = :LUOGO)";
}

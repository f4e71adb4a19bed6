/*
 * Declares the SQL behind the land registry's lists and builds the filtered statement of the
 * surfaces print. RegisterLandQueries hands each statement over under a name, together with its
 * write table, generator, aggregates and a hook that ties the query to its row table and, for
 * some, to a step run after reading. Windows later fetch these queries by name, so names and
 * column aliases are a contract with them. The print works apart from that: SuperficiSql writes
 * the text for the browser's choices, and OpenSuperfici puts it on the query, binds the same
 * choices and opens it.
 */
#include "LandQueries.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "DbGrid.h"
#include "LandCodes.h"
#include "LandRegistryRows.h"
#include "LandTotals.h"
#include "MainMenuTerreniRules.h"
#include "PianoColturaleRows.h"

// One field list serves all the land grids, so a new surface column needs adding here to be shown
// with separators.
void ShowSurfaces(plat::DbGrid* grid) {
  for (const char* f : {"SUPERFICIE_MQ", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER",
                        "SUPERFICIE_DISEGNATA", "SUPERFICIE_CAT_VITATA"})
    grid->setDisplayFormat(f, "###,###,###");
}

namespace {

// Each chosen combo narrows the plots on its column, bound by that name.
QList<QPair<QString, std::optional<int>>> SuperficiConds(const terreni::Choices& c) {
  // The single source for both the condition text and the bound values, which is why SuperficiSql
  // and OpenSuperfici cannot disagree on a parameter. The column name doubles as the parameter
  // name, so each column may appear once. The plot is matched on ID, being the key of the plots
  // table itself.
  return {{"LUOGO", c.luogo}, {"AZIENDA", c.azienda}, {"PODERE", c.podere}, {"ID", c.appezzamento},
          {"TIPO_COLTURA", c.coltura}};
}

}  // namespace

// The joins are inner ones, so a plot is printed only when its company, place, estate, crop type
// and variety all exist in the same account; that is how plots without a variety drop out. The
// surface limit is strict: a plot of exactly 10 is left out, and so is one whose SUPERFICIE_VITATA
// is null.
QString SuperficiSql(const terreni::Choices& c) {
  // Plots above 10 m2 with a variety.
  QString sql =
      "SELECT az.NOME_BREVE AS NOME_AZIENDA, l.NOME AS NOME_LUOGO, p.NOME AS NOME_PODERE, a.NOME AS NOME_APZ,"
      " t.NOME AS NOME_COLTURA, a.VARIETA_COLTURA, v.NOME_VARIETA, a.LAT, a.LNG, a.ZOOM, a.DATA_FINE_IMPIANTO,"
      " a.ANNO_IMPIANTO, a.FORMA_ALLEVAMENTO, a.DISTANZA_VITI, a.DISTANZA_FILARI, a.DISTANZA_PALI, a.FOGLI,"
      " a.MAPPALI, a.SUPERFICIE_CAT, a.SUPERFICIE_VITATA, a.SUPERFICIE_CAT_VITATA, a.SUPERFICIE_BUFFER,"
      " a.TIPO_POSSESSO, a.IMPORTO_A_PAGARE, a.FORNITORE, a.IRRIGAZIONE, a.NOTE, a.INDIRIZZO, a.CAP, a.LOCALITA,"
      " a.PROVINCIA"
      " FROM APPEZZAMENTO a"
      " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " JOIN LUOGO l ON l.ID = a.LUOGO AND l.ACCOUNT = a.ACCOUNT"
      " JOIN PODERE p ON p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT"
      " JOIN TIPO_COLTURA t ON t.ID = a.TIPO_COLTURA AND t.ACCOUNT = a.ACCOUNT"
      " JOIN VARIETA_COLTURA v ON v.ID = a.VARIETA_COLTURA AND v.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.SUPERFICIE_VITATA > 10";
  // Only choices that are set add a condition. With place 3 and crop 5 chosen, the text gains "
  // AND a.LUOGO = :LUOGO AND a.TIPO_COLTURA = :TIPO_COLTURA". The test is whether the optional
  // holds a value, so a chosen 0 still filters.
  for (const auto& [column, key] : SuperficiConds(c))
    if (key) sql += " AND a." + column + " = :" + column;
  // Rows of one crop, then one company, place, estate and variety stay next to each other; the
  // closing ID makes the order the same at each run.
  return sql + " ORDER BY a.TIPO_COLTURA, a.AZIENDA, a.LUOGO, a.PODERE, a.VARIETA_COLTURA, a.ID";
}

void OpenSuperfici(plat::DbQuery& q, const terreni::Choices& c) {
  // The statement text changes with the choices, so the query is closed before the new text is set
  // and opened again only after the values are bound.
  q.Close();
  accsql::Prepare(q, SuperficiSql(c));
  // Must use the same choices as the text above: a parameter exists only for a choice that is set,
  // and binding one that is not in the text has no target.
  for (const auto& [column, key] : SuperficiConds(c))
    if (key) q.ParamByName(column).setAsInteger(*key);
  q.Open();
}

// These are result columns of SQLAppezzamento, not just columns of the table: AZIENDA_NOME,
// LUOGO_NOME, PODERE_NOME, COLTURA_NOME and AFFITTO are aliases made in its SELECT, while COLORE
// and FORMATO_FILE come from the joined company. COLORE is thus the company's colour and
// COLORE_APZ the plot's own. An alias renamed there has to be renamed here too.
QStringList PlotListColumns() {
  return {"ID",           "CODICE",       "NOME",           "AZIENDA",           "LUOGO",
          "PODERE",       "TIPO_COLTURA", "TIPO_POSSESSO",  "AFFITTO",           "SUPERFICIE_CAT",
          "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER", "ANNO_IMPIANTO", "AZIENDA_NOME", "LUOGO_NOME",
          "PODERE_NOME",  "COLTURA_NOME", "FORMATO_FILE",   "COLORE",            "COLORE_APZ",
          "DATA_VENDITA"};
}

// Calls after the first return at once, so the declarations are handed over a single time.
// SQLVarietaColt and SQLFasiFenologiche hold one crop type's rows and need tipocolturaID bound
// before they are opened. The phases sort by a date built from characters 1-2 and 4-5 of
// DA_GG_MESE: "15/03" becomes 15.03.2020. Day and month therefore need two digits each, since a
// text that makes no date fails the whole read.
void RegisterLandQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  landcodes::Register();
  // The company lists of the account with their app user and land totals.
  // Each total is one grouped read of its table, not a sum per row: a sum per
  // row reads every plot and row piece again for each list. The plots' and
  // row pieces' totals of companies, places and estates come from the
  // after-read fills, which share one read among lists read together.
  const auto azienda = [](const char* kind) {
    // Builds the same list for both kinds of company; kind goes into the text as a literal, so it
    // must stay one of the constants passed below. The four-argument arg() replaces all marks in
    // one pass: %1 is the kind, %2 the plot count, %3 the expression used for both the surface and
    // the row length, %4 the row count. Estates are counted in one grouped join, and COALESCE
    // turns the missing group of a company without estates into 0. FIRST 1 keeps each user
    // subquery to a single row, as a subquery used as a column must be.
    return QString(
               "SELECT a.*,"
               " (SELECT FIRST 1 u.EMAIL FROM UTENTE u WHERE u.ID = a.ID_UTENTE_ACC_APP AND u.ACCOUNT = a.ACCOUNT)"
               " AS USERNAME,"
               " (SELECT FIRST 1 u.PASSWD FROM UTENTE u WHERE u.ID = a.ID_UTENTE_ACC_APP AND u.ACCOUNT = a.ACCOUNT)"
               " AS PASSWD,"
               " COALESCE(p.N, 0) AS PODERE_COUNT, %2 AS APPEZZAMENTO_COUNT,"
               " %3 AS APPEZZAMENTO_SUPERFICIE_VITATA, %4 AS FILARE_COUNT, %3 AS FILARE_LUNGHEZZA"
               " FROM AZIENDA a"
               " LEFT JOIN (SELECT AZIENDA, COUNT(*) AS N FROM PODERE WHERE ACCOUNT = :ACCOUNT GROUP BY AZIENDA) p"
               " ON p.AZIENDA = a.ID"
               " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = '%1' ORDER BY a.NOME")
        .arg(kind, landtotals::kCount, landtotals::kSurface, landtotals::kSum);
  };
  // Shared by SQLAzienda and SQLAziendeTERZISTE, which differ only in the kind they list. Without
  // the after-read fill the plot and row totals would keep the values of the expressions put in
  // the SELECT.
  const auto companies = [](plat::DbQuery& q) {
    landregistryrows::OwnCompanies(q);
    q.setAfterRead(landtotals::FillCompanies);
  };
  // Statements on the account's data filter on ACCOUNT and repeat it in their joins, because an ID
  // alone is matched within one account. The two on DbConn::Comuni have no account condition.
  // Declarations without an updateTable name no table to write to. In SQLAppezzamento AFFITTO is
  // the amount to pay only for rented plots and 0 for the rest. In SQLSupComunale SUPNOVIT sums
  // the difference plot by plot: 12000 less 9000 adds 3000, and a plot with either surface null
  // adds nothing.
  RegisterQueryDecls({
      {.name = "SQLAzienda", .sql = azienda("PROPRIA"), .updateTable = "AZIENDA", .ownerWrites = true,
       .generator = "GEN_AZIENDA_ID", .refreshAll = true, .own = companies},
      {.name = "SQLAziendeTERZISTE", .sql = azienda("TERZISTA"), .updateTable = "AZIENDA", .ownerWrites = true,
       .generator = "GEN_AZIENDA_ID", .refreshAll = true, .own = companies},
      {.name = "SQLLuogo",
       .sql = "SELECT l.*, " + landtotals::kSurface + " AS SUPERFICIE_VITATA FROM LUOGO l"
              " WHERE l.ACCOUNT = :ACCOUNT ORDER BY l.NOME",
       .updateTable = "LUOGO", .ownerWrites = true, .generator = "GEN_LUOGO_ID", .refreshAll = true,
       .own =
           [](plat::DbQuery& q) {
             // The hook ties the query to the places table and then sets the fill for
             // SUPERFICIE_VITATA, which is not a stored column of a place but a total of its
             // plots.
             landregistryrows::OwnPlaces(q);
             q.setAfterRead(landtotals::FillPlaces);
           }},
      {.name = "SQLPodere",
       .sql = "SELECT p.*, a.COLORE, a.NOME_BREVE AS AZIENDA_NOME, a.FORMATO_FILE, l.NOME AS LUOGO_NOME, " +
              landtotals::kSurface + " AS SUPERFICIE_VITATA, " + landtotals::kSurface + " AS AFFITTO"
              " FROM PODERE p JOIN AZIENDA a ON a.ID = p.AZIENDA AND a.ACCOUNT = p.ACCOUNT"
              " JOIN LUOGO l ON l.ID = p.LUOGO AND l.ACCOUNT = p.ACCOUNT"
              " WHERE p.ACCOUNT = :ACCOUNT ORDER BY p.NOME",
       .updateTable = "PODERE", .ownerWrites = true, .generator = "GEN_PODERE_ID", .refreshAll = true,
       .aggregates = {{"AVG_LAT", "AVG(LAT)"}, {"AVG_LNG", "AVG(LNG)"}}, .aggregatesActive = false,
       .own =
           [](plat::DbQuery& q) {
             // SUPERFICIE_VITATA and AFFITTO both start from the same landtotals expression in the
             // SELECT, and FillEstates runs after the read. The company and place are inner joins,
             // so an estate that lacks either one is not listed.
             landregistryrows::OwnEstates(q);
             q.setAfterRead(landtotals::FillEstates);
           }},
      {.name = "SQLAppezzamento",
       .sql = "SELECT z.*, a.COLORE, a.NOME_BREVE AS AZIENDA_NOME, a.FORMATO_FILE, l.NOME AS LUOGO_NOME,"
              " p.NOME AS PODERE_NOME, t.NOME AS COLTURA_NOME,"
              " CASE WHEN z.TIPO_POSSESSO = 'AFFITTO' THEN z.IMPORTO_A_PAGARE ELSE 0 END AS AFFITTO"
              " FROM APPEZZAMENTO z JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT"
              " JOIN AZIENDA a ON a.ID = z.AZIENDA AND a.ACCOUNT = z.ACCOUNT"
              " JOIN LUOGO l ON l.ID = z.LUOGO AND l.ACCOUNT = z.ACCOUNT"
              " JOIN TIPO_COLTURA t ON t.ID = z.TIPO_COLTURA AND t.ACCOUNT = z.ACCOUNT"
              " WHERE z.ACCOUNT = :ACCOUNT ORDER BY z.NOME",
       .updateTable = "APPEZZAMENTO", .ownerWrites = true, .generator = "GEN_APPEZZAMENTO_ID",
       .aggregates = {{"SUM_SUPERFICIE_CAT", "SUM(SUPERFICIE_CAT)"},
                      {"SUM_SUPERFICIE_VITATA", "SUM(SUPERFICIE_VITATA)"}}},
      // Read only: the vertices are drawn on the web map, never edited here.
      {.name = "SQLVertice", .sql = "SELECT * FROM VERTICE WHERE ACCOUNT = :ACCOUNT ORDER BY ID",
       .aggregates = {{"AVG_LAT", "AVG(LAT)"}, {"AVG_LNG", "AVG(LNG)"}}, .filtered = true},
      {.name = "SQLSubfilare",
       .sql = "SELECT f.*, p.NOME AS PODERE_NOME, a.COLORE, l.NOME AS LUOGO_NOME, a.NOME_BREVE AS NOME_AZIENDA,"
              " a.FORMATO_FILE, z.NOME AS APPEZZAMENTO_NOME, z.DISTANZA_VITI, z.DISTANZA_FILARI, z.DISTANZA_PALI"
              " FROM SUBFILARE f"
              " LEFT JOIN APPEZZAMENTO z ON z.ID = f.APPEZZAMENTO AND z.ACCOUNT = f.ACCOUNT"
              " LEFT JOIN PODERE p ON p.ID = f.PODERE AND p.ACCOUNT = f.ACCOUNT"
              " LEFT JOIN AZIENDA a ON a.ID = f.AZIENDA AND a.ACCOUNT = f.ACCOUNT"
              " LEFT JOIN LUOGO l ON l.ID = f.LUOGO AND l.ACCOUNT = f.ACCOUNT"
              " WHERE f.ACCOUNT = :ACCOUNT ORDER BY f.LUOGO, f.NF_LUOGO, f.NF_APPEZZAMENTO",
       .updateTable = "SUBFILARE", .ownerWrites = true, .generator = "GEN_SUBFILARE_ID",
       .aggregates = {{"SUM_LUNGHEZZA_FILARE", "SUM(LUNGHEZZA)"}, {"SUM_NUMERO_PIANTE", "SUM(PIANTE)"},
                      {"SUM_TESTATE", "SUM(TESTATE)"}, {"SUM_PALI", "SUM(PALI)"}, {"SUM_TONDINI", "SUM(TONDINI)"},
                      {"AVG_LAT", "AVG(LAT)"}, {"AVG_LNG", "AVG(LNG)"}, {"SUM_MASTER", "SUM(MASTER)"},
                      {"COUNT_ID", "COUNT(ID)"}},
       .own =
           [](plat::DbQuery& q) {
             // Row pieces use left joins, so a piece whose plot, estate, company or place is gone
             // is still listed, with those names null. NoteRowPieces runs after each read of this
             // list, where the company, place and estate lists have a fill of their own.
             landregistryrows::OwnRowPieces(q);
             q.setAfterRead(landtotals::NoteRowPieces);
           }},
      // The cultivation plan by group, with the names of what its rows point to.
      {.name = "SQLPianoColturale",
       .sql = "SELECT pc.*, a.COLORE AS AZ_COLORE, a.NOME_BREVE AS AZIENDA_NOME, a.FORMATO_FILE,"
              " l.NOME AS LUOGO_NOME, p.NOME AS PODERE_NOME, z.NOME AS APPEZZA_NOME, z.COLORE_APZ,"
              " t.NOME AS NOME_COLTURA, v.NOME_VARIETA"
              " FROM PIANO_COLTURALE pc"
              " LEFT JOIN AZIENDA a ON a.ID = pc.AZIENDA AND a.ACCOUNT = pc.ACCOUNT"
              " LEFT JOIN LUOGO l ON l.ID = pc.LUOGO AND l.ACCOUNT = pc.ACCOUNT"
              " LEFT JOIN PODERE p ON p.ID = pc.PODERE AND p.ACCOUNT = pc.ACCOUNT"
              " LEFT JOIN APPEZZAMENTO z ON z.ID = pc.APPEZZAMENTO AND z.ACCOUNT = pc.ACCOUNT"
              " LEFT JOIN TIPO_COLTURA t ON t.ID = pc.TIPO_COLTURA AND t.ACCOUNT = pc.ACCOUNT"
              " LEFT JOIN VARIETA_COLTURA v ON v.ID = pc.VARIETA_COLTURA AND v.ACCOUNT = pc.ACCOUNT"
              " WHERE pc.ACCOUNT = :ACCOUNT ORDER BY pc.RAGGRUPPAMENTO, pc.ID",
       .updateTable = "PIANO_COLTURALE", .ownerWrites = true, .generator = "GEN_PIANO_COLTURALE_ID",
       .aggregates = {{"SUM_SUPERFICIE_VITATA", "SUM(SUPERFICIE_VITATA)"}}, .own = pianocolturalerows::OwnPlan},
      // Surfaces by company, plot locality, estate and crop type.
      {.name = "SQLSupComunale",
       .sql = "SELECT a.NOME_BREVE AS AZIENDA, z.LOCALITA AS COMUNE, p.NOME AS PODERE, z.TIPO_COLTURA,"
              " SUM(z.SUPERFICIE_CAT) AS SUPCAT, SUM(z.SUPERFICIE_VITATA) AS SUPVIT,"
              " SUM(z.SUPERFICIE_CAT_VITATA) AS SUPCATVIT,"
              " SUM(z.SUPERFICIE_CAT - z.SUPERFICIE_CAT_VITATA) AS SUPNOVIT"
              " FROM APPEZZAMENTO z JOIN AZIENDA a ON a.ID = z.AZIENDA AND a.ACCOUNT = z.ACCOUNT"
              " JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT"
              " WHERE z.ACCOUNT = :ACCOUNT"
              " GROUP BY a.NOME_BREVE, z.LOCALITA, p.NOME, z.TIPO_COLTURA"
              " ORDER BY a.NOME_BREVE, z.LOCALITA, p.NOME, z.TIPO_COLTURA"},
      {.name = "SQLChartAppo", .sql = "SELECT * FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY NOMECH",
       .updateTable = "CHART_APPO", .ownerWrites = true, .generator = "GEN_CHART_APPO_ID"},
      {.name = "SQLTipoColtura", .sql = "SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME",
       .updateTable = "TIPO_COLTURA", .ownerWrites = true, .generator = "GEN_TIPO_COLTURA_ID",
       .own = landregistryrows::OwnCropTypes},
      {.name = "SQLTipoColturaCOM", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM TIPO_COLTURA ORDER BY DESCRIZIONE"},
      {.name = "SQLVarietaColt",
       .sql = "SELECT v.*, t.NOME AS NOME_TIPO_COLTURA FROM VARIETA_COLTURA v"
              " LEFT JOIN TIPO_COLTURA t ON t.ID = v.TIPO_COLTURA AND t.ACCOUNT = v.ACCOUNT"
              " WHERE v.ACCOUNT = :ACCOUNT AND v.TIPO_COLTURA = :tipocolturaID"
              " ORDER BY v.NOME_VARIETA, v.NOME_CLONE",
       .updateTable = "VARIETA_COLTURA", .ownerWrites = true, .generator = "GEN_VARIETA_COLTURA_ID",
       .own = landregistryrows::OwnVarieties},
      {.name = "SQLVarietaColtura",
       .sql = "SELECT * FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_VARIETA, NOME_CLONE",
       .updateTable = "VARIETA_COLTURA", .ownerWrites = true, .generator = "GEN_VARIETA_COLTURA_ID",
       .own = landregistryrows::OwnVarieties},
      {.name = "SQLVarietaColCOM", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM VARIETA_COLTURA ORDER BY NOME_VARIETA, NOME_CLONE"},
      // Phases in calendar order: the start read as a day of the leap year 2020, so 29/02 is valid.
      {.name = "SQLFasiFenologiche",
       .sql = "SELECT f.*, t.NOME AS NOME_TCOLTURA FROM FASI_FENOLOGICHE f"
              " LEFT JOIN TIPO_COLTURA t ON t.ID = f.TIPO_COLTURA AND t.ACCOUNT = f.ACCOUNT"
              " WHERE f.ACCOUNT = :ACCOUNT AND f.TIPO_COLTURA = :tipocolturaID"
              " ORDER BY CAST(SUBSTRING(f.DA_GG_MESE FROM 1 FOR 2) || '.' || SUBSTRING(f.DA_GG_MESE FROM 4 FOR 2)"
              " || '.2020' AS DATE), f.ORDINAMENTO",
       .updateTable = "FASI_FENOLOGICHE", .ownerWrites = true, .generator = "GEN_FASI_FENOLOGICHE_ID",
       .own = landregistryrows::OwnPhases},
  });
  // The surfaces print replaces it with the browser's choices.
  RegisterReportQueryDecls({{.name = "SQLSuperfici", .sql = SuperficiSql({})}});
}

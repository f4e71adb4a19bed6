/*
 * Brings a cultivation plan register into the account's plan table and makes plots from the stored
 * plan. The import runs over the lines twice: the first pass asks about the company and checks the
 * values without writing, the second writes one row per unit inside a single transaction, then
 * deactivates what the register no longer holds and updates existing automatic plots.
 * CreaAppezzamentiPC is a separate step that groups active units into plots under automatic places
 * and estates. The group key stored by the import is what ties units to plots in both.
 */
#include "PianoColturale.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <cmath>
#include <optional>
#include <vector>

#include "AccountSql.h"
#include "AppezzamentoRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Guard.h"
#include "LandCodes.h"
#include "LandRegistryRows.h"
#include "Messages.h"
#include "PianoColturaleCsv.h"
#include "PianoColturaleRows.h"
#include "RowTable.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// Used twice: to find the account's own crop type by ID_TIPO_COLTURA_COMUNE, and as the national
// crop written on the imported units.
constexpr int kViteNazionale = 1169;

// The first row of the reference database (municipalities, national
// varieties), which has no accounts; empty when there is none.
accsql::Row reference(const QString& sql, const QVariantMap& params) {
  // Uses the reference database's own connection and transaction, apart from the account's. Values
  // are keyed by column name, so a caller can read a column of an empty row and simply get null.
  DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  q.setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
  accsql::Row r;
  if (!q.IsEmpty())
    for (int i = 0; i < q.FieldCount(); ++i) r.insert(q.fieldNames().at(i), q.Fields(i).value());
  return r;
}

// The plan keeps spacings as DECIMAL(8,2): a number beyond it stays in
// SESTO_IMPIANTO alone instead of failing the whole import.
QVariant fitsSpacing(const QVariant& v) {
  // Eight digits with two decimals leave six before the point: 250 passes, 1000000 becomes null.
  return !v.isNull() && std::abs(v.toDouble()) < 1e6 ? v : QVariant();
}

// The first characters of a list of distinct values, as many as the plot's
// column holds: the whole list of a big group does not fit any text column.
QString ListStart(const QString& expr, const char* plotColumn) {
  // The length is read from the plot's column, so the SQL follows the table's definition. Both
  // uses of %2 get the same number: a column of 50 characters gives FOR 50 and VARCHAR(50).
  const int chars = rowtable::TextLength({}, "APPEZZAMENTO", plotColumn);
  return QString("CAST(SUBSTRING(LIST(DISTINCT %1) FROM 1 FOR %2) AS VARCHAR(%2))").arg(expr).arg(chars);
}

struct Company {
  int id = 0;
  QString nomeBreve, codiceFiscale;
};

// The company of a "CUAA:" line, after its question; empty when refused or missing.
std::optional<Company> checkAziendaPC(const QString& line, std::optional<Company> current) {
  // Of several own companies with the same fiscal code, the one with the lowest ID is proposed. A
  // refusal hands back the company accepted earlier, if any, whereas an unknown code returns none
  // and so discards it.
  const QString cf = pc::CompanyFiscalCode(line);
  const auto rows = accsql::Rows(
      "SELECT ID, NOME, NOME_BREVE, CODICE_FISCALE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"
      " AND TIPO_AZIENDA = 'PROPRIA' AND CODICE_FISCALE = :CF ORDER BY ID",
      {{"CF", cf}});
  if (rows.empty()) {
    plat::ShowMessage("Per proseguire devi CREARE L'AZIENDA.\r\n\r\n" + CsvCol(line, ";", 7) + "\r\n" +
                      CsvCol(line, ";", 1));
    return std::nullopt;
  }
  const accsql::Row& az = rows.front();
  if (plat::MessageDlg("Il Piano Colturale appartiene all'Azienda \r\n" + az.value("NOME").toString() + "?",
                       plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes)
    return Company{az.value("ID").toInt(), az.value("NOME_BREVE").toString(), az.value("CODICE_FISCALE").toString()};
  plat::ShowMessage("Verifica CUAA del Piano Colturale e il CUAA delle Aziende Inserite.");
  return current;
}

// Automatic plots: "AU" and digits; the lowest id when there are several.
void syncAutomaticPlots(int azienda, const QDate& today) {
  // The company's automatic plots by key, read once: a register has hundreds of groups.
  // Keys compare as the database compares them, trailing blanks aside.
  auto keyOf = [](const QString& k) {
    // Without the cut, a key padded with blanks in one table would not be found under its unpadded
    // form in the hash, though SQL treats the two as equal.
    qsizetype n = k.size();
    while (n > 0 && k[n - 1] == u' ') --n;
    return k.left(n);
  };
  QHash<QString, QVariant> plots;
  for (const accsql::Row& p : accsql::Rows("SELECT RAGGRUPPAMENTO_PC, MIN(ID) AS ID FROM APPEZZAMENTO"
                                           " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA"
                                           " AND RAGGRUPPAMENTO_PC IS NOT NULL AND CODICE SIMILAR TO 'AU[0-9]+'"
                                           " GROUP BY RAGGRUPPAMENTO_PC",
                                           {{"AZIENDA", azienda}}))
    plots.insert(keyOf(p.value("RAGGRUPPAMENTO_PC").toString()), p.value("ID"));
  // Without them (plots not yet made from the plan) the groups are not needed.
  if (plots.isEmpty()) return;
  // Grouping by ATTIVO as well gives up to two main rows per key, so active and inactive surfaces
  // are summed apart.
  const auto groups = accsql::Rows(
      "SELECT RAGGRUPPAMENTO, ATTIVO, " + ListStart("FOGLIO", "FOGLI") + " AS FOGLI, " +
          ListStart("TRIM(PARTICELLA) || ' ' || TRIM(COALESCE(SUB, ''))", "MAPPALI") + " AS MAPPALI,"
      " SUM(CEPPI) AS CEPPI, SUM(SUPERFICIE_VITATA) AS SUPERFICIE_VITATA FROM PIANO_COLTURALE"
      " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA GROUP BY RAGGRUPPAMENTO, ATTIVO",
      {{"AZIENDA", azienda}});
  // Collected before the loop because a group can have both active and inactive units, in either
  // order. With a TRUE row and a FALSE row for one key, only the active sum reaches the plot and
  // the group is not taken as sold.
  QSet<QString> active;
  for (const accsql::Row& g : groups)
    if (g.value("ATTIVO").toString() == "TRUE") active << g.value("RAGGRUPPAMENTO").toString();
  appezzamentorows::PlanSync sync;
  for (const accsql::Row& g : groups) {
    const QVariant rawKey = g.value("RAGGRUPPAMENTO");
    if (rawKey.isNull()) continue;
    const QString key = rawKey.toString();
    const QVariant plot = plots.value(keyOf(key));
    // Groups without an automatic plot are passed over: this step updates plots but creates none.
    if (plot.isNull()) continue;
    const QVariant sum = g.value("SUPERFICIE_VITATA");
    if (g.value("ATTIVO").toString() == "TRUE") {
      sync.surfaces(plot, g.value("FOGLI").toString(), g.value("MAPPALI").toString(), sum);
    } else if (!active.contains(key)) {
      // The whole group left the register: the plot was sold when its surface matches.
      sync.sold(plot, today, sum);
    }
  }
}

}  // namespace

namespace {

// The user stopped the import: everything written is undone.
struct Stopped {};

}  // namespace

// True is returned only after the commit. The checks, a refused value or a stop by the user all
// end in false with none of the register stored.
bool ImportPianoColturale(const QByteArray& bytes, const QDateTime& now, const QString& fileName,
                          const std::function<bool(int, int)>& progress) {
  if (bytes.size() > pc::kMaxRegisterBytes) {
    plat::ShowMessage(pc::RegisterTooLarge(fileName, bytes.size()));
    return false;
  }
  const QStringList lines = pc::RegisterLines(bytes);
  if (lines.join("").trimmed().isEmpty()) {
    plat::ShowMessage(QString::fromUtf8("Il file selezionato è vuoto."));
    return false;
  }
  // Taken once, so that all units of this run carry the same text and DeactivateOthers can tell
  // them from older ones.
  const QString stamp = now.toString("dd.MM.yyyy hh:mm:ss");
  try {
    // Stopped is thrown inside this call and caught outside it, so that a stop gets its own
    // message instead of passing for a database error.
    return GuardOr(false, [&] {
    const QVariant vite = accsql::Scalar(
        "SELECT MIN(ID) FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_COLTURA_COMUNE = :NAZ",
        {{"NAZ", kViteNazionale}});

    // First pass: the company, the units (every value must convert) and the varieties missing.
    std::optional<Company> company;
    // Each line's kind and unit by line index: classified and parsed once.
    std::vector<pc::LineKind> kinds(lines.size(), pc::LineKind::Other);
    std::vector<std::optional<pc::PlanUnit>> units(lines.size());
    QStringList missing;
    // The account's grapevine variety codes, read once.
    QSet<QString> grapes;
    for (const accsql::Row& r : accsql::Rows("SELECT DISTINCT CODICE_NAZIONALE FROM VARIETA_COLTURA"
                                             " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC"
                                             " AND CODICE_NAZIONALE IS NOT NULL",
                                             {{"TC", vite}}))
      grapes << r.value("CODICE_NAZIONALE").toString();
    // Nothing is written in this pass, so a bad value on the last line is found before any row
    // changes. The company question is also asked here, with no transaction of the import waiting
    // for the answer.
    for (int k = 0; k < lines.size(); ++k) {
      const QString& line = lines[k];
      const pc::LineKind kind = kinds[k] = pc::ClassifyLine(line);
      if (kind == pc::LineKind::Company) {
        // The company found so far is passed in, so a later company line can replace it. The units
        // of the whole file go to the one left at the end.
        company = checkAziendaPC(line, company);
      } else if (kind == pc::LineKind::Data) {
        QString error;
        auto u = pc::ParseDataLine(line, &error);
        // Plausibility is tested only on a line that parsed; otherwise the parser's own error
        // stays in place.
        if (u) error = pc::ImplausibleValue(*u, now.date());
        if (!error.isEmpty()) {
          plat::ShowMessage(pc::BadLineMessage(k + 1, fileName, error));
          return false;
        }
        const QString code = u->c19;
        // A code is noted once however many units use it, so one variety is inserted for it later.
        if (!code.isEmpty() && !grapes.contains(code) && !missing.contains(code)) missing << code;
        units[k] = std::move(u);
      }
    }
    // Unit codes, group keys and names all need the company, so the import cannot go on without
    // one.
    if (!company) return false;

    // Opened only after the questions and checks. Any way out before the commit below leaves the
    // tables as they were.
    AtomicWork work;
    for (const QString& code : missing) {
      const QVariant nome =
          reference("SELECT FIRST 1 NOME_VARIETA FROM VARIETA_COLTURA WHERE CODICE_VARIETA = :COD ORDER BY ID",
                    {{"COD", code}})
              .value("NOME_VARIETA");
      // A code unknown to the reference database adds no variety. Its units are still stored, with
      // a null variety but with their national code.
      if (nome.isNull()) continue;
      landregistryrows::InsertVariety({{"TIPO_COLTURA", vite}, {"NOME_VARIETA", nome}, {"CODICE_NAZIONALE", code}});
    }

    // Varieties of any crop type by code (lowest id) and the codes already stored, read once.
    QHash<QString, QVariant> varieties;
    // Has to be read after the inserts above, so that units find the varieties just added.
    for (const accsql::Row& r : accsql::Rows("SELECT CODICE_NAZIONALE, MIN(ID) AS ID FROM VARIETA_COLTURA"
                                             " WHERE ACCOUNT = :ACCOUNT AND CODICE_NAZIONALE IS NOT NULL"
                                             " GROUP BY CODICE_NAZIONALE"))
      varieties.insert(r.value("CODICE_NAZIONALE").toString(), r.value("ID"));
    QSet<QString> storedCodes;
    {
      // These codes decide, unit by unit, whether the writer edits a row or adds one, without a
      // query for each line.
      accsql::Statement q("SELECT CODICE FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT");
      q.run();
      while (q.next()) storedCodes << q.value(0).toString();
    }
    // Prepared once, in the import's transaction, and run for every unit with
    // its values by position.
    pianocolturalerows::UnitWriter writer;
    QVariantList v;
    v.reserve(pianocolturalerows::UnitWriter::Columns().size() + 3);
    // Second pass: one row per unit, in the municipality of the line above it.
    pc::MunicipalityLine comune;
    // Kept so that an error in the municipality's data names its own line and not that of the unit
    // being written.
    int comuneLine = 0;
    QString siglaProv;
    for (int k = 0; k < lines.size(); ++k) {
      const QString& line = lines[k];
      // Asked before each line, headings included, so the user can stop at any point of the
      // writing; the throw leaves the transaction uncommitted.
      if (progress && !progress(k, lines.size())) throw Stopped{};
      if (kinds[k] == pc::LineKind::Municipality) {
        comune = pc::ParseMunicipalityLine(line);
        comuneLine = k + 1;
        siglaProv.clear();
        const accsql::Row c = reference(
            "SELECT FIRST 1 DENOMINAZIONE, COD_NAZIONALE, SIGLA_PROV FROM COMUNI_IT WHERE COD_ISTAT = :IST",
            {{"IST", comune.codIstat}});
        // The reference name and code replace those of the register. When the code is not found
        // the register's text stays and the province is empty, since it was cleared above and must
        // not carry over from the previous municipality.
        if (!c.isEmpty()) {
          comune.name = c.value("DENOMINAZIONE").toString();
          comune.nazionale = c.value("COD_NAZIONALE").toString();
          siglaProv = c.value("SIGLA_PROV").toString();
        }
        continue;
      }
      // Only data lines were given a unit in the first pass; headings and other lines stop here.
      if (!units[k]) continue;
      const pc::PlanUnit& u = *units[k];
      const QVariant varieta = varieties.value(u.c19);
      const QString codice = pc::UnitCode(company->id, comune.istat, u);
      const QString group = pc::GroupKey(company->id, comune.istat, u);
      // Keys longer than their columns, and a municipality's name not in the list.
      const QPair<int, QString> tooLong[] = {
          {comuneLine, pc::TooLong("NOME_COMUNE", comune.name, 64)},
          {comuneLine, pc::TooLong("COD_NAZIONALE_COMUNE", comune.nazionale, 8)},
          {k + 1, pc::TooLong("CODICE", codice, 64)},
          {k + 1, pc::TooLong("RAGGRUPPAMENTO", group, 64)}};
      // Keys that are too long are refused, not shortened as the unit's name is: cutting them
      // could make two units or two groups the same.
      for (const auto& [at, e] : tooLong) {
        if (e.isEmpty()) continue;
        plat::ShowMessage(pc::BadLineMessage(at, fileName, e));
        return false;
      }
      v.clear();
      // Bound by position: the order must match UnitWriter::Columns(), followed by the stamp, the
      // national crop and the code. A column added or moved there needs the same change here.
      v << group << rowtable::Fitted({}, "PIANO_COLTURALE", "NOME", pc::UnitName(company->nomeBreve, comune.name, u))
        << company->id << company->codiceFiscale << comune.nazionale << comune.name
        << rowtable::Fitted({}, "PIANO_COLTURALE", "SIGLA_PROV", siglaProv) << comune.codIstat
        << u.progressivo << u.variazione << u.sezione << u.foglio << u.particella << u.sub << u.superficieCat
        << u.conduzione << u.sesto << fitsSpacing(u.distanzaViti) << fitsSpacing(u.distanzaFilari) << u.ceppi
        << u.anno << u.dataImpianto << u.forma << u.irrigazione << u.specializzazione << u.destinazione
        << u.superficieVitata << vite << varieta << u.varietaNazionale << u.c22 << u.c23
        // the stamp, the national crop, the code
        << stamp << kViteNazionale << codice;
      // Looked up before the code is added to the set; the other way round, every new unit would
      // be taken for a stored one.
      const bool stored = storedCodes.contains(codice);
      storedCodes << codice;  // a repeated line edits the row just written
      try {
        writer.write(stored, v);
      } catch (const plat::ValueRangeError& e) {
        // The line and the field of a value its column cannot hold; nothing is kept.
        plat::ShowMessage(pc::BadLineMessage(k + 1, fileName, e.text()));
        return false;
      }
    }
    // Must follow the writing, when this run's units already carry the stamp, and precede the plot
    // update, which reads ATTIVO to tell groups still in the register from those gone.
    pianocolturalerows::DeactivateOthers(company->id, stamp);
    syncAutomaticPlots(company->id, now.date());
    work.commit();
    // The final step is reported after the commit and its answer is ignored: it is too late to
    // stop.
    if (progress) progress(lines.size(), lines.size());
    plat::ShowMessage("Importazione Piano Colturale\r\n" + company->nomeBreve + "\r\n" + "COMPLETATA");
    return true;
    });
  } catch (const Stopped&) {
    plat::ShowMessage("Importazione Piano Colturale interrotta: nessuna modifica salvata.");
    return false;
  }
}

namespace {

// The fields stay null when the municipality is not in the reference database; the records are
// then made without position or address.
struct Municipality {
  QVariant lat, lng, localita, provincia, cap;
};

Municipality municipality(const QString& nazionale) {
  const accsql::Row c = reference(
      "SELECT FIRST 1 LAT, LNG, DENOMINAZIONE, SIGLA_PROV, CAP FROM COMUNI_IT WHERE COD_NAZIONALE = :M",
      {{"M", nazionale}});
  if (c.isEmpty()) return {};
  return {c.value("LAT"), c.value("LNG"), c.value("DENOMINAZIONE"), c.value("SIGLA_PROV"), c.value("CAP")};
}

// The lowest automatic record ("AU" and digits) matching the condition.
QVariant automatic(const QString& table, const QString& where, const QVariantMap& params) {
  // SIMILAR TO matches the whole text: "AU12" counts, "AU" and "XAU12" do not. MIN over no rows
  // yields null, which callers read as not found. The extra condition must begin with " AND".
  return accsql::Scalar(
      "SELECT MIN(ID) FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND CODICE SIMILAR TO 'AU[0-9]+'" + where, params);
}

// The automatic place of municipality m, made when there is none.
QVariant creaLuogo(const QString& m, const QString& n, const Municipality& mu) {
  // The search is by municipality alone, so companies with land in the same one share the place. A
  // place found is returned unchanged.
  const QVariant luogo = automatic("LUOGO", " AND COD_NAZIONALE_COMUNE = :M", {{"M", m}});
  if (!luogo.isNull()) return luogo;
  return landregistryrows::InsertPlace({{"CODICE", codes::Next(landcodes::Place(), landcodes::kAutomatic)},
                                {"NOME", rowtable::Fitted({}, "LUOGO", "NOME", "A_" + n)},
                                {"NOME_BREVE", rowtable::Fitted({}, "LUOGO", "NOME_BREVE", "A_" + n.left(10))},
                                {"COD_NAZIONALE_COMUNE", m}, {"ZOOM", 18}, {"LAT", mu.lat},
                                {"LNG", mu.lng}, {"LOCALITA", mu.localita}, {"PROVINCIA", mu.provincia},
                                {"CAP", mu.cap}});
}

// One automatic estate per municipality and company.
QVariant creaPodere(const QString& m, const QString& n, int z, const QVariant& luogo, const Municipality& mu) {
  // Here the company is part of the search, so two companies in one municipality get an estate
  // each under the shared place.
  const QVariant podere = automatic("PODERE", " AND COD_NAZIONALE_COMUNE = :M AND AZIENDA = :Z", {{"M", m}, {"Z", z}});
  if (!podere.isNull()) return podere;
  return landregistryrows::InsertEstate({{"CODICE", codes::Next(landcodes::Estate(), landcodes::kAutomatic)},
                                 {"AZIENDA", z}, {"LUOGO", luogo}, {"NOME", rowtable::Fitted({}, "PODERE", "NOME", "A-" + n)},
                                 {"COD_NAZIONALE_COMUNE", m}, {"ZOOM", 18}, {"LAT", mu.lat},
                                 {"LNG", mu.lng}, {"LOCALITA", mu.localita},
                                 {"PROVINCIA", mu.provincia}, {"CAP", mu.cap}});
}

}  // namespace

// Returns how many plots were new, 0 when there was no plan or only existing plots were updated,
// and -1 after a database error. The tab's button tells failure from success by the sign.
int CreaAppezzamentiPC() {
  int created = 0;
  const QDate today = QDate::currentDate();
  try {
    AtomicWork work;
    // Held from the start: another user's run waits, then finds the records
    // this one made instead of making them again.
    codes::Hold(work);
    // A municipality stored under two spellings gives two pairs. The second finds the place,
    // estate and plots of the first through the same code, so they are updated again and not
    // doubled.
    const auto pairs = accsql::Rows("SELECT DISTINCT AZIENDA, COD_NAZIONALE_COMUNE, NOME_COMUNE FROM PIANO_COLTURALE"
                                    " WHERE ACCOUNT = :ACCOUNT AND AZIENDA IS NOT NULL");
    if (pairs.empty()) return 0;
    for (const accsql::Row& pair : pairs) {
      const int z = pair.value("AZIENDA").toInt();
      const QString m = pair.value("COD_NAZIONALE_COMUNE").toString();
      const QString n = pair.value("NOME_COMUNE").toString();
      const Municipality mu = municipality(m);
      const QVariant luogo = creaLuogo(m, n, mu);
      const QVariant podere = creaPodere(m, n, z, luogo, mu);
      // Only active units count, and the join leaves out units without a variety. Surfaces are
      // summed over the group, while MIN picks one value for columns that need an aggregate once
      // the rows are grouped.
      const auto groups = accsql::Rows(
          "SELECT p.RAGGRUPPAMENTO, MIN(p.TIPO_COLTURA) AS TIPO_COLTURA, MIN(p.VARIETA_COLTURA) AS VARIETA_COLTURA,"
          " MIN(p.SESTO_IMPIANTO) AS SESTO_IMPIANTO, MIN(p.DATA_IMPIANTO) AS DATA_IMPIANTO,"
          " MIN(p.ANNO_IMPIANTO) AS ANNO_IMPIANTO, MIN(p.IRRIGAZIONE) AS IRRIGAZIONE, MIN(v.NOME_VARIETA) AS NOME_VARIETA,"
          " " + ListStart("p.FOGLIO", "FOGLI") + " AS FOGLI, " +
              ListStart("TRIM(p.PARTICELLA) || ' ' || TRIM(COALESCE(p.SUB, ''))", "MAPPALI") + " AS MAPPALI,"
          " SUM(p.SUPERFICIE_VITATA) AS SUPERFICIE_VITATA FROM PIANO_COLTURALE p"
          " JOIN VARIETA_COLTURA v ON v.ACCOUNT = p.ACCOUNT AND v.ID = p.VARIETA_COLTURA"
          " WHERE p.ACCOUNT = :ACCOUNT AND p.AZIENDA = :Z AND p.COD_NAZIONALE_COMUNE = :M AND p.ATTIVO = 'TRUE'"
          " GROUP BY p.RAGGRUPPAMENTO",
          {{"Z", z}, {"M", m}});
      for (const accsql::Row& g : groups) {
        const QString key = g.value("RAGGRUPPAMENTO").toString();
        // "250 x 80" gives a = 250 and b = 80, and from them a post distance of 1000. Decimals are
        // cut, and a text without "x" leaves b at 0.
        const QStringList ab = g.value("SESTO_IMPIANTO").toString().split('x');
        const int a = int(ab.value(0).trimmed().toDouble()), b = int(ab.value(1).trimmed().toDouble());
        const QVariant sum = g.value("SUPERFICIE_VITATA");
        // The same values serve a new plot and an existing one, so running this again overwrites
        // these columns on automatic plots.
        QVariantMap v{{"AZIENDA", z},
                      {"LUOGO", luogo},
                      {"PODERE", podere},
                      {"RAGGRUPPAMENTO_PC", key},
                      {"NOME", rowtable::Fitted({}, "APPEZZAMENTO", "NOME",
                                                "A-" + g.value("NOME_VARIETA").toString().left(10) + " " +
                                                    g.value("ANNO_IMPIANTO").toString() + " " +
                                                    g.value("SESTO_IMPIANTO").toString() + " " +
                                                    g.value("IRRIGAZIONE").toString())},
                      {"COD_NAZIONALE_COMUNE", m},
                      {"ZOOM", 18},
                      {"DATA_FINE_IMPIANTO", g.value("DATA_IMPIANTO")},
                      {"ANNO_IMPIANTO", g.value("ANNO_IMPIANTO")},
                      {"TIPO_COLTURA", g.value("TIPO_COLTURA")},
                      {"VARIETA_COLTURA", g.value("VARIETA_COLTURA")},
                      {"DISTANZA_VITI", a},
                      {"DISTANZA_FILARI", b},
                      {"DISTANZA_PALI", 4 * a},
                      {"FOGLI", g.value("FOGLI").toString()},
                      {"MAPPALI", g.value("MAPPALI").toString()},
                      {"SUPERFICIE_CAT", sum},
                      {"SUPERFICIE_VITATA", sum},
                      {"SUPERFICIE_CAT_VITATA", sum},
                      {"PODERE_OMOGENEO", "FALSE"},
                      {"IRRIGAZIONE", "NESSUNA"},
                      {"LAT", mu.lat},
                      {"LNG", mu.lng},
                      {"LOCALITA", mu.localita},
                      {"PROVINCIA", mu.provincia},
                      {"CAP", mu.cap}};
        // Finding the plot by company and group key is what lets the function be run again without
        // making a second plot for the group.
        QVariant plot = automatic("APPEZZAMENTO", " AND AZIENDA = :Z AND RAGGRUPPAMENTO_PC = :KEY",
                                  {{"Z", z}, {"KEY", key}});
        if (plot.isNull()) {
          const QString code = codes::Next(landcodes::Plot(), landcodes::kAutomatic);
          // Set for new plots only: an existing one keeps its code and its insertion date.
          v.insert("CODICE", code);
          v.insert("SUB", code);
          v.insert("DATA_INSERIMENTO", today);
          plot = appezzamentorows::Insert(v);
          ++created;
        } else {
          appezzamentorows::SetOnPlot(plot, v);
        }
        // Done for existing plots too, so that units imported since the last run are linked as
        // well.
        pianocolturalerows::LinkGroup(z, key, luogo, podere, plot);
      }
    }
    // One commit for all companies: an error in the last group undoes the places, estates and
    // plots made before it.
    work.commit();
  } catch (const DbError& e) {
    plat::ShowMessage("Errore inserimento APPEZZAMENTO \r\n" + e.text());
    return -1;
  }
  plat::ShowMessage("Completata Creazione Appezzamenti.");
  return created;
}

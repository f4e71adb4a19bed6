#include "PianoColturale.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Messages.h"
#include "PianoColturaleCsv.h"

using plat::DbError;
using plat::DbQuery;

namespace {

constexpr int kViteNazionale = 1169;

std::unique_ptr<DbQuery> query(const QString& sql, const QVariantMap& params, bool comuni = false) {
  auto q = comuni ? std::make_unique<DbQuery>(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI)
                  : std::make_unique<DbQuery>(&MDBData->FDConnection, &MDBData->FDTransaction);
  q->setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q->ParamByName(it.key()).setValue(it.value());
  return q;
}

QVariant scalar(const QString& sql, const QVariantMap& params, bool comuni = false) {
  auto q = query(sql, params, comuni);
  q->Open();
  return q->IsEmpty() ? QVariant() : q->FieldByName(q->fieldNames().value(0)).value();
}

void exec(const QString& sql, const QVariantMap& params) { query(sql, params)->ExecSQL(); }

struct Company {
  int id = 0;
  QString nomeBreve, codiceFiscale;
};

// The company of a "CUAA:" line, after its question; empty when refused or missing.
std::optional<Company> checkAziendaPC(const QString& line, std::optional<Company> current) {
  const QString cf = pc::CompanyFiscalCode(line);
  auto q = query(
      "SELECT ID, NOME, NOME_BREVE, CODICE_FISCALE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"
      " AND TIPO_AZIENDA = 'PROPRIA' AND CODICE_FISCALE = :CF ORDER BY ID",
      {{"ACCOUNT", AccountUtente}, {"CF", cf}});
  q->Open();
  if (q->IsEmpty()) {
    plat::ShowMessage("Per proseguire devi CREARE L'AZIENDA.\r\n\r\n" + CsvCol(line, ";", 7) + "\r\n" +
                      CsvCol(line, ";", 1));
    return std::nullopt;
  }
  if (plat::MessageDlg("Il Piano Colturale appartiene all'Azienda \r\n" + q->FieldByName("NOME").asString() + "?",
                       plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes)
    return Company{q->FieldByName("ID").asInteger(), q->FieldByName("NOME_BREVE").asString(),
                   q->FieldByName("CODICE_FISCALE").asString()};
  plat::ShowMessage("Verifica CUAA del Piano Colturale e il CUAA delle Aziende Inserite.");
  return current;
}

// Automatic plots: "AU" and digits; the lowest id when there are several.
void syncAutomaticPlots(int azienda, const QDate& today) {
  auto g = query(
      "SELECT RAGGRUPPAMENTO, ATTIVO, CAST(LIST(DISTINCT FOGLIO) AS VARCHAR(4000)) AS FOGLI,"
      " CAST(LIST(DISTINCT TRIM(PARTICELLA) || ' ' || TRIM(COALESCE(SUB, ''))) AS VARCHAR(8000)) AS MAPPALI,"
      " SUM(CEPPI) AS CEPPI, SUM(SUPERFICIE_VITATA) AS SUPERFICIE_VITATA FROM PIANO_COLTURALE"
      " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA GROUP BY RAGGRUPPAMENTO, ATTIVO",
      {{"ACCOUNT", AccountUtente}, {"AZIENDA", azienda}});
  g->Open();
  QSet<QString> active;
  for (g->First(); !g->Eof(); g->Next())
    if (g->FieldByName("ATTIVO").asString() == "TRUE") active << g->FieldByName("RAGGRUPPAMENTO").asString();
  for (g->First(); !g->Eof(); g->Next()) {
    const QString key = g->FieldByName("RAGGRUPPAMENTO").asString();
    const QVariant plot = scalar(
        "SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA"
        " AND RAGGRUPPAMENTO_PC = :KEY AND CODICE SIMILAR TO 'AU[0-9]+'",
        {{"ACCOUNT", AccountUtente}, {"AZIENDA", azienda}, {"KEY", key}});
    if (plot.isNull()) continue;
    const QVariant sum = g->FieldByName("SUPERFICIE_VITATA").value();
    if (g->FieldByName("ATTIVO").asString() == "TRUE") {
      exec("UPDATE APPEZZAMENTO SET FOGLI = :FOGLI, MAPPALI = :MAPPALI, SUPERFICIE_CAT = :S,"
           " SUPERFICIE_VITATA = :S, SUPERFICIE_CAT_VITATA = :S WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
           {{"FOGLI", g->FieldByName("FOGLI").asString().left(64)},
            {"MAPPALI", g->FieldByName("MAPPALI").asString().left(128)},
            {"S", sum},
            {"ACCOUNT", AccountUtente},
            {"ID", plot}});
    } else if (!active.contains(key)) {
      // The whole group left the register: the plot was sold when its surface matches.
      exec("UPDATE APPEZZAMENTO SET DATA_VENDITA = :OGGI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
           " AND SUPERFICIE_CAT_VITATA = :S",
           {{"OGGI", today}, {"ACCOUNT", AccountUtente}, {"ID", plot}, {"S", sum}});
    }
  }
}

}  // namespace

bool ImportPianoColturale(const QByteArray& bytes, const QDateTime& now) {
  const QStringList lines = pc::RegisterLines(bytes);
  if (lines.join("").trimmed().isEmpty()) {
    plat::ShowMessage(QString::fromUtf8("Il file selezionato è vuoto."));
    return false;
  }
  const QString stamp = now.toString("dd.MM.yyyy hh:mm:ss");
  try {
    const QVariant vite = scalar(
        "SELECT MIN(ID) FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_COLTURA_COMUNE = :NAZ",
        {{"ACCOUNT", AccountUtente}, {"NAZ", kViteNazionale}});

    // First pass: the company, the units (every value must convert) and the varieties missing.
    std::optional<Company> company;
    QMap<int, pc::PlanUnit> units;  // by line index
    QStringList missing;
    // The account's grapevine variety codes, read once.
    QSet<QString> grapes;
    {
      auto q = query("SELECT DISTINCT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT"
                     " AND TIPO_COLTURA = :TC AND CODICE_NAZIONALE IS NOT NULL",
                     {{"ACCOUNT", AccountUtente}, {"TC", vite}});
      q->Open();
      for (q->First(); !q->Eof(); q->Next()) grapes << q->FieldByName("CODICE_NAZIONALE").asString();
    }
    for (int k = 0; k < lines.size(); ++k) {
      const QString& line = lines[k];
      const pc::LineKind kind = pc::ClassifyLine(line);
      if (kind == pc::LineKind::Company) {
        company = checkAziendaPC(line, company);
      } else if (kind == pc::LineKind::Data) {
        QString error;
        const auto u = pc::ParseDataLine(line, &error);
        if (!u) {
          plat::ShowMessage("Riga " + QString::number(k + 1) + " del Piano Colturale non valida: " + error +
                            "\r\nImportazione annullata.");
          return false;
        }
        units.insert(k, *u);
        const QString code = u->c19;
        if (!code.isEmpty() && !grapes.contains(code) && !missing.contains(code)) missing << code;
      }
    }
    if (!company) return false;

    AtomicWork work;
    for (const QString& code : missing) {
      const QVariant nome =
          scalar("SELECT FIRST 1 NOME_VARIETA FROM VARIETA_COLTURA WHERE CODICE_VARIETA = :COD ORDER BY ID",
                 {{"COD", code}}, true);
      if (nome.isNull()) continue;
      exec("INSERT INTO VARIETA_COLTURA (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, CODICE_NAZIONALE)"
           " VALUES (:ACCOUNT, :TC, :NOME, :COD)",
           {{"ACCOUNT", AccountUtente}, {"TC", vite}, {"NOME", nome}, {"COD", code}});
    }

    // Varieties of any crop type by code (lowest id) and the codes already stored, read once.
    QHash<QString, QVariant> varieties;
    {
      auto q = query("SELECT CODICE_NAZIONALE, MIN(ID) AS ID FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT"
                     " AND CODICE_NAZIONALE IS NOT NULL GROUP BY CODICE_NAZIONALE",
                     {{"ACCOUNT", AccountUtente}});
      q->Open();
      for (q->First(); !q->Eof(); q->Next())
        varieties.insert(q->FieldByName("CODICE_NAZIONALE").asString(), q->FieldByName("ID").value());
    }
    QSet<QString> storedCodes;
    {
      auto q = query("SELECT CODICE FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT", {{"ACCOUNT", AccountUtente}});
      q->Open();
      for (q->First(); !q->Eof(); q->Next()) storedCodes << q->FieldByName("CODICE").asString();
    }
    // Second pass: one row per unit, in the municipality of the line above it.
    pc::MunicipalityLine comune;
    QString siglaProv;
    for (int k = 0; k < lines.size(); ++k) {
      const QString& line = lines[k];
      if (pc::ClassifyLine(line) == pc::LineKind::Municipality) {
        comune = pc::ParseMunicipalityLine(line);
        siglaProv.clear();
        auto c = query("SELECT FIRST 1 DENOMINAZIONE, COD_NAZIONALE, SIGLA_PROV FROM COMUNI_IT WHERE COD_ISTAT = :IST",
                       {{"IST", comune.codIstat}}, true);
        c->Open();
        if (!c->IsEmpty()) {
          comune.name = c->FieldByName("DENOMINAZIONE").asString();
          comune.nazionale = c->FieldByName("COD_NAZIONALE").asString();
          siglaProv = c->FieldByName("SIGLA_PROV").asString();
        }
        continue;
      }
      if (!units.contains(k)) continue;
      const pc::PlanUnit& u = units[k];
      const QVariant varieta = varieties.value(u.c19);
      const QString codice = pc::UnitCode(company->id, comune.istat, u);
      QVariantMap v{{"ACCOUNT", AccountUtente},
                    {"CODICE", codice},
                    {"RAGGRUPPAMENTO", pc::GroupKey(company->id, comune.istat, u)},
                    {"NOME", pc::UnitName(company->nomeBreve, comune.name, u).left(128)},
                    {"AZIENDA", company->id},
                    {"CODICE_FISCALE", company->codiceFiscale},
                    {"COD_NAZIONALE_COMUNE", comune.nazionale},
                    {"NOME_COMUNE", comune.name},
                    {"SIGLA_PROV", siglaProv.left(2)},
                    {"COD_ISTAT", comune.codIstat},
                    {"REF", stamp},
                    {"PROGRESSIVO_UNITA_VITATE", u.progressivo},
                    {"CODICE_VARIAZIONE_UV", u.variazione},
                    {"SEZIONE", u.sezione},
                    {"FOGLIO", u.foglio},
                    {"PARTICELLA", u.particella},
                    {"SUB", u.sub},
                    {"SUPERFICIE_CATASTALE", u.superficieCat},
                    {"CONDUZIONE", u.conduzione},
                    {"SESTO_IMPIANTO", u.sesto},
                    {"DISTANZA_VITI", u.distanzaViti},
                    {"DISTANZA_FILARI", u.distanzaFilari},
                    {"CEPPI", u.ceppi},
                    {"ANNO_IMPIANTO", u.anno},
                    {"DATA_IMPIANTO", u.dataImpianto},
                    {"FORMA_ALLEVAMENTO", u.forma},
                    {"IRRIGAZIONE", u.irrigazione},
                    {"SPECIALIZZAZIONE", u.specializzazione},
                    {"DESTINAZIONE_PRODUTTIVA", u.destinazione},
                    {"SUPERFICIE_VITATA", u.superficieVitata},
                    {"TIPO_COLTURA", vite},
                    {"VARIETA_COLTURA", varieta},
                    {"ID_NAZ", kViteNazionale},
                    {"VARIETA_NAZIONALE_COLTURA", u.varietaNazionale},
                    {"RISTRUTTURAZIONE", u.c22},
                    {"RISERVE", u.c23}};
      const bool stored = storedCodes.contains(codice);
      storedCodes << codice;  // a repeated line edits the row just written
      const QStringList cols = {"RAGGRUPPAMENTO", "NOME", "AZIENDA", "CODICE_FISCALE", "COD_NAZIONALE_COMUNE",
                                "NOME_COMUNE", "SIGLA_PROV", "COD_ISTAT", "PROGRESSIVO_UNITA_VITATE",
                                "CODICE_VARIAZIONE_UV", "SEZIONE", "FOGLIO", "PARTICELLA", "SUB",
                                "SUPERFICIE_CATASTALE", "CONDUZIONE", "SESTO_IMPIANTO", "DISTANZA_VITI",
                                "DISTANZA_FILARI", "CEPPI", "ANNO_IMPIANTO", "DATA_IMPIANTO", "FORMA_ALLEVAMENTO",
                                "IRRIGAZIONE", "SPECIALIZZAZIONE", "DESTINAZIONE_PRODUTTIVA", "SUPERFICIE_VITATA",
                                "TIPO_COLTURA", "VARIETA_COLTURA", "VARIETA_NAZIONALE_COLTURA", "RISTRUTTURAZIONE",
                                "RISERVE"};
      if (stored) {
        QStringList sets;
        for (const QString& c : cols) sets << c + " = :" + c;
        exec("UPDATE PIANO_COLTURALE SET " + sets.join(", ") +
                 ", REF_AGGIORNAMENTO_SOFT = :REF, ID_NAZIONALE_COLTURA = :ID_NAZ, ATTIVO = 'TRUE'"
                 " WHERE ACCOUNT = :ACCOUNT AND CODICE = :CODICE",
             v);
      } else {
        exec("INSERT INTO PIANO_COLTURALE (ACCOUNT, CODICE, " + cols.join(", ") +
                 ", REF_AGGIORNAMENTO_SOFT, ID_NAZIONALE_COLTURA, ATTIVO) VALUES (:ACCOUNT, :CODICE, :" +
                 cols.join(", :") + ", :REF, :ID_NAZ, 'TRUE')",
             v);
      }
    }
    exec("UPDATE PIANO_COLTURALE SET ATTIVO = 'FALSE' WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA"
         " AND REF_AGGIORNAMENTO_SOFT IS DISTINCT FROM :REF",
         {{"ACCOUNT", AccountUtente}, {"AZIENDA", company->id}, {"REF", stamp}});
    syncAutomaticPlots(company->id, now.date());
    work.commit();
    plat::ShowMessage("Importazione Piano Colturale\r\n" + company->nomeBreve + "\r\n" + "COMPLETATA");
    return true;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    return false;
  }
}

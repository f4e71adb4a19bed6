/*
 * Gives each schema test its own copies of the template databases and short ways to ask what an
 * upgrade left behind. The look-ups go through main(), so they follow the connection when a test
 * moves it to the upgraded copy. That move has to come before any rows are added, because rows
 * written earlier stay in the copy left behind. The log reader turns the version table into plain
 * rows, while the other checks each reduce a query to a single value.
 */
#pragma once
// The schema upgrade's fixture: the main database and the municipalities
// database, the version log as rows and the catalogue look-ups the checks use.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "DBVersion.h"
#include "Seed.h"
#include "TestSupport.h"

namespace dbversiontest {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

// The members stand in the order of the columns Log selects, since its rows are filled by
// position. error stays a QVariant so that null can be told from an empty text.
struct LogRow {
  int version;
  QString data;
  QString note;
  QVariant error;
};

// Position matters: "Vedi su APP" stands twice, so a text alone does not identify its entry.
// Trailing and doubled blanks are part of the strings and count in an exact comparison.
inline const QStringList kDescriptions = {
    "Appena Creato",
    "Abilita Atr in ARTICOLI",
    "Set Abilita ATR in Articoli",
    "Art in Articoli",
    "Table PIANO_FINANZIARIO",
    "Generatore GEN_PIANO_FIN_ID",
    "Trigger ID GEN_PIANO_FIN_ID",
    "Tipo scadenza in Scadenziario",
    "Tipo Inserimento in PF",
    "Campi in PF",
    "NAZIONE  in  ANACLIFOR",
    "Popolo NAZIONE  in  ANACLIFOR",
    "Gasolio AGRICOLO in Articoli",
    "Table BENZINE",
    "Vedi su APP",
    "Campi su HDW",
    "Vedi su APP",
    "Campi su HDW2",
    "TABLE DATA_SERIES",
    "TABLE DATA_POINTS",
    "TABLE DATA_SUMMARY",
    "Trigger DATA_POINTS_AIU ",
    "COSE 19",
    "Sensori NOME_IN_DATA_SERIES",
    "Serie dati per luogo e hardware",
    "Data Dismissione su LUOGO",
    "Campi in LAVORAZIONI",
    "Campi in ORE_OPERATORI",
    "Fill campi in ORE_OPERATORI e lavo",
    "Tratta Concima No registro",
    "Campi in appezzamenti",
    "tabella PIANO_COLTURALE",
    "Codice Varietà in Varietà coltura",
    "Raggruppamento in Appezzamento",
    "Distanze viti e filari in PIANO_COLTURALE",
    "Raggruppamenti lavorazioni a 24 caratteri",
    "Indice EVENTO per utente",
    "Trigger DATA_POINTS_AIU per periodi",
    "Indice APPEZZAMENTO per possesso",
    "Indice APPEZZAMENTO per luogo",
    "Trigger DATA_POINTS_AIU per serie",
    "Indice QDC in ordine di stampa",
    "Raggruppamento in LAVO_PRODOTTI, ore senza lavorazione",
    "Indici per il cruscotto",
    "Indice ALERT per scadenza",
    "Tipi alert di sistema per ogni account",
    "Indici ore e lavorazioni per giorno decrescente",
    "Indice EVENTO per giorno decrescente",
    "Indice DOCUMENTI_GEST in ordine di elenco",
    "Indice TRATTAMENTI per giorno decrescente",
};

class DbVersion : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ConnectLocal(data->FDConnectionCOMUNI, CopyTemplate(dir, "comuni.fdb"));
  }

  // Switches the main connection to a copy of the upgraded main template:
  // most checks only need the current schema, not the upgrade.
  void UseUpgraded() {
    // The connection must be closed before it can be opened on another file.
    main().Disconnect();
    ConnectLocal(main(), CopyTemplate(dir, "main-upgraded.fdb", "main_upgraded.fdb"));
  }

  // A failing query is recorded as a test failure and gives an empty list; the test goes on, as
  // ASSERT cannot be used in a function that returns a value.
  std::vector<LogRow> Log() {
    std::vector<LogRow> rows;
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec("SELECT VERSIONE, DATA, NOTE, ERRORE FROM VERSIONE_DB ORDER BY VERSIONE"));
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
    return rows;
  }

  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }

  // Firebird keeps unquoted names in upper case and compares them exactly, so pass the name in
  // capitals.
  bool HasConstraint(const QString& name) {
    return Value("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?", {name}).toInt() > 0;
  }
  // Views are listed in this catalogue table as well as tables.
  bool HasRelation(const QString& name) {
    return Value("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {name}).toInt() > 0;
  }
  // The account that the rows of most checks belong to.
  void AddAccount100() { seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100"}); }
  // A step of 0 reads the generator without advancing it. Its name is an identifier and cannot be
  // bound, so it is joined into the text.
  qlonglong Generator(const QString& gen) {
    return Value("SELECT GEN_ID(" + gen + ", 0) FROM RDB$DATABASE").toLongLong();
  }
};

}  // namespace dbversiontest

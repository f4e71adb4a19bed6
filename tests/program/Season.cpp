/*
 * Fills an installation's database with a bulk of generated rows for accounts 100 and 200. One
 * parameterised Firebird block does the work inside the engine: each pass of its loop derives
 * dates, kinds and amounts from the counter by remainders and integer divisions, and inserts a row
 * into each of the tables it names. The C++ side runs that block once per account, in a
 * transaction of its own, changing the account, the first identifier and the mark put before the
 * texts. The results depend only on the counter, the parameters and the current date.
 */
#include "Season.h"

#include <QSqlDatabase>
#include <tuple>

#include "TestData.h"

namespace testsupport {

namespace {

// Every kind dated over the year before today, so that the windows' default
// periods hold them; identifiers above the demonstration's. The registries
// are the demonstration's (company 1, place 1, estate 230, crop 1, operators
// 1-4, app users 501-502, party 1002, payment term 1, products 1-6): account
// 200's rows name them too and find nothing to join on its side.
const char* kSeason = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, MARK VARCHAR(32) = ?)
AS
DECLARE I INTEGER = 0;
DECLARE D DATE;
BEGIN
  WHILE (I < N) DO
  BEGIN
    D = CURRENT_DATE - MOD(:I, 365);
    INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA,
        SUPERFICIE_CAT)
    VALUES (:BASE + :I, :ACC, 'AP', :MARK || 'APPEZZAMENTO ' || :I, 1, 1, 230, 1, 1000 + MOD(:I, 7), 1200);
    INSERT INTO SUBFILARE (ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA, NF_LUOGO, NF_APPEZZAMENTO,
        SUB, CODICE, NOME, MASTER, LUNGHEZZA, PIANTE)
    VALUES (:ACC, 1, 1, 230, :BASE + :I, 1, :BASE + :I, 0, 'A', '000', :MARK || 'FILARE', 1, 100, 80);
    INSERT INTO ALERT (ID, ACCOUNT, AZIENDA, FROM_TABLE, TIPO_ALERT, DESCRIZIONE, ATTIVO, DATA_SCADENZA, NOTE, IMPORTO)
    VALUES (:BASE + :I, :ACC, 1, 'T' || MOD(:I, 4), :MARK || 'TIPO ' || MOD(:I / 4, 10),
        :MARK || 'SCADENZA ' || :I, 'TRUE', CURRENT_DATE + 30 - MOD(:I, 400), :MARK || 'NOTA', 100 + MOD(:I, 900));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, AZIENDA_ID, TIPO_COLTURA, FITOFARMACO, FERTILIZZANTE,
        TP_T_RAGGRUPPAMENTO, NOME_OPERATORE, NOME_PRODOTTO, UM, COSTO_FITO_UM, QTA_TOT, SUPERFICIE, COSTO_TOTALE)
    VALUES (:ACC, :D, :D, 1, 1, IIF(MOD(:I, 5) = 4, NULL, 1 + MOD(:I, 6)), IIF(MOD(:I, 5) = 4, 1, NULL),
        'TR;S' || :ACC || ';' || (:I / 4), :MARK || 'OPERATORE', :MARK || 'PRODOTTO', 'KG', 2.5, 12, 5000, 30.5);
    INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, ORA_OUT, TIPOLAVO,
        LUOGHI, LUOGHI_IDS, NOME_LUOGHI, NOTE, ORE_GIORNO_TOT, OPERATORI, COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG,
        RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT)
    VALUES (:ACC, 1 + MOD(:I, 4), 1, 1, :D, '08:00', '16:00', IIF(MOD(:I, 20) = 0, 952, 1001), 1, '0001',
        :MARK || 'LUOGO', 'EUF|UUF', '08:00', 1, 12.5, 9, 100, 72, 100, 72);
    INSERT INTO LAVORAZIONI (ID, ACCOUNT, DATA_ESEC_PREVISTA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO, LUOGHI_IDS,
        PREZZO_ORA_GG_ALL_TOT)
    VALUES (:BASE + :I, :ACC, :D, 1, 3, 1001, '0001', 120);
    INSERT INTO EVENTO (ID, ACCOUNT, UTENTE, TIPO_EVENTO, LUOGO, DATA_EVENTO, LAT, MOLTIPLICATORE, TIPO_LAVORAZIONE)
    VALUES (:BASE + :I, :ACC, 501 + MOD(:I / 2, 2), IIF(MOD(:I, 2) = 0, 900, 901), 1,
        DATEADD(IIF(MOD(:I, 2) = 0, 480, 1020) MINUTE TO CAST(:D AS TIMESTAMP)), 45.1, 1, 1001);
    INSERT INTO DOCUMENTI_GEST (ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA, CLI_FOR,
        PAGAMENTO, DESCRIZIONE_ART, IMPORTO_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO, NOTE)
    VALUES (:ACC, EXTRACT(YEAR FROM :D), 'FATTURA', :I, :BASE + :I, :D, 1, 1002, 1, :MARK || 'RIGA', 100, 100, 22,
        122, :MARK || 'NOTA');
    INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR,
        PAGAMENTO, DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA, TIPO_SCADENZA)
    VALUES (:ACC, 1, EXTRACT(YEAR FROM :D), 'FATTURA', :I, :BASE + :I, :D, 1002, 1, :MARK || 'RATA', :D + 30,
        IIF(MOD(:I, 3) = 0, :D + 30, NULL), 122, 'Rata 1/1', 'CREDITO');
    INSERT INTO PIANO_FINANZIARIO (ACCOUNT, DESCRIZIONE, AZIENDA, TIPO_SCADENZA, NUMERO_DOC_INTERNO,
        NUMERO_PAGAMENTI_ANNO, DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA)
    VALUES (:ACC, :MARK || 'MUTUO', 1, IIF(MOD(:I, 3) = 0, 'CREDITO', 'DEBITO'), :BASE + :I / 120, 12, '001/120',
        :D + 180, NULL, 100 + MOD(:I, 50), MOD(:I, 120) + 1);
    INSERT INTO DOCUMENTI_GEST (ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, UM, QUANTITA_ART, FITO, NOTE)
    VALUES (:ACC, 1, 'CARICO MAG', IIF(MOD(:I, 5) = 0, '- SCARICO', '+ CARICO'), :D, 'KG', 3, 1 + MOD(:I, 6),
        :MARK || 'CARICO');
    I = I + 1;
  END
END
)";

}  // namespace

// Identifiers are base plus the counter, so account 100 fills 1000000 upwards and account 200
// fills 3000000 upwards; the two ranges stay apart up to 2000000 rows. A second call starts from
// the same bases and repeats the same identifiers. With rows at zero the loop never runs, yet the
// ACCOUNT rows are still written.
void FillSeason(plat::DbConnection& c, int rows) {
  QSqlDatabase d = c.db();
  // The space after the mark keeps it apart from the text it precedes: account 200's first plot is
  // named "ALTRO ACCOUNT APPEZZAMENTO 0". Mark and space must fit the block's VARCHAR(32).
  for (const auto& [account, base, mark] :
       {std::tuple{100, 1000000, QString("")}, std::tuple{200, 3000000, QString(kSeasonMark) + " "}}) {
    d.transaction();
    // The account's row of the main database, which some tables refer to.
    Exec(c, "UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (?) MATCHING (ID)", {account});
    // Values bind by position, in the order N, ACC, BASE, MARK. For account 100, counter 4 gives a
    // treatment dated four days ago, with a fertiliser instead of a plant-protection product since
    // MOD(4, 5) = 4, in group "TR;S100;1", which counters 4 to 7 share because 4 / 4 to 7 / 4 all
    // give 1.
    Exec(c, kSeason, {rows, account, base, mark});
    // Ends this account's work before the next one begins, so account 100's rows are already
    // stored when account 200's are generated.
    d.commit();
  }
}

}  // namespace testsupport

/*
 * Builds the SQL of the documents window, of the payment terms and of the print of management
 * documents. RegisterDocQueries hands the named queries to the registry once, while the other
 * functions return their text anew at each call, for a caller to prepare and bind. Every statement
 * takes :ACCOUNT, and the joins compare the account as well as the identifier, so a row cannot
 * pick up a name belonging to another account. The print has a single builder for both its shapes,
 * so the registered text and the one-document text keep the same columns.
 */
#include "DocQueries.h"

#include <algorithm>

#include "QueryDecls.h"

// Later calls return at once, so the names are declared once per process however many callers ask
// for them. The flag is set before the declarations go out, which also ends a nested call.
void RegisterDocQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  // SQLSelDoc selects d.* because the owner of DOCUMENTI rewrites a stored row with all its mapped
  // columns; NOME_FORNITORE comes from the join and is not a column of the table. It filters on
  // FROM_TABLE as well as FROM_ID, since the same number can occur in two registers. Its generator
  // must stay the one documentirows uses, or the two would number documents from different
  // sequences.
  RegisterQueryDecls({
      // The documents of one record.
      {.name = "SQLSelDoc",
       .sql = "SELECT d.*, f.NOME_BREVE AS NOME_FORNITORE"
              " FROM DOCUMENTI d"
              " LEFT JOIN ANACLIFOR f ON f.ID = d.FORNITORE AND f.ACCOUNT = d.ACCOUNT"
              " WHERE d.ACCOUNT = :ACCOUNT AND d.FROM_TABLE = :FROM_TABLE AND d.FROM_ID = :FROM_ID"
              " ORDER BY d.DATA_INSERIMENTO, d.ID",
       .updateTable = "DOCUMENTI",
       .ownerWrites = true,
       .generator = "GEN_DOCUMENTI_ID",
       .aggregates = {{"SUM_IMPORTO", "SUM(IMPORTO)"}}},
      // Payment terms of the account: documents, counterparties and the accounting window choose them.
      // Their rows file writes them: the accounting's tab hands it its edits.
      {.name = "SQLPagamenti", .sql = "SELECT * FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE",
       .updateTable = "PAGAMENTI", .ownerWrites = true, .generator = "GEN_PAGAMENTI_ID"},
  });
  // The print replaces the text for one document; as declared it lists
  // every document of the account.
  RegisterReportQueryDecls({{.name = "SQLDocGest", .sql = DocGestSQL(false)}});
}

// The lengths fill %1, %2 and %3 and are raised to at least 1, because VARCHAR(0) is not valid:
// lengths 0, 120, 300 give VARCHAR(1), VARCHAR(120), VARCHAR(300). The '%' of the discount text
// has no digit after it, so arg() leaves it alone. Optional parts sit in COALESCE since || with a
// NULL makes the whole text NULL; ATR_DESCRIZIONE goes without and is NULL when no equipment is
// joined. With an empty prefix, type FT, number 12 and 5 March 2024 print as "FT  nr.  12  del
// 5.3.2024", day and month unpadded.
QString DocGestSQL(bool oneDocument, int ivaLen, int logoLen, int scadenzeLen) {
  // Every line prints: the row's ID keeps two equal lines apart. Company,
  // counterpart, payment and reason are optional on a document, so they are
  // outer joins. The three prepared texts are bound values, their columns no
  // wider than they need (every row carries them).
  QString sql = QString(
      " SELECT"
      "        a.ANNO"
      "      , COALESCE(CAST(:PREFISSO_TITOLO AS VARCHAR(40)), '') || COALESCE(a.TIPO_DOC, '') || '  nr.  '"
      "        || COALESCE(CAST(a.NUMERO_DOC AS VARCHAR(12)), '') || '  del  '"
      "        || COALESCE(EXTRACT(DAY FROM a.DATA_DOC) || '.' || EXTRACT(MONTH FROM a.DATA_DOC) || '.'"
      "        || EXTRACT(YEAR FROM a.DATA_DOC), '') AS AZ_NR_DATA_DOC"
      "      , a.DATA_EVASIONE"
      "      , CAST(:CAST_IVA AS VARCHAR(%1)) AS CAST_IVA"
      "      , a.AZIENDA"
      "      , CAST(:AZ_NOME_IMG AS VARCHAR(%2)) AS AZ_NOME_IMG"
      "      , az.NOME_BREVE AS AZ_NOME_BREVE"
      "      , az.NOME AS AZ_NOME_FISCALE"
      "      , COALESCE(az.INDIRIZZO, '') || ' - ' || COALESCE(az.CAP, '') || ' - ' || COALESCE(az.LOCALITA, '')"
      "        || ' - (' || COALESCE(az.PROVINCIA, '') || ')' AS AZ_INDIRIZZO"
      "      , 'P.IVA ' || COALESCE(az.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(az.CODICE_FISCALE, '') AS AZ_PI_CF"
      "      , 'PEC ' || COALESCE(az.PEC, '') || ' - SDI   ' || COALESCE(az.CODICE_SDI, '') AS AZ_PEC_SDI"
      "      , 'MAIL  ' || COALESCE(az.EMAIL, '') || ' - TEL ' || COALESCE(az.TELEFONO, '') AS AZ_MAIL_TEL"
      "      , az.BANCA"
      "      , az.FILIALE"
      "      , az.IBAN"
      "      , a.CLI_FOR"
      "      , cf.NOME_BREVE AS CF_NOME_BREVE"
      "      , cf.DENOMINAZIONE AS CF_NOME_FISCALE"
      "      , COALESCE(cf.INDIRIZZO, '') || ' - ' || COALESCE(cf.CAP, '') || ' - ' || COALESCE(cf.LOCALITA, '')"
      "        || ' - (' || COALESCE(cf.PROVINCIA, '') || ')' AS CF_INDIRIZZO"
      "      , 'P.IVA ' || COALESCE(cf.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(cf.CODICE_FISCALE, '') AS CF_PI_CF"
      // The recipient as the electronic invoice addresses it: the party's code,
      // "0000000" when it has none, and then its certified mailbox.
      "      , 'PEC  ' || CASE WHEN COALESCE(TRIM(cf.CODICE_SDI), '') IN ('', '0000000')"
      "                        THEN COALESCE(TRIM(cf.PEC), '') ELSE '' END"
      "        || ' - SDI   ' || COALESCE(NULLIF(TRIM(cf.CODICE_SDI), ''), '0000000') AS CF_PEC_SDI"
      "      , 'MAIL ' || COALESCE(cf.EMAIL, '') || ' - TEL ' || COALESCE(cf.TELEFONO, '') AS CF_MAIL_TEL"
      "      , a.PAGAMENTO"
      "      , pg.DESCRIZIONE AS NOME_PAG"
      "      , CAST(:DESCRIZIONE_SCADENZE AS VARCHAR(%3)) AS DESCRIZIONE_SCADENZE"
      "      , a.CAUSALE"
      "      , ca.DESCRIZIONE AS NOME_CAUSALE"
      "      , art.CODICE AS COD_ART"
      "      , CASE WHEN a.FITO IS NOT NULL THEN fi.DESCRIZIONE"
      "             WHEN a.FERTI IS NOT NULL THEN fe.DESCRIZIONE"
      "             WHEN a.DESCRIZIONE_ART IS NOT NULL THEN a.DESCRIZIONE_ART"
      "             ELSE art.DESCRIZIONE END AS NOME_PRODOTTO"
      "      , CASE WHEN a.INVIATO_PDF IS NOT NULL THEN 'INVIATO IL' ELSE 'NON INVIATO' END AS NOTE2"
      "      , a.UM"
      "      , a.QUANTITA_ART"
      "      , a.PREZZO_ART"
      "      , a.IMPORTO_ART"
      "      , a.IMPOSTA_ART"
      "      , a.IMPORTO_E_IMPOSTA_ART"
      "      , a.ALIQUOTA_IVA_ART"
      "      , atr.TIPO_ATTREZZATURA || ' - ' || atr.DESCRIZIONE"
      "        || CASE WHEN COALESCE(atr.TARGA, '') <> '' THEN ' - ' || atr.TARGA ELSE '' END AS ATR_DESCRIZIONE"
      "      , a.TOTALE_IMPONIBILE_DOC"
      "      , a.TOTALE_IMPOSTA_DOC"
      "      , a.TOTALE_DOCUMENTO"
      "      , a.INVIATO_PDF"
      "      , a.INVIATO_XML"
      "      , a.NOME_FILE"
      "      , a.NOTE"
      "      , a.NOTE2 AS NOTE2_1"
      "      , a.RIFERIMENTO"
      "      , a.DESCRIZIONE_ART"
      "      , CASE WHEN a.PERC_SCONTO IS NOT NULL AND a.PERC_SCONTO <> 0"
      "             THEN 'SCONTO APPLICATO  ' || CAST(CAST(a.PERC_SCONTO AS DECIMAL(18, 2)) AS VARCHAR(24))"
      "                  || '%   PER ' || COALESCE(CAST(CAST(a.SCONTO_EURO AS DECIMAL(18, 2)) AS VARCHAR(24)), '0.00')"
      "                  || ' €'"
      "             ELSE '' END AS SCONTO"
      "      , a.TIPO_DOC"
      "      , a.NUMERO_DOC"
      "      , a.DATA_DOC"
      "      , a.NUMERO_DOC_INTERNO"
      "      , a.ID AS ID_RIGA"
      " FROM DOCUMENTI_GEST a"
      " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN PAGAMENTI pg ON pg.ID = a.PAGAMENTO AND pg.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN CAUSALI ca ON ca.ID = a.CAUSALE AND ca.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ARTICOLI art ON art.ID = a.ARTICOLO AND art.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN FITOFARMACI fi ON fi.ID = a.FITO AND fi.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTI AND fe.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
      "  WHERE a.ACCOUNT  = :ACCOUNT")
                    .arg(std::max(1, ivaLen))
                    .arg(std::max(1, logoLen))
                    .arg(std::max(1, scadenzeLen));
  // The parameter exists only in this shape, so a caller binds :NDOC_INTERNO only after asking for
  // one document. The leading spaces keep the condition apart from :ACCOUNT, where the text above
  // ends.
  if (oneDocument) sql += "    AND a.NUMERO_DOC_INTERNO = :NDOC_INTERNO";
  // Lines with the same company, type and internal number come out next to each other.
  // NOME_PRODOTTO and ID_RIGA are names given in the select list, so renaming them there breaks
  // this line; ID_RIGA settles equal product names and makes the order repeatable.
  sql += " ORDER BY a.AZIENDA, a.TIPO_DOC, a.NUMERO_DOC_INTERNO, NOME_PRODOTTO, ID_RIGA ";
  return sql;
}

// RDB$DATABASE holds exactly one row in Firebird, so the first half yields one empty choice, its
// CASTs giving the NULL and the empty text a type. The union is sorted by position, and the empty
// name comes before the filled ones. The NULL key is what cbFornitoreSelect recognises as no
// supplier.
QString FornitoriDocumentoSQL() {
  return "SELECT CAST(NULL AS INTEGER) AS ID, CAST('' AS VARCHAR(40)) AS NOME_BREVE FROM RDB$DATABASE"
         " UNION ALL"
         " SELECT ID, NOME_BREVE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT"
         " ORDER BY 2";
}

// DISTINCT merges rows that repeat the same ID and NOME pair. The window needs both columns: it
// shows the name and takes the identifier back out of the chosen item.
QString TipiDocumentoSQL() {
  return "SELECT DISTINCT ID, NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND TABELLA = :TABELLA ORDER BY NOME";
}

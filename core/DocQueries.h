#pragma once
// The shared queries of the documents window and of the print of management
// documents.
#include <QString>

void RegisterDocQueries();

// The query of the print of management documents; oneDocument adds the
// condition on :NDOC_INTERNO. The lengths are those of the VAT summary, logo
// path and instalment texts.
QString DocGestSQL(bool oneDocument, int ivaLen = 2000, int logoLen = 1000, int scadenzeLen = 2000);

// The suppliers a document may name, an empty choice first (ID, NOME_BREVE).
QString FornitoriDocumentoSQL();

// The account's kinds of document of a record's table (:TABELLA), as ID and NOME, by name.
QString TipiDocumentoSQL();

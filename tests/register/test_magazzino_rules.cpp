// Rules of the warehouse tabs on plain values: colours, filters, the document
// list's bound condition, dates and texts.
#include <gtest/gtest.h>

#include "MagazzinoRules.h"

namespace {

// A row's colour depends on the column as well as the movement text: the same app row is Ciano
// under Movimentazione and None under Q.ta.
TEST(MagazzinoRules, LedgerColours) {
  struct Case {
    const char* col;
    const char* azione;
    double qta;
    MagColore want;
  };
  // The current stock row turns on the sign of the quantity: 0 and -2 give Rosso, 0.5 gives Lime.
  // The opening rows start with a plus like a load, yet must come out Giallo, so their text has to
  // win over the Verde of a plain load.
  const Case cases[] = {
      {"Movimentazione", "+ CARICO DOC.", 5, MagColore::Verde},
      {"Movimentazione", "- SCARICO TRAT.", -3, MagColore::Rosso},
      {"Movimentazione", "- DA APP NON IMP", -1, MagColore::Ciano},
      {"Q.ta", "- DA APP NON IMP", -1, MagColore::None},
      {"Data", " GIACENZA ATTUALE", 0, MagColore::Rosso},
      {"Q.ta", " GIACENZA ATTUALE", 0.5, MagColore::Lime},
      {"Movimentazione", " GIACENZA ATTUALE", -2, MagColore::Rosso},
      {"Movimentazione", "+ GIACENZA INI", 10, MagColore::Giallo},
      {"UM", "+ MAGAZZINO INI", 0, MagColore::Giallo},
      {"Movimentazione", "", 0, MagColore::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LedgerColore(c.col, c.azione, c.qta), c.want) << c.col << " / " << c.azione;
}

// The filter starts as TRUE with a trailing space, so each condition can be appended with its own
// leading AND. That is why the expected texts hold two spaces after TRUE.
TEST(MagazzinoRules, ProductFilterTexts) {
  FitoSelezione s;
  EXPECT_EQ(FitoFilter(s), "TRUE ");
  EXPECT_FALSE(FitoHasFilter(s));
  s.radio = MagRadio::Convenzionali;
  EXPECT_EQ(FitoFilter(s), "TRUE  AND BIO_CONSENTITO = 'FALSE'");
  // "Tutti" again drops the condition.
  s.radio = MagRadio::Tutti;
  EXPECT_FALSE(FitoHasFilter(s));
  // A crop type with "Tutti" filters by crop type alone.
  s.tipoColtura = MagItemId("0003-VITE");
  // MagItemId keeps the number before the dash, so 0003-VITE becomes 3 and is written unquoted.
  EXPECT_EQ(FitoFilter(s), "TRUE  AND TIPO_COLTURA = 3");
  s = {};
  s.descrizione = "rame 50% l'orto";
  // The search text is upper-cased and its quote doubled, since it goes straight into the SQL
  // literal. The percent sign stays as typed because CONTAINING has no wildcards.
  EXPECT_EQ(FitoFilter(s), "TRUE  AND UPPER(DESCRIZIONE) CONTAINING 'RAME 50% L''ORTO'");
  s = {};
  s.radio = MagRadio::Sqnpi;
  s.avversita = "PERONOSPORA";
  s.avversitaColl = "OIDIO";
  s.principioAttivo = "RAME";
  // The order of the conditions is fixed by FitoFilter, not by the order of assignment: the radio
  // is set first here but its condition comes last.
  EXPECT_EQ(FitoFilter(s),
            "TRUE  AND PRINCIPIO_ATTIVO = 'RAME' AND AVVERSITA_COLTURA = 'PERONOSPORA'"
            " AND AVV_COLLATERALI_COLTURA = 'OIDIO' AND SQNPI_CONSENTITO = 'TRUE'");
  EXPECT_EQ(FertiFilter(MagRadio::Bio, "urea"), "TRUE  AND BIO_CONSENTITO = 'TRUE' AND UPPER(DESCRIZIONE) CONTAINING 'UREA'");
  EXPECT_FALSE(FertiHasFilter(MagRadio::Tutti, ""));
  // Text without a leading number, empty text included, yields 0 instead of an error.
  EXPECT_EQ(MagItemId(""), 0);
  EXPECT_EQ(MagItemId("xx-VITE"), 0);
}

TEST(MagazzinoRules, DocumentConditionIsBound) {
  DocSelezione s;
  s.da = QDate(2024, 1, 1);
  s.a = QDate(2024, 12, 31);
  s.prodottoText = "CONCIME (FE)";
  // The (FE) ending selects the FERTI column, and key 10042 is bound as 42. The (FI) case further
  // down binds its key 5 unchanged.
  s.prodottoKey = 10042;
  s.azienda = 3;
  s.tipo = "FERTI";
  s.tipoDoc = "FATTURA FOR";
  s.nDoc = "12'%";
  const SqlCondition c = DocWhere(s);
  EXPECT_EQ(c.text,
            " AND d.AZIENDA = :F_AZIENDA AND d.FERTI = :F_FERTI AND d.FERTI IS NOT NULL AND d.TIPO_DOC = :F_TIPO_DOC"
            " AND CAST(d.NUMERO_DOC AS VARCHAR(20)) = :F_NDOC AND d.DATA_DOC BETWEEN :F_DA AND :F_A");
  EXPECT_EQ(c.params.value("F_FERTI").toInt(), 42);
  EXPECT_EQ(c.params.value("F_NDOC").toString(), "12'%");
  // The typed number may appear only among the bound values, so its quote can't alter the
  // statement.
  EXPECT_FALSE(c.text.contains("12'"));
  DocSelezione vuota;
  // A null company drops its condition, while the date range stays even though neither date is set
  // here.
  vuota.azienda = QVariant();
  EXPECT_EQ(DocWhere(vuota).text, " AND d.DATA_DOC BETWEEN :F_DA AND :F_A");
  DocSelezione fito;
  fito.prodottoText = "ZOLFO (FI)";
  fito.prodottoKey = 5;
  EXPECT_EQ(DocWhere(fito).params.value("F_FITO").toInt(), 5);
}

TEST(MagazzinoRules, ResetDateAndDocumentColours) {
  const QDate oggi(2026, 12, 12);
  EXPECT_EQ(DocResetDaData(oggi, "dd/MM/yyyy"), QDate(2026, 1, 1));
  EXPECT_EQ(DocResetDaData(oggi, "MM/dd/yyyy"), QDate(2026, 1, 1));
  // The date format changes the result: both slash formats go back to 1 January, this one only
  // five days.
  EXPECT_EQ(DocResetDaData(oggi, "yyyy-MM-dd"), QDate(2026, 12, 7));
  struct Case {
    const char* col;
    const char* azione;
    const char* tipoDoc;
    const char* tipo;
    MagColore want;
  };
  // Each column looks at its own field, so the last row gets no colour although the other three
  // fields are filled.
  const Case cases[] = {
      {"Azione", "+ CARICO", "", "", MagColore::Verde},
      {"Azione", "NON MOVIMENTA", "", "", MagColore::Rosso},
      {"Azione", "", "", "", MagColore::None},
      {"Tipo Documento", "", "FATTURA FOR", "", MagColore::Rosso},
      {"Tipo Documento", "", "CARICO MAG", "", MagColore::Verde},
      {"Tipo", "", "", "FERTI", MagColore::Verde},
      {"Tipo", "", "", "FITO", MagColore::Rosso},
      {"Azienda", "", "", "", MagColore::Bianco},
      {"Q.ta", "+ CARICO", "FATTURA FOR", "FITO", MagColore::None},
  };
  for (const Case& c : cases) EXPECT_EQ(DocColore(c.col, c.azione, c.tipoDoc, c.tipo), c.want) << c.col;
}

// The daily realignment takes the common list's value, but never blanks a
// card the list knows nothing of nor rewrites a text that reads the same.
TEST(MagazzinoRules, TheDailyRealignmentKeepsWhatTheListDoesNotKnowOrSpellsOtherwise) {
  // Case and surrounding spaces don't count as a difference, so the card's own spelling survives;
  // a null on the card is filled from the list.
  const struct {
    QVariant proprio, comune, want;
  } cases[] = {
      {"TRUE", QVariant(), "TRUE"},
      {"Autorizzato", "AUTORIZZATO", "Autorizzato"},
      {"Autorizzato", " autorizzato ", "Autorizzato"},
      {"Autorizzato", "Revocato", "Revocato"},
      {"TRUE", "FALSE", "FALSE"},
      {QVariant(), "TRUE", "TRUE"},
      {QVariant(), QVariant(), QVariant()},
      {QDate(2026, 1, 1), QDate(2027, 6, 30), QDate(2027, 6, 30)},
      {QDate(2026, 1, 1), QVariant(), QDate(2026, 1, 1)},
      {2.5, 3.0, 3.0},
  };
  for (const auto& c : cases) {
    const QVariant got = ValoreRiallineato(c.proprio, c.comune);
    // Nullness is compared apart from the value, so an expected null accepts a null of whatever
    // type.
    EXPECT_EQ(got.isNull(), c.want.isNull()) << c.proprio.toString().toStdString() << " / " << c.comune.toString().toStdString();
    if (!c.want.isNull()) {
      EXPECT_EQ(got, c.want) << c.proprio.toString().toStdString() << " / " << c.comune.toString().toStdString();
    }
  }
}

TEST(MagazzinoRules, TextsAndTheDailyRealignment) {
  EXPECT_EQ(FitoDomandaCancella("ZOLFO", "VITE"),
            "Vuoi Cancellare il Fito \r\n\r\nZOLFO\r\n\r\nSolo per la coltura VITE(YES)\r\n\r\no per TUTTE le COLTURE (ALL)?");
  EXPECT_EQ(LimitiDomandaCancella("H410", "ROMA"),
            "Sei SICURO di voler cancellare\r\nIl limite comunale :H410\r\ndel Comune di  ROMA\r\n ?");
  // The calendar day decides, not the hours elapsed: 23:59 on the day before is already false, and
  // so is an empty text.
  EXPECT_TRUE(AggFitoDiOggi("12/12/2026 08:15", QDate(2026, 12, 12), "dd/MM/yyyy"));
  EXPECT_FALSE(AggFitoDiOggi("11/12/2026 23:59", QDate(2026, 12, 12), "dd/MM/yyyy"));
  EXPECT_FALSE(AggFitoDiOggi("", QDate(2026, 12, 12), "dd/MM/yyyy"));
  EXPECT_EQ(AggFitoFatto(37, 40, "12/12/2026 08:15"), "Aggiornati 37 di 40 Fito dal Ministero 12/12/2026 08:15.");
  EXPECT_EQ(AggFitoUltimo("12/12/2026 08:15"), "Ultimo Aggiornamento  12/12/2026 08:15");
  // A counter-row cancels the old row, loads and unloads alike.
  EXPECT_DOUBLE_EQ(ControRiga(10), -10);
  EXPECT_DOUBLE_EQ(ControRiga(-4), 4);
  // Zero, negative and null companies all give an empty text; 7 gives its digits.
  EXPECT_EQ(MagAzienda(0), "");
  EXPECT_EQ(MagAzienda(-1), "");
  EXPECT_EQ(MagAzienda(QVariant()), "");
  EXPECT_EQ(MagAzienda(7), "7");
}

}  // namespace

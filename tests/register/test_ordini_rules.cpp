// Rules of the supplier orders.
#include <gtest/gtest.h>

#include <functional>

#include "OrdiniRules.h"

namespace {

// The arguments are quantity, unit price and VAT percentage: 22% of 7.50 is 1.65. In the last
// check the VAT is exactly 0.125, a value binary can hold, so it is a true tie; rounding halves to
// even would give 0.12.
TEST(OrdiniRules, LineAmountsAndDocumentTotals) {
  const ImportiRiga a = CalcolaRiga(3, 2.5, 22);
  EXPECT_DOUBLE_EQ(a.importo, 7.5);
  EXPECT_DOUBLE_EQ(a.imposta, 1.65);
  EXPECT_DOUBLE_EQ(a.totale, 9.15);
  const ImportiRiga b = CalcolaRiga(1, 10, 4);
  const ImportiRiga t = TotaliOrdine({a, b});
  EXPECT_DOUBLE_EQ(t.importo, 17.5);
  EXPECT_DOUBLE_EQ(t.imposta, 2.05);
  EXPECT_DOUBLE_EQ(t.totale, 19.55);
  // Halves away from zero: 0.125 VAT is 0.13.
  EXPECT_DOUBLE_EQ(CalcolaRiga(1, 2.5, 5).imposta, 0.13);
}

// The argument is stock less need, so -12 means 12 are lacking and 12 is proposed. Zero or a
// surplus proposes 0, never a negative order.
TEST(OrdiniRules, ProposedQuantityIsWhatIsMissing) {
  EXPECT_DOUBLE_EQ(QtaProposta(-12), 12);
  EXPECT_DOUBLE_EQ(QtaProposta(3), 0);
  EXPECT_DOUBLE_EQ(QtaProposta(0), 0);
}

TEST(OrdiniRules, MissingDataOfALine) {
  // A complete line without plant protection products. Each case changes its own copy, so the
  // expected text names just what that change took away.
  OrdineInfo ok;
  ok.azienda = ok.tipoDoc = ok.fornitore = ok.prodotto = true;
  ok.numeroDoc = "-123";
  ok.quantita = "3";
  struct Case {
    const char* what;
    std::function<void(OrdineInfo&)> change;
    QString expected;
  };
  const Case cases[] = {
      {"complete", [](OrdineInfo&) {}, ""},
      {"empty quantity", [](OrdineInfo& i) { i.quantita = ""; }, "- Quantità da Ordinare"},
      {"zero quantity", [](OrdineInfo& i) { i.quantita = "0"; }, "- Quantità da Ordinare"},
      {"product without operator", [](OrdineInfo& i) { i.conFito = true; },
       "- Operatore\r\n- Numero Patentino\r\n- Data Rilascio Patentino"},
      {"product with licence",
       [](OrdineInfo& i) {
         // conFito is what brings in the operator, the licence number and its date. All three are
         // given here, so nothing is reported.
         i.conFito = i.operatore = true;
         i.numPatentino = "AB12";
         i.dataPatentino = "01/02/2020";
       },
       ""},
      {"nothing chosen",
       [](OrdineInfo& i) {
         // Resetting everything also clears conFito, which is why the operator and the licence are
         // absent from the expected list.
         i = OrdineInfo();
       },
       "- Azienda\r\n- Tipo Documento\r\n- Fornitore\r\n- Numero Documento\r\n- Quantità da Ordinare\r\n"
       "- Prodotto (Fitofarmaco o Fertilizzante)"},
  };
  for (const Case& c : cases) {
    OrdineInfo i = ok;
    c.change(i);
    EXPECT_EQ(MancantiOrdine(i, true), c.expected) << c.what;
  }
  // A header change does not ask for quantity and product.
  EXPECT_EQ(MancantiOrdine(OrdineInfo{.azienda = true, .tipoDoc = true, .fornitore = true, .numeroDoc = "5"}, false),
            "");
  EXPECT_EQ(MessaggioMancanti("- Azienda"), "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda");
}

// The result is the character to insert, and QChar(0) means the key is refused. A point turns into
// a comma first, so "1,5" refuses it as a second comma. Backspace, QChar(8), passes through.
TEST(OrdiniRules, QuantityKeysTakeDigitsAndOneComma) {
  const struct {
    QString testo;
    QChar key, expected;
  } cases[] = {{"", '5', '5'},    {"1", '.', ','},     {"1", ',', ','},  {"1,5", ',', QChar(0)},
               {"1,5", '.', QChar(0)}, {"1", 'a', QChar(0)}, {"1", '-', QChar(0)}, {"1,5", QChar(8), QChar(8)}};
  for (const auto& c : cases) EXPECT_EQ(FiltroNumero(c.testo, c.key), c.expected) << c.testo.toStdString();
}

TEST(OrdiniRules, ListFilterAlwaysKeepsOrders) {
  FiltroOrdini f{QDate(2024, 1, 1), QDate(2024, 6, 30)};
  // The whole text is compared, so the runs of spaces matter as much as the conditions.
  const QString base = "TRUE    AND DATA_DOC >= '01.01.2024'   AND DATA_DOC <= '30.06.2024'";
  EXPECT_EQ(FiltroOrdiniTesto(f), base + " AND TIPO_DOC = 'ORDINE A FOR'");
  // A choice left unset adds no condition. For inviati, 1 keeps the orders sent and 2 those not
  // sent.
  f.azienda = 3;
  f.prodotto = 7;
  f.fornitore = 9;
  f.inviati = 1;
  EXPECT_EQ(FiltroOrdiniTesto(f), base + " AND AZIENDA = 3 AND FITO = 7 AND CLI_FOR = 9 AND INVIATO_PDF IS NOT NULL "
                                         " AND TIPO_DOC = 'ORDINE A FOR'");
  f = FiltroOrdini{QDate(2024, 1, 1), QDate(2024, 6, 30)};
  f.inviati = 2;
  EXPECT_EQ(FiltroOrdiniTesto(f), base + " AND INVIATO_PDF IS  NULL  AND TIPO_DOC = 'ORDINE A FOR'");
}

TEST(OrdiniRules, TextsOfPlanMailAndQuestions) {
  EXPECT_EQ(CreaOrdiniNessuno(QDate(2024, 3, 1), QDate(2024, 3, 31)),
            "Nessun record Trovato\r\nDa Data 01.03.2024\r\nA  Data 31.03.2024");
  EXPECT_EQ(CreaOrdiniNota("CANTINA", CreaOrdiniTitolo(QDate(2024, 3, 1), QDate(2024, 3, 31))),
            "Magazzino di CANTINA  -  Trattamenti  Dal 01.03.2024  al 31.03.2024");
  EXPECT_EQ(OggettoMailOrdine("4", "05/03/2024", "NORD,SUD"), "Ordine Prodotti  n. 4 data 05/03/2024 Per NORD,SUD");
  EXPECT_EQ(PdfOrdine(100), "Tmp/(100) - Ordine Prodotti.pdf");
  // An order is provisional when its number begins with a minus sign.
  EXPECT_TRUE(OrdineProvvisorio("-1234"));
  EXPECT_FALSE(OrdineProvvisorio("7"));
  EXPECT_EQ(InfoOrdine(2, 17.5), "n. 2 € Tot 17,50");
}

}  // namespace

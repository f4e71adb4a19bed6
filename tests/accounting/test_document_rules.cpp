// Rules of the document editor on plain values: types, line arithmetic,
// packages, VAT, the input check, card prices and the texts it shows.
#include <gtest/gtest.h>

#include "DocumentRules.h"

using namespace docgest;

namespace {

// One row per type, for a new document. Label and colour follow the way the goods move, while
// reason, caption, discount and azione follow the side of the trade, so the two for credit notes
// show a label and an azione that point opposite ways. An empty type gives the same as PROFORMA.
// Types ending in FOR get no provisional number, because the supplier's own number is typed in;
// the others get the internal number with a minus.
TEST(DocumentRules, TypesGiveLabelReasonCaptionDiscountAndAction) {
  struct Case {
    QString tipo;
    QString etichetta;
    conta::Tinta colore;
    int causale;
    QString caption;
    bool sconto, ddtRif;
    QString azione;
    bool rate;
    QString numero;  // for internal number 77
  } cases[] = {
      {"FATTURA", "- SCARICO MAG.", conta::Tinta::Red, 901, "Prezzo UM", true, false, "- SCARICO", true, "-77"},
      {"FATTURA FOR", "+ CARICO MAG.", conta::Tinta::Green, 900, "Costo UM", false, true, "+ CARICO", true, ""},
      {"NOTA CREDITO", "+ CARICO MAG.", conta::Tinta::Green, 901, "Prezzo UM", true, false, "- SCARICO", true, "-77"},
      {"NOTA CREDITO FOR", "- SCARICO MAG.", conta::Tinta::Red, 900, "Costo UM", false, true, "+ CARICO", true, ""},
      {"DDT", "- SCARICO MAG.", conta::Tinta::Red, 901, "Prezzo UM", true, false, "- SCARICO", false, "-77"},
      {"DDT FOR", "+ CARICO MAG.", conta::Tinta::Green, 900, "Costo UM", false, false, "+ CARICO", false, ""},
      {"PROFORMA", "...", conta::Tinta::White, 0, "Costo UM", false, false, "NON MOVIMENTA", false, "-77"},
      {"CARICO MAG", "+ CARICO MAG.", conta::Tinta::Green, 900, "Costo UM", false, false, "+ CARICO", false, "-77"},
      {"SCARICO MAG", "- SCARICO MAG.", conta::Tinta::Red, 901, "Prezzo UM", true, false, "- SCARICO", false, "-77"},
      {"", "...", conta::Tinta::White, 0, "Costo UM", false, false, "NON MOVIMENTA", false, "-77"},
  };
  for (const Case& c : cases) {
    const TipoInfo t = InfoTipo(c.tipo);
    EXPECT_EQ(t.etichetta, c.etichetta) << c.tipo.toStdString();
    EXPECT_EQ(t.colore, c.colore) << c.tipo.toStdString();
    EXPECT_EQ(t.causale, c.causale) << c.tipo.toStdString();
    EXPECT_EQ(t.captionPrezzo, c.caption) << c.tipo.toStdString();
    EXPECT_EQ(t.sconto, c.sconto) << c.tipo.toStdString();
    EXPECT_EQ(t.ddtRif, c.ddtRif) << c.tipo.toStdString();
    EXPECT_EQ(t.azione, c.azione) << c.tipo.toStdString();
    EXPECT_EQ(t.rate, c.rate) << c.tipo.toStdString();
    EXPECT_EQ(NumeroProvvisorio(c.tipo, "77"), c.numero) << c.tipo.toStdString();
    // With the movement switched off the type makes no difference; with it on, the result must
    // agree with InfoTipo.
    EXPECT_EQ(Azione(c.tipo, false), "NON MOVIMENTA");
    EXPECT_EQ(Azione(c.tipo, true), c.azione);
  }
  EXPECT_EQ(TipiEditor().size(), 9);
  EXPECT_FALSE(TipiEditor().contains("ORDINE A FOR"));
}

// The second argument of InfoTipo stands for a document opened again. Discount and price caption
// then follow the stock label, which changes the two credit notes only: NOTA CREDITO has a
// discount when new and none when opened, NOTA CREDITO FOR the other way round.
TEST(DocumentRules, OpenedDocumentsFollowTheirLabelsDirection) {
  struct Case {
    QString tipo;
    bool sconto;
  } cases[] = {{"FATTURA", true},      {"NOTA CREDITO FOR", true}, {"SCARICO MAG", true}, {"DDT", true},
               {"FATTURA FOR", false}, {"NOTA CREDITO", false},    {"CARICO MAG", false}, {"DDT FOR", false},
               {"PROFORMA", false}};
  for (const Case& c : cases) {
    const TipoInfo t = InfoTipo(c.tipo, true);
    EXPECT_EQ(t.sconto, c.sconto) << c.tipo.toStdString();
    EXPECT_EQ(t.captionPrezzo, c.sconto ? "Prezzo UM" : "Costo UM") << c.tipo.toStdString();
  }
}

// Nine digits fit a 32-bit integer, ten may not. An empty number passes here, as VerificaInfo is
// what reports a missing one, and a leading space is refused, not trimmed.
TEST(DocumentRules, SupplierNumbersAreDigitsOnlyAtMostNine) {
  struct Case {
    QString numero;
    bool ok;
  } cases[] = {{"", true},          {"45", true},   {"123456789", true}, {"1234567890", false},
               {"12a", false},      {"-5", false},  {"4,5", false},      {" 45", false}};
  for (const Case& c : cases) EXPECT_EQ(NumeroFornitoreValido(c.numero), c.ok) << c.numero.toStdString();
  // A minus in front is what marks a number as provisional.
  EXPECT_TRUE(NumeroProvvisorioText("-1234"));
  EXPECT_FALSE(NumeroProvvisorioText("12"));
}

// Figures come in and go out as text with a decimal comma. 10 less 10 % is 9,00, times 3 is 27,00.
// With no usable discount the price comes back exactly as typed, "10" and not "10,00", while the
// amount is written with two decimals either way. A point is read as the thousands mark: 1.234,50
// x 2 = 2.469,00.
TEST(DocumentRules, PriceDiscountAndAmount) {
  struct Case {
    QString prezzo, sconto, qta;
    QString scontato, importo;
  } cases[] = {
      {"10", "10", "3", "9,00", "27,00"},
      {"10", "0", "3", "10", "30,00"},         // no discount: the price as typed
      {"12,5", "", "2", "12,5", "25,00"},
      {"10", "abc", "3", "10", "30,00"},      // a discount that is no number counts as 0
      {"10", "-5", "3", "10", "30,00"},
      {"10", "100", "3", "0,00", "0,00"},
      {"", "10", "3", "", ""},                // empty price or quantity empties both
      {"10", "10", "", "", ""},
      {"1.234,50", "0", "2", "1.234,50", "2.469,00"},
  };
  for (const Case& c : cases) {
    const Calcolo r = CalcolaPrezzo(c.prezzo, c.sconto, c.qta);
    EXPECT_EQ(r.scontato, c.scontato) << c.prezzo.toStdString() << " " << c.sconto.toStdString();
    EXPECT_EQ(r.importo, c.importo) << c.prezzo.toStdString() << " " << c.sconto.toStdString();
  }
}

// confDa is the number of units in a package. 12,50 for 5 units is 2,5000 each, 4 packages are
// 20,00 units, and together they come to 50,0000; with 10 % off, 2,2500 and 45,0000. The amount is
// worked out from the rounded unit price, so a package of 3 at 10 comes to 3 x 3,3333 = 9,9999 and
// not 10.
TEST(DocumentRules, PackagesGivePriceQuantityAndAmount) {
  struct Case {
    QString confDa, prezzoConf, nConf, sconto;
    QString prezzo, scontato, qta, importo;
  } cases[] = {
      {"5", "12,50", "4", "0", "2,5000", "2,5000", "20,00", "50,0000"},
      {"5", "12,50", "4", "10", "2,5000", "2,2500", "20,00", "45,0000"},
      {"3", "10", "1", "", "3,3333", "3,3333", "3,00", "9,9999"},
      {"5", "", "4", "0", "", "", "20,00", ""},    // no package price: no amount
      {"5", "12,50", "", "0", "", "", "", ""},     // no packages: nothing
      {"0", "12,50", "4", "0", "", "", "", ""},    // a package of no units
      {"", "12,50", "4", "0", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const Confezioni r = CalcolaConfezioni(c.confDa, c.prezzoConf, c.nConf, c.sconto);
    const std::string at = (c.confDa + "/" + c.prezzoConf + "/" + c.nConf).toStdString();
    EXPECT_EQ(r.prezzo, c.prezzo) << at;
    EXPECT_EQ(r.scontato, c.scontato) << at;
    EXPECT_EQ(r.qta, c.qta) << at;
    EXPECT_EQ(r.importo, c.importo) << at;
  }
}

// The amount is rounded to the cent first, and the tax is taken from that: 0,125 becomes 0,13, 10
// % of it 0,01, the total 0,14. ESENTE counts as a rate of 0, so the total is the amount itself.
TEST(DocumentRules, VatOfALine) {
  struct Case {
    QString qta, scontato, aliquota;
    double rate, imposta, totale;
  } cases[] = {
      {"3", "9,00", "22", 22, 5.94, 32.94},
      {"3", "9,00", "ESENTE", 0, 0, 27},
      {"1", "10", "04", 4, 0.4, 10.4},
      {"1", "0,125", "10", 10, 0.01, 0.14},   // halves away from zero
      {"2", "0", "22", 22, 0, 0},
      // The stored amount 43,12 (3,33 x 12,95) is the base: not 1,72 and 44,85 from 43,1235.
      {"3,33", "12,95", "04", 4, 1.72, 44.84},
      {"3,33", "12,95", "ESENTE", 0, 0, 43.12},
  };
  for (const Case& c : cases) {
    const Iva r = CalcolaIva(c.qta, c.scontato, c.aliquota);
    EXPECT_DOUBLE_EQ(r.aliquota, c.rate) << c.aliquota.toStdString();
    EXPECT_DOUBLE_EQ(r.imposta, c.imposta) << c.aliquota.toStdString();
    EXPECT_DOUBLE_EQ(r.totale, c.totale) << c.aliquota.toStdString();
  }
}

// A line is written only when its figures can be reckoned and its amounts held.
TEST(DocumentRules, ALinesFiguresRefusedByTheirLabels) {
  plat::ColumnSpec importo;  // DECIMAL(18,4)
  importo.kind = plat::ColumnSpec::Decimal;
  importo.precision = 18;
  importo.scale = 4;
  // Counted in units of the last decimal, one ten-thousandth, so the largest value is
  // 99999999999999,9999, just under 1e14.
  importo.maxUnits = 999999999999999999LL;
  importo.minUnits = -importo.maxUnits;
  // Rate, amount, tax and total. piccola fits the column and grande does not; totale has an amount
  // of 9e13 that fits and a total of 1,098e14 that does not.
  const Iva piccola{22, 100, 22, 122}, grande{22, 9e16, 1.98e16, 1.098e17}, totale{22, 9e13, 1.98e13, 1.098e14};
  struct Case {
    QVariant prezzo, qta;
    Iva iva;
    const char* refusal;  // a part of it; empty: written
  } cases[] = {
      {1.08, 900.0, piccola, ""},
      {QString("99999999999999.9999"), 1.0, piccola,
       "- Prezzo: troppe cifre per calcolare l'importo della riga (è stato scritto 99999999999999,9999)"},
      {1.0, QString("99999999999999.9999"), piccola, "- Quantità: troppe cifre"},
      {1e14 - 1, 900.0, grande, "- Prezzo, Quantità: l'importo della riga sarebbe"},
      // The amount held, its total with VAT not.
      {1e11, 900.0, totale, "- Prezzo, Quantità: l'importo della riga sarebbe"},
  };
  for (const Case& c : cases) {
    const QString r = CifreRigaRifiutate("Prezzo", c.prezzo, "Quantità", c.qta, c.iva, importo);
    // Tested apart because every text contains the empty one: contains() would pass here even for
    // a line that was refused.
    if (QString(c.refusal).isEmpty())
      EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    else
      EXPECT_TRUE(r.contains(QString(c.refusal))) << r.toStdString();
  }
}

// Works back from the discounted price: 8 is what is left of 10 after 20 %. An empty discount
// counts as 0. With 100 % off the divisor would be 0, so the result is an empty text.
TEST(DocumentRules, CopiedLineShowsThePriceBeforeDiscount) {
  EXPECT_EQ(PrezzoListino(8, 20.0), "10,0000");
  EXPECT_EQ(PrezzoListino(8, QVariant()), "8,0000");
  EXPECT_EQ(PrezzoListino(8, 0.0), "8,0000");
  EXPECT_EQ(PrezzoListino(0, 100.0), "");  // cannot be told, and no division by zero
  // Gives the same texts CalcolaIva takes as its rate: two digits, or ESENTE for 0.
  EXPECT_EQ(AliquotaItem(0), "ESENTE");
  EXPECT_EQ(AliquotaItem(4), "04");
  EXPECT_EQ(AliquotaItem(22), "22");
}

TEST(DocumentRules, InputCheckListsMissingItemsInOrder) {
  // Nothing filled in, so the list shows the full order of the messages. The operator is missing
  // from it because it is asked for only when the line is a plant product.
  Input empty;
  EXPECT_EQ(VerificaInfo(empty),
            QString::fromUtf8("- Tipo Documento\r\n- Azienda\r\n- Numero Documento\r\n- Causale\r\n- Fornitore\r\n"
                              "- Tipo Pagamento\r\n- Prodotto\r\n- Aliquota IVA\r\n- Unità di Misura\r\n- Prezzo\r\n"
                              "- Quantità\r\n- Importo NON Valido\r\n"));
  // A complete input that gives no message. Each case below changes a copy of it, so whatever is
  // reported comes from that one change.
  Input ok;
  ok.tipo = "FATTURA";
  ok.numero = "-5";
  ok.azienda = ok.causale = ok.cliFor = ok.pagamento = 1;
  ok.prodotto = true;
  ok.aliquota = "22";
  ok.um = "KG";
  ok.prezzo = "10";
  ok.qta = "3";
  ok.importo = "30,00";
  EXPECT_EQ(VerificaInfo(ok), "");

  struct Case {
    const char* name;
    std::function<void(Input&)> change;
    QString missing;
  } cases[] = {
      {"fito without operator", [](Input& i) { i.fito = true; }, "- Operatore Abilitato\r\n"},
      {"fito with operator", [](Input& i) { i.fito = i.operatore = true; }, ""},
      {"quantity 0", [](Input& i) { i.qta = "0"; }, QString::fromUtf8("- Quantità\r\n")},
      {"quantity typed wrong", [](Input& i) { i.qta = "3x"; }, QString::fromUtf8("- Quantità\r\n")},
      {"amount 0", [](Input& i) { i.importo = "0"; }, "- Importo NON Valido\r\n"},
      {"no price", [](Input& i) { i.prezzo = ""; }, "- Prezzo\r\n"},
      {"DDT without price", [](Input& i) { i.tipo = "DDT"; i.prezzo = ""; i.importo = "0"; }, ""},
      {"DDT FOR without amount", [](Input& i) { i.tipo = "DDT FOR"; i.importo = ""; }, ""},
  };
  for (const Case& c : cases) {
    Input in = ok;
    c.change(in);
    EXPECT_EQ(VerificaInfo(in), c.missing) << c.name;
  }
  EXPECT_EQ(TestoMancanti("- Prezzo\r\n"), "Attenzione, ci sono delle informazioni mancanti \r\n- Prezzo\r\n");
}

// Which price of the card is proposed is a rule of its own and does not follow InfoTipo's caption:
// PROFORMA takes PREZZO though its caption is "Costo UM", and SCARICO MAG takes COSTO though its
// caption is "Prezzo UM". Only the two delivery note types set the stock movement for products.
TEST(DocumentRules, ItemDefaults) {
  struct Case {
    QString tipo, campo;
    bool movimentaProdotto;
  } cases[] = {{"FATTURA", "PREZZO", false},    {"NOTA CREDITO", "PREZZO", false}, {"DDT", "PREZZO", true},
               {"PROFORMA", "PREZZO", false},   {"FATTURA FOR", "COSTO", false},   {"DDT FOR", "COSTO", true},
               {"CARICO MAG", "COSTO", false},  {"SCARICO MAG", "COSTO", false},
               {"NOTA CREDITO FOR", "COSTO", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CampoPrezzoArticolo(c.tipo), c.campo) << c.tipo.toStdString();
    EXPECT_EQ(MovimentaProdotto(c.tipo), c.movimentaProdotto) << c.tipo.toStdString();
  }
  // Two decimals when there is a price to propose; "0" when the flag is false or the card has
  // none.
  EXPECT_EQ(PrezzoArticolo(12.5, true), "12,50");
  EXPECT_EQ(PrezzoArticolo(12.5, false), "0");
  EXPECT_EQ(PrezzoArticolo(QVariant(), true), "0");
  EXPECT_EQ(PrezzoProdotto(QVariant()), "0");
  EXPECT_EQ(PrezzoProdotto(7.3), "7,30");
  // A card without a rate is proposed at 10; a rate below ten gets its leading zero.
  EXPECT_EQ(AliquotaProposta(QVariant()), "10");
  EXPECT_EQ(AliquotaProposta(22.0), "22");
  EXPECT_EQ(AliquotaProposta(4.0), "04");
}

// A null result means that the card is left alone. This happens when the price rounded to the cent
// equals the card's, when the line has no amount, or when an article is outside the warehouse. The
// mag flag counts for articles only: the product in the table has it false and still gets 11,5. A
// card with no price yet takes the new one.
TEST(DocumentRules, CardPriceChangesOnlyWhenItShould) {
  struct Case {
    const char* name;
    Tipo tipo;
    bool mag;
    QVariant scheda;
    double scontato, importo;
    QVariant nuovo;
  } cases[] = {
      {"new price", Tipo::Articolo, true, 10.0, 9.0, 27, 9.0},
      {"cents", Tipo::Articolo, true, 10.0, 2.2567, 27, 2.26},
      {"same price", Tipo::Articolo, true, 9.0, 9.0, 27, QVariant()},
      {"outside the warehouse", Tipo::Articolo, false, 10.0, 9.0, 27, QVariant()},
      {"no amount", Tipo::Articolo, true, 10.0, 9.0, 0, QVariant()},
      {"card without price", Tipo::Articolo, true, QVariant(), 9.0, 27, 9.0},
      {"product", Tipo::Fito, false, 10.0, 11.5, 23, 11.5},
      {"fertiliser", Tipo::Ferti, false, 10.0, 10.0, 23, QVariant()},
  };
  for (const Case& c : cases) {
    const QVariant r = NuovoPrezzoScheda(c.tipo, c.mag, c.scheda, c.scontato, c.importo);
    // Null is compared first, because a null value read as a number gives 0 and would pass for a
    // price of 0.
    EXPECT_EQ(r.isNull(), c.nuovo.isNull()) << c.name;
    if (!c.nuovo.isNull()) { EXPECT_DOUBLE_EQ(r.toDouble(), c.nuovo.toDouble()) << c.name; }
  }
}

// Only exactly 1 takes the singular; 0 is plural, as in Italian.
TEST(DocumentRules, TotalsTexts) {
  EXPECT_EQ(TestoNArt(0), "0   PROD. INSERITI");
  EXPECT_EQ(TestoNArt(1), "1   PROD. INSERITO");
  EXPECT_EQ(TestoNArt(2), "2   PROD. INSERITI");
  // Lines with the same rate are added up, here 60 + 40 = 100 and 6 + 4 = 10, and the rates come
  // out in ascending order whatever order they went in. Dots fill each amount to ten characters so
  // that the columns line up. The last line has no line break after it, and an empty list gives an
  // empty text.
  EXPECT_EQ(RiepilogoIva({{22, 27, 5.94}, {10, 60, 6}, {10, 40, 4}, {0, 5, 0}}),
            QString::fromUtf8("Iva 00 %  \tImp. ......5,00  \tIva € ......0,00\n"
                              "Iva 10 %  \tImp. ....100,00  \tIva € .....10,00\n"
                              "Iva 22 %  \tImp. .....27,00  \tIva € ......5,94"));
  EXPECT_EQ(RiepilogoIva({}), "");
  // INSERITO needs INSERIMENTO in both of the first two arguments; MODIFICA in either gives
  // MODIFICATO. The call that passes 0 as last argument leaves the article's name out.
  EXPECT_EQ(TestoStato("INSERIMENTO", "INSERIMENTO", "CONCIME", 10), "Ultimo Articolo INSERITO CONCIME");
  EXPECT_EQ(TestoStato("INSERIMENTO", "MODIFICA", "CONCIME", 10), "Ultimo Articolo MODIFICATO CONCIME");
  EXPECT_EQ(TestoStato("MODIFICA", "INSERIMENTO", "CONCIME", 0), "Ultimo Articolo MODIFICATO ");
}

// These texts are compared character by character, with their tabs, spaces and line breaks, so a
// change of layout fails here as well as a change of words.
TEST(DocumentRules, MessagesAndQuestions) {
  EXPECT_EQ(MsgDocGiaInserito("FATTURA FOR", "ROSSI", "45", 2024),
            "IL DOCUMENTO                               \r\n\r\n\tTipo          \tFATTURA FOR\r\n"
            "\tAzienda       \tROSSI\r\n\tNumero        \t45\r\n\tAnno          \t2024\r\n\r\n"
            "\tE' GIA' STATO REGISTRATO\r\n\tINSERIMENTO INPOSSIBILE");
  // The warning needs both a number and a match; with either one lacking the field shows "...".
  EXPECT_EQ(TestoOkkioMag("45", true), "ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. 45 E' GIA' STATO REGISTRATO");
  EXPECT_EQ(TestoOkkioMag("45", false), "...");
  EXPECT_EQ(TestoOkkioMag("", true), "...");
  EXPECT_EQ(DomandaRipetuto(Tipo::Articolo, "X"),
            QString::fromUtf8("L'ARTICOLO X\r\n\r\n\tè già PRESENTE\r\n\tin questa FATTURA.\r\n"
                              "\tVuoi INSERIRLO COMUNQUE ?"));
  // Only the opening is checked for the other two kinds, since that is where the article and noun
  // change with the kind.
  EXPECT_TRUE(DomandaRipetuto(Tipo::Fito, "Y").startsWith("IL FITOFARMACO Y\r\n"));
  EXPECT_TRUE(DomandaRipetuto(Tipo::Ferti, "Z").startsWith("IL FERTILIZZANTE Z\r\n"));
  EXPECT_EQ(DomandaElimina("FATTURA", "3", QDate(2024, 3, 5), "ROSSI", "COLLE"),
            "SEI SICURO DI VOLER CANCELLARE\r\n\r\n\tIl Documento\t\r\n\tTipo Documento  \tFATTURA\r\n"
            "\tNumero     \t\t3\r\n\tData       \t\t\t05.03.2024\r\n\tCli-For    \t\tROSSI\r\n"
            "\tdell'Azienda \t\tCOLLE ?");
}

// 0 means that there is no number to show yet, so the words stand alone and without brackets.
TEST(DocumentRules, NumberShownBeforeConfirmation) {
  EXPECT_EQ(TestoNumeroAllaConferma(2), "2 (alla conferma)");
  EXPECT_EQ(TestoNumeroAllaConferma(0), "alla conferma");
}

TEST(DocumentRules, InstalmentPreview) {
  // Shares are percentages: the first two are the deposit and the delivery, the next three 30, 60
  // and 90 days. Three times 33,33 falls a cent short of 100, so the last instalment takes the
  // rest, 33,34. The terms fall on month ends: from 31 January the first is 29 February, where
  // thirty counted days would lead to 1 March.
  scad::TermShares thirds{QVariant(), QVariant(), 33.33, 33.33, 33.33, QVariant()};
  EXPECT_EQ(AnteprimaScadenze("FATTURA", "100", QDate(2024, 1, 31), thirds, true),
            QStringList({QString::fromUtf8("a 30 giorni\t33,33 €\t29/02/2024"),
                         QString::fromUtf8("a 60 giorni\t33,33 €\t31/03/2024"),
                         QString::fromUtf8("a 90 giorni\t33,34 €\t30/04/2024")}));
  // 30 % of 32,94 is 9,88 and the other 23,06 completes the total. Both fall due on the document's
  // own date.
  scad::TermShares split{30.0, 70.0, QVariant(), QVariant(), QVariant(), QVariant()};
  EXPECT_EQ(AnteprimaScadenze("NOTA CREDITO FOR", "32,94", QDate(2024, 3, 5), split, false),
            QStringList({QString::fromUtf8("Acconto\t9,88 €\t05/03/2024"),
                         QString::fromUtf8("Consegna\t23,06 €\t05/03/2024")}));
  // A delivery note has no instalments, as its rate flag in InfoTipo says, and a total of 0 leaves
  // nothing to split.
  EXPECT_TRUE(AnteprimaScadenze("DDT", "100", QDate(2024, 1, 31), thirds, true).isEmpty());
  EXPECT_TRUE(AnteprimaScadenze("FATTURA", "0", QDate(2024, 1, 31), thirds, true).isEmpty());
}

}  // namespace

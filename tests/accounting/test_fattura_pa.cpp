/*
 * Checks how a Documento becomes an electronic invoice: file names, code mappings, totals per VAT
 * rate, the XML text and the checks run on it. Where a whole invoice is needed, a test takes a
 * fresh fetest::GoldenInvoice(), changes it if the case asks for it, writes it with
 * FatturaElettronicaXml() and looks at the text or at a checker's answer. The unchanged invoice is
 * the baseline: 250 at 22 %, 950 at 10 % and 50 untaxed, with 55 and 95 of tax, make 1400,00. Many
 * expected amounts rest on these figures, so a change to the fixture moves them. An empty string
 * or list from a checker means no error.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "FatturaFixture.h"
#include "FatturaPA.h"
#include "FatturaPACheck.h"
#include "TotaliDocumento.h"

using namespace fe;

TEST(FatturaPaNames, FileNamesFollowTypeAndYear) {
  struct Case {
    const char* tipo;
    const char* anno;
    int numero;
    const char* nome;
  };
  // The character before the number carries type and year: a capital for an invoice (Q in 2024, M
  // in 2030), a small letter for a credit note (r in 2025, n in 2031), and 0 for the DDT, which is
  // neither. The number is padded to four digits but not cut, so 10000 makes the name one
  // character longer.
  for (const Case& c : {Case{"FATTURA", "2024", 12, "IT01234567890_Q0012.xml"},
                        Case{"NOTA CREDITO", "2025", 3, "IT01234567890_r0003.xml"},
                        Case{"FATTURA", "2030", 7, "IT01234567890_M0007.xml"},
                        Case{"NOTA CREDITO", "2031", 1, "IT01234567890_n0001.xml"},
                        Case{"DDT", "2024", 5, "IT01234567890_00005.xml"},
                        Case{"FATTURA", "2024", 10000, "IT01234567890_Q10000.xml"}})
    EXPECT_EQ(getNomeFileSDI(c.tipo, c.anno, "01234567890", c.numero), c.nome);
}

TEST(FatturaPaRules, PaymentModesDescriptionsAndRecipient) {
  EXPECT_EQ(ModalitaPagamento("RB 30 GG"), "MP12");
  EXPECT_EQ(ModalitaPagamento("AB VISTA"), "MP02");
  EXPECT_EQ(ModalitaPagamento("BB 30/60"), "MP05");
  EXPECT_EQ(ModalitaPagamento("CONTANTI"), "MP05");
  // Each full stop, comma and apostrophe becomes one space and nothing is merged, so the stop
  // after K and the blank behind it leave two.
  EXPECT_EQ(DescrizioneLinea("N.P.K. 12,5 dell'anno"), "N P K  12 5 dell anno");
  EXPECT_EQ(CodiceDestinatario("  "), "0000000");
  EXPECT_EQ(CodiceDestinatario("ABC1234"), "ABC1234");
  // The summaries come back sorted by rate, which is why they can be checked by index.
  const QList<Riepilogo> r = Riepiloghi(fetest::GoldenInvoice().linee);
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0].aliquota, 0);
  EXPECT_EQ(r[1].aliquota, 10);
  EXPECT_DOUBLE_EQ(r[1].imposta, 95);
  EXPECT_DOUBLE_EQ(r[2].imposta, 55);
}

TEST(FatturaPaXml, GoldenInvoiceIsWrittenAsExpectedAndValid) {
  const QByteArray xml = FatturaElettronicaXml(fetest::GoldenInvoice());
  QFile golden(fetest::DataDir() + "/fattura_golden.xml");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The whole text must match, element order and line breaks included, so a change of layout in
  // the writer needs a new golden file.
  EXPECT_EQ(QString::fromUtf8(xml), QString::fromUtf8(golden.readAll()));
  EXPECT_EQ(fetest::SchemaErrorsOf(xml), "");
}

TEST(FatturaPaXml, VariantsStayValid) {
  struct Case {
    const char* what;
    std::function<void(Documento&)> change;
    // An empty contains or absent means that the case makes no such check.
    const char* contains;
    const char* absent;
  };
  // Optional elements are left out rather than written empty. The PEC goes in only when there is
  // no recipient code, the share capital only as a whole amount, and the partner mark only when
  // the name is that of a company. The single instalment of -1408,5 loses its sign and must not
  // carry TP01, the condition for payment in instalments; it need not match the total, since only
  // the schema is checked here.
  const Case cases[] = {
      {"credit note", [](Documento& d) { d.tipoDoc = "NOTA CREDITO"; }, "<TipoDocumento>TD04</TipoDocumento>", ""},
      {"no code but PEC", [](Documento& d) { d.cessionario.codiceSdi = ""; d.cessionario.pec = "rossi@pec.it"; },
       "<PECDestinatario>rossi@pec.it</PECDestinatario>", ""},
      {"neither code nor PEC", [](Documento& d) { d.cessionario.codiceSdi = " "; },
       "<CodiceDestinatario>0000000</CodiceDestinatario>", "PECDestinatario"},
      {"code and PEC", [](Documento& d) { d.cessionario.pec = "rossi@pec.it"; }, "", "PECDestinatario"},
      {"farm without REA", [](Documento& d) { d.cedente.reaProvincia = ""; }, "", "IscrizioneREA"},
      {"capital not whole", [](Documento& d) { d.cedente.capitaleSociale = "10.000,50"; }, "", "CapitaleSociale"},
      {"not a company", [](Documento& d) { d.cedente.nome = "Azienda Agricola Colle"; }, "", "SocioUnico"},
      {"several partners", [](Documento& d) { d.cedente.unipersonale = "FALSE"; }, "<SocioUnico>SM</SocioUnico>", ""},
      {"one instalment", [](Documento& d) { d.nRate = 1; d.rate = {{QDate(2024, 6, 19), -1408.5}}; },
       "<ImportoPagamento>1408.50</ImportoPagamento>", "TP01"},
      {"RB term with bank", [](Documento& d) { d.descrizionePagamento = "RB 60"; d.cessionario.banca = "Banca Uno";
                                               d.cessionario.iban = "IT60X0542811101000000123456"; },
       "<ModalitaPagamento>MP12</ModalitaPagamento>", ""},
      {"AB term", [](Documento& d) { d.descrizionePagamento = "AB"; }, "<ModalitaPagamento>MP02</ModalitaPagamento>", ""},
      {"customer by fiscal code", [](Documento& d) { d.cessionario.partitaIva = ""; d.cessionario.codiceFiscale = "RSSMRA80A01H501U"; },
       "<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>", ""},
      {"no instalments", [](Documento& d) { d.rate.clear(); }, "", "DatiPagamento"},
  };
  for (const Case& c : cases) {
    Documento d = fetest::GoldenInvoice();
    c.change(d);
    const QString xml = QString::fromUtf8(FatturaElettronicaXml(d));
    if (*c.contains) { EXPECT_TRUE(xml.contains(c.contains)) << c.what; }
    // Every string contains the empty one, so without this guard a case that leaves absent empty
    // would fail.
    if (*c.absent) { EXPECT_FALSE(xml.contains(c.absent)) << c.what; }
    EXPECT_EQ(fetest::SchemaErrorsOf(xml.toUtf8()), "") << c.what;
  }
}

TEST(FatturaPaXml, OfflineSchemaCheckAcceptsTheAgencySamplesAndRefusesDisorder) {
  // The samples show that the check lets good files through; the misplaced field further down
  // shows that it does refuse something.
  for (int i = 1; i <= 4; ++i) {
    const QString f = fetest::DataDir() + QString("/fatturapa/IT01234567890_FPR0%1.xml").arg(i);
    EXPECT_EQ(fetest::SchemaErrors(f), "") << f.toStdString();
  }
  QString xml = QString::fromUtf8(FatturaElettronicaXml(fetest::GoldenInvoice()));
  // The schema fixes the order of the elements, so moving Divisa behind Numero is enough to break
  // it. The removal comes first because replace() takes every occurrence and could take the moved
  // element too.
  xml.replace("<Divisa>EUR</Divisa>\n", "").replace("<Numero>12</Numero>", "<Numero>12</Numero>\n<Divisa>EUR</Divisa>");
  EXPECT_NE(fetest::SchemaErrorsOf(xml.toUtf8()), "");
}

TEST(FatturaPaRules, MissingRequiredValuesAreNamed) {
  Documento d = fetest::GoldenInvoice();
  EXPECT_EQ(ValoriMancanti(d), "");
  d.cedente.cap = "";
  d.cessionario.partitaIva = "";
  // One line per missing value, company before customer, each ended by CR LF. The customer's two
  // numbers share a line because either one is enough.
  EXPECT_EQ(ValoriMancanti(d), "- CAP dell'Azienda\r\n- Partita IVA o Codice Fiscale del Cliente\r\n");
}

TEST(DocumentTotals, EachRateIsTaxedOnItsLinesToTheCentAndTheTotalIsTaxablePlusTax) {
  struct Case {
    const char* name;
    // Calcola() rounds each line to the cent before adding: 0,125 twice is 0,13 + 0,13 = 0,26 and
    // not 0,25, and 10 % of that, 0,026, becomes 0,03.
    QList<totdoc::Riga> righe;
    // Rates are expected in rising order whatever the order of the lines: 22, 0, 10 come back as
    // 0, 10, 22. The untaxed rate keeps its own entry, with tax 0.
    QList<totdoc::Aliquota> aliquote;
    // The totals add up the rounded rates: 3,33 + 22 = 25,33 of tax on 183,33 make 208,66. A
    // negative line lowers the taxable amount before the tax is taken: 30 - 10,03 = 19,97 gives
    // 4,39.
    double imponibile, imposta, totale;
  } cases[] = {
      // Each line's own tax would be 2,21 + 2,21; the rate's is 4,41.
      {"una aliquota", {{22, 10.03}, {22, 10.03}}, {{22, 20.06, 4.41}}, 20.06, 4.41, 24.47},
      {"importi oltre il centesimo", {{10, 0.125}, {10, 0.125}}, {{10, 0.26, 0.03}}, 0.26, 0.03, 0.29},
      {"aliquote ed esente", {{22, 100}, {0, 50}, {10, 33.33}},
       {{0, 50, 0}, {10, 33.33, 3.33}, {22, 100, 22}}, 183.33, 25.33, 208.66},
      {"riga negativa", {{22, -10.03}, {22, 30}}, {{22, 19.97, 4.39}}, 19.97, 4.39, 24.36},
      {"nessuna riga", {}, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const totdoc::Totali t = totdoc::Calcola(c.righe);
    // The loop below indexes both lists, so a different length has to end the test first.
    ASSERT_EQ(t.aliquote.size(), c.aliquote.size()) << c.name;
    for (int i = 0; i < t.aliquote.size(); ++i) {
      EXPECT_DOUBLE_EQ(t.aliquote[i].aliquota, c.aliquote[i].aliquota) << c.name;
      EXPECT_DOUBLE_EQ(t.aliquote[i].imponibile, c.aliquote[i].imponibile) << c.name;
      EXPECT_DOUBLE_EQ(t.aliquote[i].imposta, c.aliquote[i].imposta) << c.name;
    }
    EXPECT_DOUBLE_EQ(t.imponibile, c.imponibile) << c.name;
    EXPECT_DOUBLE_EQ(t.imposta, c.imposta) << c.name;
    EXPECT_DOUBLE_EQ(t.totale, c.totale) << c.name;
  }
}

TEST(FatturaPaCheck, CharactersOutsideLatin1WithAPlainEquivalentAreReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"Prezzo € 10 – sconto", "Prezzo EUR 10 - sconto"},
      {"Dell’Acqua “Riserva” …", "Dell'Acqua \"Riserva\" ..."},
      {"Società Cà Pèra", "Società Cà Pèra"},  // Latin-1 stays
      {"Vino → 葡萄", "Vino → 葡萄"},          // no plain equivalent: left for the check to name
  };
  for (auto [in, out] : cases) EXPECT_EQ(TestoLatino1(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(FatturaPaCheck, TheSchemaRefusalNamesTheFieldAndWhy) {
  struct Case {
    const char* name;
    std::function<void(Documento&)> change;
    // Messages count lines from 1, so linee[1] is "riga 2", and only the first refused character
    // of a text is named. The unit of measure is stricter than Latin-1: the degree sign belongs to
    // that set and is still refused.
    QStringList messages;
  } cases[] = {
      {"valida", [](Documento&) {}, {}},
      {"denominazione", [](Documento& d) { d.cessionario.denominazione = QString(81, 'A'); },
       {"Denominazione del cliente: al massimo 80 caratteri"}},
      {"indirizzo", [](Documento& d) { d.cedente.indirizzo = QString(61, 'V'); },
       {"Indirizzo dell'azienda: al massimo 60 caratteri"}},
      {"carattere", [](Documento& d) { d.linee[1].descrizione = QString::fromUtf8("Vino 葡萄"); },
       {QString::fromUtf8("Descrizione della riga 2: il carattere «葡» non è ammesso")}},
      // Outside the basic plane: two UTF-16 units, one character.
      {"emoji", [](Documento& d) { d.linee[0].descrizione = QString::fromUtf8("Vino \U0001F377 rosso"); },
       {QString::fromUtf8("Descrizione della riga 1: il carattere «\U0001F377» non è ammesso")}},
      {"unita", [](Documento& d) { d.linee[0].um = QString::fromUtf8("kg°"); },
       {QString::fromUtf8("Unità di misura della riga 1: il carattere «°» non è ammesso")}},
      {"provincia", [](Documento& d) { d.cessionario.provincia = "B1"; },
       {QString::fromUtf8("Provincia del cliente: servono 2 lettere maiuscole («B1»)")}},
  };
  for (const Case& c : cases) {
    Documento d = fetest::GoldenInvoice();
    c.change(d);
    EXPECT_EQ(ErroriSchema(FatturaElettronicaXml(d)), c.messages) << c.name;
  }
}

TEST(FatturaPaCheck, TheExchangeSystemsArithmeticOnTheFile) {
  struct Case {
    const char* name;
    std::function<void(Documento&)> change;
    // One wrong figure can give two messages: the document total is held against the summaries and
    // against the instalments, so 1400.01 fails both, while an instalment one cent short fails
    // only the second.
    QStringList messages;
  } cases[] = {
      {"valida", [](Documento&) {}, {}},
      // The fault a two-decimal unit price gave: 36 x 2,33 is not 84,00.
      {"prezzo a due decimali", [](Documento& d) { d.linee[0] = {"", "Olio", "LT", 36, 2.33, 84, 22}; d.totale = 1197.48;
         // The instalments follow the changed line, 2 x 598,74 = 1197,48, so that the line's own
         // product is the one thing wrong.
         d.rate = {{QDate(2024, 6, 19), 598.74}, {QDate(2024, 7, 19), 598.74}}; },
       {QString::fromUtf8("Importo della riga 1: quantità 36.00 × prezzo unitario 2.33 fa 83.88, non 84.00")}},
      // The fault of totals summed line by line: a cent more than the summaries.
      {"totale", [](Documento& d) { d.totale = 1400.01; },
       {"Totale del documento: imponibile + imposta dei riepiloghi fa 1400.00, non 1400.01",
        "Rate di pagamento: sommano 1400.00, non il totale del documento 1400.01"}},
      {"rate", [](Documento& d) { d.rate[1].importo = 699.99; },
       {"Rate di pagamento: sommano 1399.99, non il totale del documento 1400.00"}},
  };
  for (const Case& c : cases) {
    Documento d = fetest::GoldenInvoice();
    c.change(d);
    EXPECT_EQ(ErroriCalcoli(FatturaElettronicaXml(d)), c.messages) << c.name;
  }
  // A tax the writer never computes, edited into the file.
  QByteArray xml = FatturaElettronicaXml(fetest::GoldenInvoice());
  xml.replace("<Imposta>95.00</Imposta>", "<Imposta>96.00</Imposta>");
  // Looks for one message rather than the whole list, since the edited tax also brings the
  // summaries to 1401 against a document total of 1400.
  EXPECT_TRUE(ErroriCalcoli(xml).contains("Imposta del riepilogo IVA al 10.00%: 950.00 × 10.00 / 100 fa 95.00, non 96.00"))
      << ErroriCalcoli(xml).join("\n").toStdString();
  // A package price keeps its decimals: 36 x 2,3333 gives 84,00 within the cent.
  Documento d = fetest::GoldenInvoice();
  d.linee[0] = {"", "Olio", "LT", 36, 2.3333, 84, 22};
  d.totale = 1197.48;  // 84 + 18,48 + 950 + 95 + 50
  d.rate = {{QDate(2024, 6, 19), 598.74}, {QDate(2024, 7, 19), 598.74}};
  const QByteArray pack = FatturaElettronicaXml(d);
  EXPECT_TRUE(pack.contains("<PrezzoUnitario>2.3333</PrezzoUnitario>"));
  EXPECT_EQ(ErroriFile(pack), QStringList());
}

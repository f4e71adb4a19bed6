#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FatturaFixture.h"
#include "FatturaPA.h"

using namespace fe;

TEST(FatturaPaNames, FileNamesFollowTypeAndYear) {
  struct Case {
    const char* tipo;
    const char* anno;
    int numero;
    const char* nome;
  };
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
  EXPECT_EQ(DescrizioneLinea("N.P.K. 12,5 dell'anno"), "N P K  12 5 dell anno");
  EXPECT_EQ(CodiceDestinatario("  "), "0000000");
  EXPECT_EQ(CodiceDestinatario("ABC1234"), "ABC1234");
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
  EXPECT_EQ(QString::fromUtf8(xml), QString::fromUtf8(golden.readAll()));
  EXPECT_EQ(fetest::SchemaErrorsOf(xml), "");
}

TEST(FatturaPaXml, VariantsStayValid) {
  struct Case {
    const char* what;
    std::function<void(Documento&)> change;
    const char* contains;
    const char* absent;
  };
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
    if (*c.contains) EXPECT_TRUE(xml.contains(c.contains)) << c.what;
    if (*c.absent) EXPECT_FALSE(xml.contains(c.absent)) << c.what;
    EXPECT_EQ(fetest::SchemaErrorsOf(xml.toUtf8()), "") << c.what;
  }
}

TEST(FatturaPaXml, OfflineSchemaCheckAcceptsTheAgencySamplesAndRefusesDisorder) {
  for (int i = 1; i <= 4; ++i) {
    const QString f = fetest::DataDir() + QString("/fatturapa/IT01234567890_FPR0%1.xml").arg(i);
    EXPECT_EQ(fetest::SchemaErrors(f), "") << f.toStdString();
  }
  QString xml = QString::fromUtf8(FatturaElettronicaXml(fetest::GoldenInvoice()));
  xml.replace("<Divisa>EUR</Divisa>\n", "").replace("<Numero>12</Numero>", "<Numero>12</Numero>\n<Divisa>EUR</Divisa>");
  EXPECT_NE(fetest::SchemaErrorsOf(xml.toUtf8()), "");
}

TEST(FatturaPaRules, MissingRequiredValuesAreNamed) {
  Documento d = fetest::GoldenInvoice();
  EXPECT_EQ(ValoriMancanti(d), "");
  d.cedente.cap = "";
  d.cessionario.partitaIva = "";
  EXPECT_EQ(ValoriMancanti(d), "- CAP dell'Azienda\r\n- Partita IVA o Codice Fiscale del Cliente\r\n");
}

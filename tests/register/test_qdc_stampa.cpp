// The printed register: merging of source rows into lines, the rebuilt QDC
// rows over two accounts, and the printed text of the three templates.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "CFP.h"
#include "ColumnsCarried.h"
#include "CFPText.h"
#include "DBReport.h"
#include "QdcStampa.h"
#include "Storage.h"
#include "SeedTreatments.h"
#include "TestSupport.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// ---------------------------------------------------------------- merging

QdcSorgente riga(int giorno, int prodotto, const QString& luoghi, double qta, double mq = 1000,
                 const QString& clima = "SERENO", QVariant esegue = 1) {
  // Each row shares company 1, crop 3, operator 0007 and a day in May 2024, so two rows in a case
  // differ only in what the case passes or sets afterwards.
  QdcSorgente s;
  s.azienda = 1;
  s.esegue = esegue;
  s.dataQdc = QDate(2024, 5, giorno);
  s.idProdotto = prodotto;
  s.fitoFerti = "FITO";
  s.clima = clima;
  s.tipoColtura = 3;
  s.luoghiIds = luoghi;
  s.operatoriIds = "0007";
  s.superficie = mq;
  s.qta = qta;
  return s;
}

// Rows join only with the row just before them, so the order of the source list decides the
// result. Two rows of 2 and 3 for one day and product give a single line of 5, while the same pair
// with another product in between stays apart. A quantity of 0 drops a line only when it is the
// last one.
TEST(QdcMerge, ConsecutiveRowsOfOneDayAndProductMakeOneLine) {
  struct Case {
    const char* name;
    QList<QdcSorgente> rows;
    QList<double> qta;  // per line
  };
  const Case cases[] = {
      {"two estates, one product", {riga(20, 1, "0012", 2), riga(20, 1, "0112", 3)}, {5}},
      {"two products that day", {riga(20, 1, "0012", 2), riga(20, 2, "0012", 3)}, {2, 3}},
      {"another row in between", {riga(20, 1, "0012", 2), riga(20, 2, "0012", 1), riga(20, 1, "0112", 3)}, {2, 1, 3}},
      {"another day", {riga(20, 1, "0012", 2), riga(21, 1, "0012", 3)}, {2, 3}},
      {"last line of quantity 0 dropped", {riga(20, 1, "0012", 2), riga(21, 1, "0012", 0)}, {2}},
      {"a line of 0 before others stays", {riga(20, 1, "0012", 0), riga(21, 1, "0012", 4)}, {0, 4}},
  };
  for (const Case& c : cases) {
    const QList<QdcLinea> linee = QdcUnisciRighe(c.rows);
    QList<double> qta;
    for (const QdcLinea& l : linee) qta << l.qta;
    // Comparing the whole list checks the number of lines and their order as well as each sum.
    EXPECT_EQ(qta, c.qta) << c.name;
  }
}

// Area and copper add up over the rows (1000 + 4000 = 5000 and 500 + 1000 = 1500) and the id lists
// are joined in row order. Values that cannot be added, such as weather, notes and firm, come from
// the last row through ultima, so the order of rows within a line shows in the print.
TEST(QdcMerge, LineSumsAreaAndCopperJoinsListsAndTakesTheLastRow) {
  QdcSorgente a = riga(20, 1, "0012", 2, 1000, "SERENO", 1);
  QdcSorgente b = riga(20, 1, "0112", 3, 4000, "VENTO", 9);
  a.grRame = 500;
  b.grRame = 1000;
  b.note2 = "ULTIMA";
  b.operatoriIds = "0008";
  const QList<QdcLinea> linee = QdcUnisciRighe({a, b});
  ASSERT_EQ(linee.size(), 1);
  EXPECT_DOUBLE_EQ(linee[0].superficie, 5000);
  EXPECT_DOUBLE_EQ(linee[0].grRame, 1500);
  EXPECT_EQ(linee[0].luoghiIds, "0012,0112");
  EXPECT_EQ(linee[0].operatoriIds, "0007,0008");
  EXPECT_EQ(linee[0].ultima.clima, "VENTO");
  EXPECT_EQ(linee[0].ultima.note2, "ULTIMA");
  EXPECT_EQ(linee[0].ultima.esegue, QVariant(9));
}

// Products and fertilisers are numbered separately, so the same idProdotto can mean two different
// things. The kind in fitoFerti has to be part of the comparison, or their quantities would be
// added together.
TEST(QdcMerge, AFertiliserIsNotMergedWithAProductOfTheSameNumber) {
  QdcSorgente f = riga(20, 1, "0012", 2);
  f.fitoFerti = "FERTI";
  EXPECT_EQ(QdcUnisciRighe({riga(20, 1, "0012", 2), f}).size(), 2);
}

// The list holds zero-padded ids separated by commas. Repeated ids are named once, in order of
// first appearance, and an empty element ends the reading, so "0001,,0003" gives only 1. The limit
// cuts the result: twelve ids with a limit of 10 give the first ten.
TEST(QdcMerge, NamedIdentifiers) {
  QStringList dodici;
  // Pads to four digits as in the stored lists, from 0001 to 0012.
  for (int i = 1; i <= 12; ++i) dodici << QString("%1").arg(i, 4, 10, QChar('0'));
  struct Case {
    QString lista;
    int limite;
    QList<int> ids;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"0012", 10, {12}},
      {"0012,0112,0012", 10, {12, 112}},
      {"0001,,0003", 10, {1}},
      {dodici.join(","), 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {dodici.join(","), 50, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(QdcIdsDaNominare(c.lista, c.limite), c.ids) << c.lista.toStdString();
}

TEST(QdcMerge, CopperInKilogramsAndPerHectare) {
  // Copper comes in grams and area in square metres: 1500 g is 1.5 kg, and over 5000 m², half a
  // hectare, that makes 3.0 kg per hectare. The third check shows the rounding to two decimals: 1
  // kg over 0.3 ha is 3.333..., kept as 3.33.
  EXPECT_DOUBLE_EQ(QdcRameKg(1500), 1.5);
  EXPECT_DOUBLE_EQ(QdcRameKgHa(1500, 5000), 3.0);
  EXPECT_DOUBLE_EQ(QdcRameKgHa(1000, 3000), 3.33);
  // A line without area has no copper per hectare rather than a division error.
  EXPECT_DOUBLE_EQ(QdcRameKgHa(1500, 0), 0);
  EXPECT_DOUBLE_EQ(QdcRameKg(0), 0);
}

// ---------------------------------------------------------------- database

class QdcStampaTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // The requests built by richiesta set no account, so the register code has to take it from
    // this global. Account 200 exists only to show up if a query forgets the account.
    AccountUtente = 100;
    // Some tests move the working directory, which belongs to the whole process, so it is
    // remembered here for TearDown to put back.
    workDir = QDir::currentPath();
    // Both accounts get the same set of records, with account 200's ids shifted by 50: company 1
    // becomes 51, places 12 and 112 become 62 and 162. A row read from the wrong account is then
    // recognisable by its ids or by the account number in its name.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A" + QString::number(acc),
          .name = kNomeLungo + QString::number(acc), .shortName = "AZ" + QString::number(acc),
          .vat = "01234567890", .taxCode = "VRDNNA70A41I726X",
          .more = {{"LEGALE_RAPPRESENTANTE", "ANNA VERDI"}, {"INDIRIZZO", "VIA ROMA 1"}, {"CAP", "53100"},
                   {"LOCALITA", "SIENA"}, {"PROVINCIA", "SI"}, {"BIO", "TRUE"}}});
      seed::Add(main(), seed::Company{.id = 2 + o, .account = acc, .code = "T" + QString::number(acc),
          .name = "CONTOTERZI SERVIZI AGRICOLI SRL", .shortName = "TERZI"});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "TRUE"});
      for (int l : {12, 112}) {
        seed::Add(main(), seed::Place{.id = l + o, .account = acc, .name = "LUOGO " + QString::number(l),
            .shortName = "POGGIO" + QString::number(l)});
        seed::Add(main(), seed::Estate{.id = l + o, .account = acc, .code = "P", .name = "P", .company = 1 + o,
            .place = l + o});
        // The area is the place number times 100, so the two vine plots measure 1200 and 11200,
        // together 12400. The checks on SUPERFICIE_TOT rest on these figures.
        seed::Add(main(), seed::Plot{.id = l + o, .account = acc, .code = "X", .name = "AP", .company = 1 + o,
            .estate = l + o, .place = l + o, .cropType = 3 + o, .area = l * 100.0});
      }
      // An olive grove of the company too: the total of every crop counts it.
      seed::Add(main(), seed::Plot{.id = 20 + o, .account = acc, .code = "O", .name = "OL", .company = 1 + o,
          .estate = 12 + o, .place = 12 + o, .cropType = 4 + o, .area = 700});
      // Operator 7 has a licence number and operator 8 has none. The printed list of operators
      // keeps only the first, while the names on a line include both.
      seed::Add(main(), seed::Operator{.id = 7 + o, .account = acc, .company = 2 + o, .surname = "ROSSI", .name = "MARIO",
          .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-778"}}});
      seed::Add(main(), seed::Operator{.id = 8 + o, .account = acc, .company = 2 + o, .surname = "BIANCHI",
          .name = "LUCA", .kind = "DIPENDENTE"});
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "POLTIGLIA " + QString::number(acc),
          .registration = 8123,
          .more = {{"PRINCIPIO_ATTIVO", "RAME SOLFATO"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", 20}}});
      seed::Add(main(), seed::Product{.id = 6 + o, .account = acc, .code = "2", .name = "ZOLFO VENTILATO",
          .registration = 9001, .more = {{"PRINCIPIO_ATTIVO", "ZOLFO"}}});
      // The rule is found by registration number and crop, here 8123 on vines. Product 6,
      // registered as 9001, has no rule on purpose, so its lines show what happens when unit,
      // adversity and dose are unknown.
      seed::Add(main(), seed::ProductRule{.id = 1 + o, .account = acc, .registration = 8123, .cropType = 3 + o,
          .more = {{"UM_FITO", "KG"}, {"AVVERSITA", "PERONOSPORA"}, {"DOSE_HA_MAX", 4.5}}});
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "CONCIME " + QString::number(acc),
          .unit = "KG",
          .more = {{"AZOTO_PERC", 20}, {"FOSFORO_PERC", 10}, {"POTASSIO_PERC", 5}, {"MICRO_ELEMENTI_UNO_DESC", "BORO"},
                   {"DOSE_HA_MAX", 300}, {"GRAMMI_RAME_PER_100G_PRODOTTO", 2}}});
    }
  }
  // The working directory and the program folder outlive a single test, so both are put back here;
  // otherwise the next test would look for its files in the wrong place.
  void TearDown() override {
    QDir::setCurrent(workDir);
    SetProgramFolder({});
    CoreTest::TearDown();
  }
  // Writes one finished treatment. Company, firm, crop and product ids are given as for account
  // 100 and shifted by 50 for account 200, but the luoghi and operatori texts are stored as
  // passed, so a caller must shift those itself ("0062", "0057"). A null fito or ferti stays null
  // instead of becoming id 50, since null is what tells a product row from a fertiliser row. The
  // note goes to NOTE2 and also serves tests as a handle for later updates.
  void tratta(int acc, const QDate& d, const QVariant& fito, const QVariant& ferti, const QString& luoghi,
              const QString& operatori, double qta, double mq, double rame = 0, int coltura = 3,
              const QString& note = {}) {
    const int o = acc == 100 ? 0 : 50;
    seed::AddDone(main(), acc, {{"DATA", d}, {"DATA_QDC", d}, {"AZIENDA_ID", 1 + o}, {"AZIENDA_CHE_ESEGUE", 2 + o},
        {"TIPO_COLTURA", coltura + o}, {"FITOFARMACO", fito.isNull() ? fito : QVariant(fito.toInt() + o)},
        {"FERTILIZZANTE", ferti.isNull() ? ferti : QVariant(ferti.toInt() + o)}, {"LUOGHI_IDS", luoghi},
        {"OPERATORI_IDS", operatori}, {"QTA_TOT", qta}, {"SUPERFICIE", mq}, {"GR_RAME", rame},
        {"CONDIZIONI_CLIMA", "SERENO"}, {"NOTE2", note}, {"NOME_PRODOTTO", "X"}});
  }
  // Asks for company 1 over the whole of 2024. The mode is FITO, FERTI or RAME, and a crop of 0
  // means every crop.
  QdcRichiesta richiesta(const QString& modo, int coltura = 0) {
    QdcRichiesta r;
    r.modo = modo;
    r.azienda = 1;
    r.tipoColtura = coltura;
    r.da = QDate(2024, 1, 1);
    r.a = QDate(2024, 12, 31);
    return r;
  }
  // A row copied out of the query by column name. A name that is not in the map reads as an empty
  // string or as 0.
  struct Riga {
    QVariantMap v;
    QString s(const char* c) const { return v.value(c).toString(); }
    double d(const char* c) const { return v.value(c).toDouble(); }
  };
  // Reads the work table back by date and then ID, so tests can address lines by position. The
  // values are copied, so the rows stay usable after the query is gone.
  QList<Riga> qdc(int acc = 100) {
    plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
    q.setSQL("SELECT * FROM QDC WHERE ACCOUNT = :ACCOUNT ORDER BY DATA, ID");
    q.ParamByName("ACCOUNT").setAsInteger(acc);
    q.Open();
    QList<Riga> out;
    for (q.First(); !q.Eof(); q.Next()) {
      Riga r;
      for (const QString& f : q.fieldNames()) r.v.insert(f, q.FieldByName(f).value());
      out << r;
    }
    return out;
  }
  // Needs the pdftotext tool on the path. The "-" sends the text to standard output, and -layout
  // keeps words near their printed position. If the tool cannot start, the text is empty and the
  // checks for expected words fail.
  QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // With the account number appended the name is 45 characters long, well past the 24 that the
  // line test wants to see exceeded.
  static constexpr const char* kNomeLungo = "SOCIETA' AGRICOLA LE CASE DEL POGGIO ALTO ";
  QString workDir;
};

TEST_F(QdcStampaTest, WithoutACompanyNothingIsTouched) {
  // The year 2020 marks an old print: rebuilt lines carry the year of their treatment, 2024. If
  // the marker survives, the work table was not cleared.
  Exec(main(), "INSERT INTO QDC (ACCOUNT, ANNO) VALUES (100, 2020)");
  // A treatment that could be printed is present, so only the missing company can stop the
  // rebuild.
  tratta(100, QDate(2024, 5, 20), 5, {}, "0012", "0007", 2, 1000);
  QdcRichiesta r = richiesta("FITO");
  r.azienda = QVariant();
  // The message box offers OK and Cancel, so an answer is queued before the call. Even after OK
  // the print does not go ahead.
  msgs.dialogAnswers << plat::mbOK;
  EXPECT_FALSE(StampaQDC(r, nullptr, dir.filePath("x.pdf")));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(msgs.log[0].text,
            "Attenzione, per Stampare il QDC è necessario: \r\n - Selezionare l'Azienda \r\nInformazioni mancanti: "
            "\r\n - Azienda\r\n");
  EXPECT_EQ(msgs.log[0].type, plat::MsgType::Error);
  EXPECT_EQ(msgs.log[0].buttons, plat::mbOKCancel);
  ASSERT_EQ(qdc().size(), 1);
  EXPECT_EQ(qdc()[0].s("ANNO"), "2020");
}

// Clearing comes before the check for rows: account 100's old line goes even though nothing
// replaces it, while account 200's line stays.
TEST_F(QdcStampaTest, NoSourceRowEmptiesTheAccountsRowsOnly) {
  Exec(main(), "INSERT INTO QDC (ACCOUNT, ANNO) VALUES (100, 2020)");
  Exec(main(), "INSERT INTO QDC (ACCOUNT, ANNO) VALUES (200, 2020)");
  // Account 200's rows of the same company number and period are not read.
  tratta(200, QDate(2024, 5, 20), 5, {}, "0062", "0057", 2, 1000);
  EXPECT_FALSE(StampaQDC(richiesta("FITO"), nullptr, dir.filePath("x.pdf")));
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun Record Trovato."});
  EXPECT_TRUE(qdc().isEmpty());
  EXPECT_EQ(qdc(200).size(), 1);
}

TEST_F(QdcStampaTest, LinesCarryCompanyFirmProductRulePhaseAndNames) {
  const QDate d(2024, 5, 20);
  tratta(100, d, 5, {}, "0012", "0007", 2, 1200, 0, 3, "PRIMA");
  tratta(100, d, 5, {}, "0112", "0008", 3, 11200, 0, 3, "SECONDA");
  tratta(100, d.addDays(1), 6, {}, "", "", 1, 500);
  tratta(100, d, {}, 12, "0012", "0007", 50, 1200);  // a fertilisation: not in this register
  tratta(200, d, 5, {}, "0062", "0057", 9, 1000);
  Exec(main(), "INSERT INTO QDC (ACCOUNT, ANNO) VALUES (200, 2020)");
  const QdcRicostruito fatto = RicostruisciQDC(richiesta("FITO"));
  // The two rows of 20 May become one line and the row of 21 May another; the fertilisation and
  // account 200's row add none.
  EXPECT_EQ(fatto.linee, 2);
  EXPECT_EQ(fatto.esegue, QVariant(2));
  const QList<Riga> r = qdc();
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0].v["DATA"].toDate(), d);
  EXPECT_EQ(r[0].s("ANNO"), "2024");
  // Names longer than 24 characters are kept whole.
  EXPECT_EQ(r[0].s("AZIENDA"), QString(kNomeLungo) + "100");
  EXPECT_EQ(r[0].s("AZIENDA_CHE_ESEGUE"), "CONTOTERZI SERVIZI AGRICOLI SRL");
  EXPECT_EQ(r[0].s("LEGALE_RAPP_AZ"), "ANNA VERDI");
  EXPECT_EQ(r[0].s("PARTITA_IVA_AZ"), "01234567890");
  EXPECT_EQ(r[0].s("CODICE_FISCALE_AZ"), "VRDNNA70A41I726X");
  // Sums of the merged pair: 2 + 3 for the quantity, and 1200 + 11200 for the treated area in the
  // next check.
  EXPECT_DOUBLE_EQ(r[0].d("QTA_IMPIEGATA"), 5);
  EXPECT_DOUBLE_EQ(r[0].d("SUPERFICIE"), 12400);
  EXPECT_EQ(r[0].s("PODERI_NOMI"), "POGGIO12,POGGIO112");
  EXPECT_EQ(r[0].s("OPERATORI_NOMI"), "MARIO ROSSI,LUCA BIANCHI");
  // Despite its name, this column holds the NOTE2 of the last merged row, not operator ids. Other
  // tests use it to see which row came last.
  EXPECT_EQ(r[0].s("OPERATORE_IDS"), "SECONDA");
  EXPECT_EQ(r[0].s("CONDIZIONI_CLIMA"), "SERENO");
  EXPECT_EQ(r[0].s("PRODOTTO"), "POLTIGLIA 100");
  EXPECT_EQ(r[0].s("PRINCIPIO_ATTIVO"), "RAME SOLFATO");
  EXPECT_EQ(r[0].s("UM"), "KG");
  EXPECT_EQ(r[0].s("AVVERSITA"), "PERONOSPORA");
  EXPECT_DOUBLE_EQ(r[0].d("DOSE_HA_MAX"), 4.5);
  // A vine without stored phases follows the built-in calendar.
  EXPECT_EQ(r[0].s("FASE_FENOLOGICA"), "FIORITURA");
  // Every crop of the company: 1200 + 11200 of vines and 700 of olives.
  EXPECT_DOUBLE_EQ(r[0].d("SUPERFICIE_TOT"), 13100);
  // A line without places or operators; a product without rule for the crop.
  EXPECT_EQ(r[1].s("PODERI_NOMI"), "TUTTI");
  EXPECT_TRUE(r[1].v["OPERATORI_NOMI"].isNull());
  EXPECT_EQ(r[1].s("PRODOTTO"), "ZOLFO VENTILATO");
  EXPECT_TRUE(r[1].v["UM"].isNull());
  // Account 200's work table is left alone.
  ASSERT_EQ(qdc(200).size(), 1);
  EXPECT_EQ(qdc(200)[0].s("ANNO"), "2020");
}

// The callback turns one source row into the text of all three registers, so a changed column can
// be seen to alter that text or not. The result is held against QdcColonneStampate, so a new
// column in TRATTAMENTI calls for a decision on whether the register uses it.
TEST_F(QdcStampaTest, EveryColumnOfATreatmentIsReadByNameOrLeftOnPurpose) {
  // Keys and lists the register looks up: each changed to another one it finds.
  const testsupport::Fixed fixed{
      {"AZIENDA_ID", {1, 9}},
      {"AZIENDA_CHE_ESEGUE", {2, 1}},
      {"DATA_QDC", {QDate(2024, 5, 20), QDate(2024, 6, 20)}},
      {"FITOFARMACO", {5, 6}},
      {"FERTILIZZANTE", {12, 99}},
      {"TIPO_COLTURA", {3, 4}},
      {"OPERATORI_IDS", {"0007", "0008"}},
      {"LUOGHI_IDS", {"0012", "0112"}},
  };
  testsupport::ExpectEveryColumnCarriedOrDropped(
      main(), QdcColonneStampate(),
      [&](const QVariantMap& source) {
        // Each call must start from its own rows only; rows left by an earlier call would be
        // merged or listed with the new ones and hide the effect of the change.
        Exec(main(), "DELETE FROM TRATTAMENTI WHERE ACCOUNT = 100");
        // A row of a product (a fertiliser named too) and one of the fertiliser alone.
        seed::AddDone(main(), 100, source);
        QVariantMap ferti = source;
        // The second row repeats the first except for its key and the missing product. Adding 1000
        // keeps the two ids apart.
        ferti["ID"] = source.value("ID").toInt() + 1000;
        ferti["FITOFARMACO"] = QVariant();
        seed::AddDone(main(), 100, ferti);
        // Each register's lines as a set: rows that tie in the print's order
        // come in the engine's order, which a column left out may change.
        QStringList out;
        for (const char* modo : {"FITO", "FERTI", "RAME"}) {
          RicostruisciQDC(richiesta(modo));
          QStringList lines;
          for (Riga r : qdc()) {
            // The ID identifies the work row and reflects no source column, so it would only
            // disturb the comparison.
            r.v.remove("ID");
            QStringList cells;
            // A QVariantMap is walked in key order, so the cells of a line always come in the same
            // sequence.
            for (auto it = r.v.cbegin(); it != r.v.cend(); ++it) cells << it.key() + "=" + it.value().toString();
            lines << cells.join('|');
          }
          lines.sort();
          out << QString(modo) + ": " + lines.join('\n');
        }
        return QVariant(out);
      },
      fixed);
}

// The rows are sorted by firm and then day, and merged only afterwards. The row without a firm (8)
// and the TERZI row (4) of day 20 meet and give 12, so a different firm alone does not keep rows
// apart. The ZETA row has the same day and product but comes after TERZI's day 21, and so makes
// its own line.
TEST_F(QdcStampaTest, RowsMergeOnlyWhenConsecutiveInTheFirmAndDayOrder) {
  seed::Add(main(), seed::Company{.id = 9, .code = "Z", .name = "ZETA SERVIZI", .shortName = "Z"});
  const QDate d(2024, 5, 20);
  tratta(100, d.addDays(1), 5, {}, "0012", "", 1, 100, 0, 3, "TERZI 21");
  tratta(100, d, 5, {}, "0112", "", 2, 100, 0, 3, "ZETA 20");
  tratta(100, d, 5, {}, "0012", "", 4, 100, 0, 3, "TERZI 20");
  tratta(100, d, 5, {}, "0012", "", 8, 100, 0, 3, "SENZA DITTA 20");
  // The helper gives every row firm 2, so the other firms are set afterwards, finding the row by
  // its note.
  Exec(main(), "UPDATE TRATTAMENTI SET AZIENDA_CHE_ESEGUE = 9 WHERE NOTE2 = 'ZETA 20'");
  Exec(main(), "UPDATE TRATTAMENTI SET AZIENDA_CHE_ESEGUE = NULL WHERE NOTE2 = 'SENZA DITTA 20'");
  // In the order firm, day: no firm 20, TERZI 20, TERZI 21, ZETA 20: the first two make one line.
  EXPECT_EQ(RicostruisciQDC(richiesta("FITO")).linee, 3);
  // The lines are read back by date, so ZETA's day 20 stands before TERZI's day 21 although it
  // follows it in the merging order.
  QStringList linee;
  for (const Riga& r : qdc())
    linee << r.v["DATA"].toDate().toString("dd") + " " + r.s("AZIENDA_CHE_ESEGUE") + " " + r.s("QTA_IMPIEGATA") +
                 " " + r.s("OPERATORE_IDS");
  EXPECT_EQ(linee, (QStringList{"20 CONTOTERZI SERVIZI AGRICOLI SRL 12 TERZI 20", "20 ZETA SERVIZI 2 ZETA 20",
                                "21 CONTOTERZI SERVIZI AGRICOLI SRL 1 TERZI 21"}));
}

// Within a line the rows follow the weather (none first, trailing blanks
// ignored), then the places: the joined places and the last row's notes show it.
TEST_F(QdcStampaTest, RowsOfOneLineFollowWeatherThenPlaces) {
  const QDate d(2024, 5, 20);
  tratta(100, d, 5, {}, "0112", "", 1, 100, 0, 3, "C");
  tratta(100, d, 5, {}, "0012", "", 1, 100, 0, 3, "A");
  tratta(100, d, 5, {}, "0012", "", 1, 100, 0, 3, "B");
  // If the trailing blank counted, 'SERENO ' would sort after 'SERENO' and A would come last; the
  // note would then read A instead of C.
  Exec(main(), "UPDATE TRATTAMENTI SET CONDIZIONI_CLIMA = 'SERENO ' WHERE NOTE2 = 'A'");
  Exec(main(), "UPDATE TRATTAMENTI SET CONDIZIONI_CLIMA = NULL WHERE NOTE2 = 'B'");
  // B (no weather), then A and C, the same weather: A's place 12 before C's 112.
  ASSERT_EQ(RicostruisciQDC(richiesta("FITO")).linee, 1);
  const QList<Riga> r = qdc();
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0].s("OPERATORE_IDS"), "C");
  EXPECT_EQ(r[0].s("PODERI_NOMI"), "POGGIO12,POGGIO112");
  EXPECT_DOUBLE_EQ(r[0].d("QTA_IMPIEGATA"), 3);
}

// Choosing crop 3 does two things: it leaves out the treatment on olives, and it limits the total
// area to the vine plots, 1200 + 11200 = 12400, without the 700 of the olive grove.
TEST_F(QdcStampaTest, OneCropGivesThatCropsArea) {
  tratta(100, QDate(2024, 5, 20), 5, {}, "0012", "0007", 2, 1200);
  tratta(100, QDate(2024, 5, 21), 5, {}, "0012", "0007", 2, 700, 0, 4);
  RicostruisciQDC(richiesta("FITO", 3));
  const QList<Riga> r = qdc();
  ASSERT_EQ(r.size(), 1);
  EXPECT_DOUBLE_EQ(r[0].d("SUPERFICIE_TOT"), 12400);
}

// Unit, nutrients and maximum dose come from the fertiliser's own record, with no rule per crop
// involved. The product treatment of the following day must not appear in this register.
TEST_F(QdcStampaTest, FertiliserLinesTakeTheirNutrients) {
  tratta(100, QDate(2024, 3, 2), {}, 12, "0012", "0007", 50, 1200);
  tratta(100, QDate(2024, 3, 3), 5, {}, "0012", "0007", 2, 1200);
  RicostruisciQDC(richiesta("FERTI"));
  const QList<Riga> r = qdc();
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0].s("PRODOTTO"), "CONCIME 100");
  EXPECT_EQ(r[0].s("UM"), "KG");
  EXPECT_DOUBLE_EQ(r[0].d("AZOTO_PERC"), 20);
  EXPECT_DOUBLE_EQ(r[0].d("FOSFORO_PERC"), 10);
  EXPECT_DOUBLE_EQ(r[0].d("POTASSIO_PERC"), 5);
  EXPECT_EQ(r[0].s("MICRO_ELEMENTI_UNO_DESC"), "BORO");
  EXPECT_DOUBLE_EQ(r[0].d("DOSE_HA_MAX"), 300);
}

TEST_F(QdcStampaTest, CopperRegisterTakesRowsWithCopperOnly) {
  tratta(100, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000, 1500);
  tratta(100, QDate(2024, 6, 2), 6, {}, "0012", "0007", 3, 5000, 0);
  tratta(100, QDate(2024, 6, 3), 5, {}, "0112", "0007", 1, 0, 500);
  RicostruisciQDC(richiesta("RAME"));
  const QList<Riga> r = qdc();
  ASSERT_EQ(r.size(), 2);
  EXPECT_DOUBLE_EQ(r[0].d("GR_RAME"), 1.5);
  EXPECT_DOUBLE_EQ(r[0].d("GR_RAME_HA"), 3.0);
  // In the copper register this column carries the product's grams of copper per 100 g, 20 here,
  // and not the rule's maximum dose of 4.5 that the FITO register puts there.
  EXPECT_DOUBLE_EQ(r[0].d("DOSE_HA_MAX"), 20);
  // A line without area: no copper per hectare, no error.
  EXPECT_DOUBLE_EQ(r[1].d("GR_RAME"), 0.5);
  EXPECT_DOUBLE_EQ(r[1].d("GR_RAME_HA"), 0);
}

TEST_F(QdcStampaTest, CopperPerYearAndPlace) {
  tratta(100, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000, 1500);
  tratta(100, QDate(2024, 7, 1), 5, {}, "0012", "0007", 7.5, 5000, 1000);
  tratta(100, QDate(2024, 7, 2), 5, {}, "0112", "0007", 7.5, 0, 1000);
  // Account 200's 9000 g would stand out in the totals if the query did not filter by account.
  tratta(200, QDate(2024, 7, 1), 5, {}, "0062", "0057", 7.5, 5000, 9000);
  plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
  q.setSQL(QdcSQLRame());
  q.ParamByName("account").setAsInteger(100);
  q.ParamByName("idAzienda").setAsInteger(1);
  q.ParamByName("DaData").setAsDate(QDate(2024, 1, 1));
  q.ParamByName("AData").setAsDate(QDate(2024, 12, 31));
  q.Open();
  QStringList righe;
  for (q.First(); !q.Eof(); q.Next())
    righe << q.FieldByName("ANNO").asString() + " " + q.FieldByName("NOME_BREVE").asString() + " " +
                 ftos(q.FieldByName("TOT_KG_RAME_ANNO").value()) + " " + ftos(q.FieldByName("KG_RAME_HA").value());
  // Place 12 collects 1500 + 1000 g, that is 2,50 kg. Per hectare, June gives 3,00 and July 2,00
  // on the same 5000 m², so 5,00; adding the two areas together would wrongly halve it. Place 112
  // has no area and shows 0,00 instead of failing. The places sort as text, so POGGIO112 precedes
  // POGGIO12.
  EXPECT_EQ(righe, (QStringList{"2024 POGGIO112 1,00 0,00", "2024 POGGIO12 2,50 5,00"}));
}

TEST_F(QdcStampaTest, PrintedRegistersShowHeadingLinesPlacesAndOperators) {
  // The report templates are found starting from the source directory.
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  tratta(100, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000, 1500);
  // A fertiliser row that also carries copper, so it has to appear in both the FERTI and the RAME
  // register.
  tratta(100, QDate(2024, 6, 2), {}, 12, "0112", "0007", 40, 5000, 100);
  struct Case {
    const char* modo;
    QStringList attesi;
  };
  const Case cases[] = {
      {"FITO", {"POLTIGLIA 100", "PERONOSPORA", "FIORITURA"}},
      {"FERTI", {"CONCIME 100", "BORO", "Fertilizzazioni"}},
      {"RAME", {"POLTIGLIA 100", "CONCIME 100", "Rame accumulato per anno e luogo", "3,00"}},
  };
  for (const Case& c : cases) {
    const QString pdf = dir.filePath(QString(c.modo) + ".pdf");
    ASSERT_TRUE(StampaQDC(richiesta(c.modo), nullptr, pdf)) << c.modo << " " << msgs.log.size() << " " << msgs.texts().join("|").toStdString();
    const QString t = pdfText(pdf);
    QStringList attesi = c.attesi;
    // These words are expected in all three registers. The only FERTI line is on place 112, so
    // POGGIO12 there has to come from the separate list of the company's places, not from a line.
    attesi << "SOCIETA' AGRICOLA LE CASE DEL POGGIO ALTO 100" << "ANNA VERDI" << "01234567890" << "VITE"
           << "POGGIO12" << "PAT-778" << "ROSSI" << "CONTOTERZI SERVIZI AGRICOLI SRL";
    for (const QString& a : attesi) EXPECT_TRUE(t.contains(a)) << c.modo << " " << a.toStdString();
    // An operator without licence is not listed.
    EXPECT_FALSE(t.contains("BIANCHI")) << c.modo;
  }
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(QdcStampaTest, TheCopperRegisterPrintsFromTheReportModulesQueriesOfTheAccount) {
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  // Both accounts get the same place and operator texts, so the ids stored in the rows cannot tell
  // the accounts apart and the queries have to filter by account.
  for (int acc : {200, 100}) {
    tratta(acc, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000, 1500);
    tratta(acc, QDate(2024, 6, 2), {}, 12, "0112", "0007", 40, 5000, 100);
  }
  ASSERT_TRUE(StampaQDC(richiesta("RAME"), nullptr, dir.filePath("rame.pdf")));
  // The register's lines are read forward by the print, never held.
  const plat::Report& report = MDBReport->report("ppQDC");
  EXPECT_EQ(report.StreamedPipelines().value("dbpQDC"), &MDBReport->Q("SQLQDC"));
  EXPECT_FALSE(MDBReport->Q("SQLQDC").Active());
  // The print leaves this query closed, so it is opened again and added to the map; the loop below
  // can then treat all four pipelines alike.
  MDBReport->Q("SQLQDC").Open();
  QHash<QString, plat::DbQuery*> pipes = report.Pipelines();
  pipes.insert("dbpQDC", &MDBReport->Q("SQLQDC"));
  struct Case {
    const char* pipeline;
    const char* query;
    const char* column;
    QStringList expected;
  };
  const Case cases[] = {
      {"dbpQDC", "SQLQDC", "ACCOUNT", {"100", "100"}},
      // Place 12 once per treated crop; the other account's places are 62 and 162.
      {"dbpPoderiQDC", "SQLPoderIQDC", "ID", {"112", "12", "12"}},
      {"dbpOpeQDC", "SQLOpeQDC", "ID", {"7"}},
      {"dbpRame", "SQLRame", "LUOGO", {"112", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipeline);
    plat::DbQuery& q = MDBReport->Q(c.query);
    // Compares addresses: the report must read from the report module's own query object, not from
    // another one with the same rows.
    EXPECT_EQ(pipes.value(c.pipeline), &q);
    QStringList got;
    for (q.First(); !q.Eof(); q.Next()) got << q.FieldByName(c.column).asString();
    // Ids are sorted as text, which is why "112" comes before "12" in the expected lists.
    got.sort();
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(QdcStampaTest, AWriteErrorNamesTheDayAndLeavesThePreviousPrint) {
  Exec(main(), "INSERT INTO QDC (ACCOUNT, ANNO) VALUES (100, 2020)");
  Exec(main(), "CREATE EXCEPTION E_QDC_PROVA 'rifiutata'");
  // The trigger refuses only the line of 2 June, so the line of 1 June goes in before the failure.
  // Clearing and writing have to be undone together: afterwards neither the new line nor an empty
  // table may remain, only the 2020 row.
  Exec(main(), "CREATE TRIGGER QDC_PROVA FOR QDC BEFORE INSERT AS BEGIN"
               " IF (NEW.DATA = DATE '2024-06-02') THEN EXCEPTION E_QDC_PROVA; END");
  tratta(100, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000);
  tratta(100, QDate(2024, 6, 2), 5, {}, "0012", "0007", 7.5, 5000);
  EXPECT_FALSE(StampaQDC(richiesta("FITO"), nullptr, dir.filePath("x.pdf")));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore QDC Data : \r\n02/06/2024")) << msgs.last().toStdString();
  ASSERT_EQ(qdc().size(), 1);
  EXPECT_EQ(qdc()[0].s("ANNO"), "2020");
}

TEST_F(QdcStampaTest, AMissingTemplateShowsTheErrorAndKeepsTheRebuiltLines) {
  // Both the program folder and the working directory point to a folder without templates, so the
  // search for Qdc.rtm cannot succeed through either.
  SetProgramFolder(dir.path());
  QDir::setCurrent(dir.path());
  tratta(100, QDate(2024, 6, 1), 5, {}, "0012", "0007", 7.5, 5000);
  const QString pdf = dir.filePath("none.pdf");
  EXPECT_FALSE(StampaQDC(richiesta("FITO"), nullptr, pdf));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.log[0].text.contains("Qdc.rtm")) << msgs.log[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
  // Unlike a write error, a failed print does not undo the rebuild: the new line stays in the work
  // table.
  EXPECT_EQ(qdc().size(), 1);
}

}  // namespace

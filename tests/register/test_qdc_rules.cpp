// The register selection and its filters, the painter and the model rules,
// on plain values: filter texts are evaluated by the platform's parser.
#include <gtest/gtest.h>

#include <QColor>

#include "CFPText.h"
#include "FilterExpr.h"
#include "QdcFilter.h"
#include "QdcRules.h"

namespace {

// Evaluates a filter text on one row of named values.
bool Matches(const QString& filter, const QVariantMap& row) {
  // Names are bound and values passed in the same row.keys() order, so value i belongs to column
  // i. The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
  // value; a text that fails to parse is reported and evaluation still goes on.
  plat::FilterExpression f;
  QString err;
  EXPECT_TRUE(f.parse(filter, &err)) << err.toStdString() << " in " << filter.toStdString();
  EXPECT_TRUE(f.bind(row.keys(), &err)) << err.toStdString();
  QVariantList values;
  for (const QString& k : row.keys()) values << row.value(k);
  return f.matches(values);
}

TEST(QdcFilterTest, IdListMembershipIsExact) {
  struct Case {
    const char* list;
    int id;
    bool match;
  };
  // An id must equal a whole list entry, leading zeros aside: 12 is found in "0012,0113" but not
  // in "112", "0120" or "1200", where its digits are part of a longer number.
  const Case cases[] = {{"12", 12, true},          {"0012", 12, true},         {"112", 12, false},
                        {"0112", 12, false},       {"0112,0012", 12, true},    {"0012,0113", 12, true},
                        {"5,12,7", 12, true},      {"0120", 12, false},        {"1200", 12, false},
                        {"", 12, false},           {"12345", 12345, true},     {"0112", 112, true},
                        {"0012,0112", 112, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + std::to_string(c.id));
    EXPECT_EQ(Matches("TRUE  AND " + IdListFilter("LUOGHI_IDS", c.id), {{"LUOGHI_IDS", c.list}}), c.match);
  }
  // A null list has to give false. The condition stands alone here and follows "TRUE  AND " above,
  // so its text must be valid in both positions.
  EXPECT_FALSE(Matches(IdListFilter("OPERATORI_IDS", 12), {{"OPERATORI_IDS", QVariant()}}));
}

TEST(QdcFilterTest, LocalLimitsOfAMunicipalityAndAHazard) {
  // With neither choice made the text is empty: no condition, not a comparison with null.
  EXPECT_EQ(QdcLimitiFilter(QVariant(), QVariant()), "");
  struct Case {
    QVariant comune, pericolo;
    const char* rowComune;
    int rowPericolo;
    bool match;
  };
  // A null choice leaves its column unchecked, and two choices must both hold: A001 with 7 rejects
  // the row A001 with 8. The code "L'A" has a quote of its own, which must not end the text
  // literal inside the filter.
  const Case cases[] = {{"A001", QVariant(), "A001", 7, true},  {"A001", QVariant(), "A002", 7, false},
                        {QVariant(), 7, "A002", 7, true},       {QVariant(), 7, "A002", 8, false},
                        {"A001", 7, "A001", 7, true},           {"A001", 7, "A001", 8, false},
                        {"L'A", QVariant(), "L'A", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comune.toString().toStdString() + " / " + c.pericolo.toString().toStdString());
    EXPECT_EQ(Matches(QdcLimitiFilter(c.comune, c.pericolo),
                      {{"COD_NAZIONALE_COMUNE", c.rowComune}, {"INDICAZIONE_DI_PERICOLO", c.rowPericolo}}),
              c.match);
  }
}

TEST(QdcFilterTest, ItemCodesAndProductNames) {
  EXPECT_EQ(QdcItemCode("0012-VIGNA ALTA"), "0012");
  EXPECT_EQ(QdcItemCode(""), "");
  // The kind suffix goes first, then the name is cut to ten characters and its end blank dropped.
  // "RAMEOK 20 " is ten long and gives "RAMEOK 20"; "ZOLFO (FI)" is also exactly ten, so cutting
  // alone would leave the suffix in place.
  EXPECT_EQ(QdcProdottoNome("RAMEOK 20 WG EXTRA (FI)"), "RAMEOK 20");
  EXPECT_EQ(QdcProdottoNome("ZOLFO (FI)"), "ZOLFO");
  EXPECT_EQ(QdcProdottoKind("UREA (FE)"), QdcProdotto::Ferti);
  EXPECT_EQ(QdcProdottoKind("ZOLFO (FI)"), QdcProdotto::Fito);
  // Fertiliser keys lie 10000 above their ids, so that one list can hold both kinds: 10012 marked
  // (FE) is fertiliser 12, while 12 marked (FI) stays product 12.
  EXPECT_EQ(QdcProdottoId("UREA (FE)", 10012), 12);
  EXPECT_EQ(QdcProdottoId("ZOLFO (FI)", 12), 12);
}

// A row of the detail view: which rows the selection keeps.
struct DetailRow {
  int azienda, coltura;
  QVariant fito, ferti;
  const char* luoghi;
  const char* operatori;
  QDate data, dataQdc;
  const char* avversita;
};

QVariantMap rowOf(const DetailRow& r) {
  // PRINCIPIO_ATTIVO is the same on every row because no case below selects by it.
  return {{"AZIENDA_ID", r.azienda}, {"TIPO_COLTURA", r.coltura}, {"FITOFARMACO", r.fito},
          {"FERTILIZZANTE", r.ferti}, {"LUOGHI_IDS", r.luoghi},   {"OPERATORI_IDS", r.operatori},
          {"DATA", r.data},          {"DATA_QDC", r.dataQdc},    {"AVVERSITA", r.avversita},
          {"PRINCIPIO_ATTIVO", "RAME"}};
}

TEST(QdcFilterTest, DetailFilterKeepsTheSelectedRows) {
  // The two dates are two days apart on purpose: a period ending on 11 May 2024 keeps the row by
  // DATA (10 May) and drops it by DATA_QDC (12 May).
  const DetailRow base{1, 3, 5, QVariant(), "0012", "0007", QDate(2024, 5, 10), QDate(2024, 5, 12), "PERONOSPORA"};
  QdcSelection all;
  all.da = QDate(2024, 1, 1);
  all.a = QDate(2024, 12, 31);
  all.dettaglio = true;
  struct Case {
    const char* name;
    std::function<void(QdcSelection&)> set;
    std::function<void(DetailRow&)> row;
    bool match;
  };
  // Most cases change one choice and leave the row as it is. Key 10005 with (FE) means fertiliser
  // 5; the base row has 5 in FITOFARMACO and null in FERTILIZZANTE, so it must not match, which
  // shows that the kind picks the column. Place and operator cases use 0112 against 0012 to catch
  // a comparison by substring. A period that starts after its end gives no rows rather than being
  // swapped round.
  const Case cases[] = {
      {"period alone", [](QdcSelection&) {}, [](DetailRow&) {}, true},
      {"company", [](QdcSelection& s) { s.azienda = 2; }, [](DetailRow&) {}, false},
      {"company same", [](QdcSelection& s) { s.azienda = 1; }, [](DetailRow&) {}, true},
      {"crop", [](QdcSelection& s) { s.coltura = "0003-VITE"; }, [](DetailRow&) {}, true},
      {"other crop", [](QdcSelection& s) { s.coltura = "0004-OLIVO"; }, [](DetailRow&) {}, false},
      {"product FI", [](QdcSelection& s) { s.prodottoKey = 5; s.prodottoText = "ZOLFO (FI)"; }, [](DetailRow&) {}, true},
      {"fertiliser FE on a product row",
       [](QdcSelection& s) { s.prodottoKey = 10005; s.prodottoText = "UREA (FE)"; }, [](DetailRow&) {}, false},
      {"fertiliser 10012 shows FERTILIZZANTE 12",
       [](QdcSelection& s) { s.prodottoKey = 10012; s.prodottoText = "UREA (FE)"; },
       [](DetailRow& r) { r.fito = QVariant(); r.ferti = 12; }, true},
      {"place 12 never 112", [](QdcSelection& s) { s.luogo = "0012-CASCINA"; },
       [](DetailRow& r) { r.luoghi = "0112"; }, false},
      {"place 12 in a list", [](QdcSelection& s) { s.luogo = "0012-CASCINA"; },
       [](DetailRow& r) { r.luoghi = "0003,0012"; }, true},
      {"operator 0012 never 0112", [](QdcSelection& s) { s.operatore = "0012-MARIO"; },
       [](DetailRow& r) { r.operatori = "0112"; }, false},
      {"operator 0012", [](QdcSelection& s) { s.operatore = "0012-MARIO"; },
       [](DetailRow& r) { r.operatori = "0012"; }, true},
      {"adversity with an apostrophe", [](QdcSelection& s) { s.avversita = "MAL DELL'ESCA"; },
       [](DetailRow& r) { r.avversita = "MAL DELL'ESCA"; }, true},
      {"adversity other", [](QdcSelection& s) { s.avversita = "MAL DELL'ESCA"; }, [](DetailRow&) {}, false},
      {"register date out of period", [](QdcSelection& s) { s.a = QDate(2024, 5, 11); }, [](DetailRow&) {}, false},
      {"real date in period", [](QdcSelection& s) { s.a = QDate(2024, 5, 11); s.dataQdc = false; },
       [](DetailRow&) {}, true},
      {"start after end", [](QdcSelection& s) { s.da = QDate(2024, 6, 1); s.a = QDate(2024, 5, 1); },
       [](DetailRow&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selection and row are copied afresh for each case, so a change made by one cannot reach the
    // next.
    QdcSelection s = all;
    c.set(s);
    DetailRow r = base;
    c.row(r);
    EXPECT_EQ(Matches(QdcDetailFilter(s), rowOf(r)), c.match) << QdcDetailFilter(s).toStdString();
  }
}

TEST(QdcFilterTest, PeriodAloneAndDateColumn) {
  QdcSelection s;
  s.da = QDate(2024, 1, 1);
  s.a = QDate(2024, 3, 2);
  s.dettaglio = true;
  // The whole text is compared, so the two blanks after TRUE count. Dates are written day first: 2
  // March is '02/03/2024'. QdcWhere gives the same conditions with named parameters in place of
  // the literals.
  EXPECT_EQ(QdcDetailFilter(s), "TRUE  AND DATA_QDC >= '01/01/2024' AND DATA_QDC <= '02/03/2024'");
  const SqlCondition w = QdcWhere(s);
  EXPECT_EQ(w.text, " AND DATA_QDC >= :QF_DA AND DATA_QDC <= :QF_A");
  EXPECT_EQ(w.params.value("QF_DA").toDate(), s.da);
  s.dataQdc = false;
  EXPECT_EQ(QdcDetailDateColumn(s), "DATA");
  s.dataQdc = true;
  s.dettaglio = false;
  // The grouped view always filters on DATA.
  EXPECT_EQ(QdcDetailDateColumn(s), "DATA");
  EXPECT_EQ(QdcSintFilter(s), "TRUE  AND DATA >= '01/01/2024' AND DATA <= '02/03/2024'");
}

TEST(QdcFilterTest, SavedSelectionBindsEveryValueAndKeepsTheProduct) {
  QdcSelection s;
  s.dettaglio = true;
  s.avversita = "MAL DELL'ESCA";
  // The quote and the statement after it must travel as a bound value; the check on DELETE below
  // fails if any of it is pasted into the SQL text.
  s.principioAttivo = "RAME'; DELETE FROM TRATTAMENTI; --";
  s.prodottoKey = 10012;
  s.prodottoText = "UREA (FE)";
  s.luogo = "0012-X";
  const SqlCondition w = QdcWhere(s);
  EXPECT_FALSE(w.text.contains("ESCA"));
  EXPECT_FALSE(w.text.contains("DELETE"));
  EXPECT_TRUE(w.text.contains("FERTILIZZANTE = :QF_PROD"));
  EXPECT_EQ(w.params.value("QF_PROD").toInt(), 12);
  EXPECT_EQ(w.params.value("QF_AVV").toString(), "MAL DELL'ESCA");
  // A place is looked for in two spellings, padded and plain. The commas on both sides keep 12
  // from matching inside 112.
  EXPECT_EQ(w.params.value("QF_LU0").toString(), "%,0012,%");
  EXPECT_EQ(w.params.value("QF_LU1").toString(), "%,12,%");
}

TEST(QdcFilterTest, GroupedViewMatchesProductsOnTheirFirstTenCharacters) {
  QdcSelection s;
  // No period is set, so the row needs no date column and the product alone decides. The name is
  // cut to "RAMEOK 20", as the PRODOTTI list holds it.
  s.prodottoKey = 4;
  s.prodottoText = "RAMEOK 20 WG EXTRA (FI)";
  EXPECT_TRUE(Matches(QdcSintFilter(s), {{"PRODOTTI", "ZOLFO,RAMEOK 20"}}));
  EXPECT_FALSE(Matches(QdcSintFilter(s), {{"PRODOTTI", "ZOLFO"}}));
}

// As SELECT DISTINCT without ORDER BY lists them: sorted as the server
// sorts, a text and the same with blanks after it counted once.
TEST(QdcFilterTest, DistinctTextsAsTheServerListsThem) {
  struct Case {
    std::vector<QString> in;
    QStringList out;
  };
  // Of "RAME " and "RAME" the one met first is kept, with its blank, and an empty text stays in
  // the list. In the last case "MAL" is compared as if filled up with blanks; a tab has a lower
  // code than a blank, so "MAL\tX" comes before it.
  const Case cases[] = {
      {{}, {}},
      {{"PERONOSPORA", "OIDIO", "PERONOSPORA", "BOTRITE"}, {"BOTRITE", "OIDIO", "PERONOSPORA"}},
      // Upper case before lower, a shorter text before its longer forms.
      {{"oidio", "OIDIO", "OIDIO B", "OIDIO"}, {"OIDIO", "OIDIO B", "oidio"}},
      {{"RAME ", "RAME", "", "ZOLFO"}, {"", "RAME ", "ZOLFO"}},
      // Blanks pad the shorter text: a tab after it sorts first.
      {{"MAL DELL'ESCA", "MAL\tX", "MAL"}, {"MAL\tX", "MAL", "MAL DELL'ESCA"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QdcDistinctTexts(c.in), c.out) << c.in.size();
}

TEST(QdcRulesTest, GroupColoursAreLightAndOnePerKey) {
  int calls = 0;
  // Four keys go in, one empty and one repeated, so the colour source is asked twice. Adding the
  // call count makes each colour differ from the last.
  const auto colors = QdcGroupColors({"TR;2024-05-01;0001", "", "TR;2024-05-01;0001", "TP;2024-05-02;0002"}, [&] {
    ++calls;
    return 0x9B9B9B + calls;
  });
  EXPECT_EQ(colors.size(), 2);
  EXPECT_EQ(calls, 2);
  // One call shows a single colour, so many are drawn to test the range. A floor of 155 for each
  // channel keeps the background light enough for dark text.
  for (int i = 0; i < 200; ++i) {
    const QColor c = ColorFromPacked(getcolor());
    for (int ch : {c.red(), c.green(), c.blue()}) {
      EXPECT_GE(ch, 155);
      EXPECT_LE(ch, 255);
    }
  }
}

TEST(QdcRulesTest, PainterColoursByColumnTitle) {
  const QHash<QString, QColor> colors{{"TR;1", QColor(200, 210, 220)}};
  struct Case {
    const char* title;
    QVariantMap row;
    QColor font;
    QColor background;
  };
  // Font and background are decided apart: the FITO row has a red font and its group's background
  // together. A group key missing from the table, such as TR;2, leaves the font white and the
  // background unset. COLORE may be a colour name (clRed) or a hex text, and an empty one falls
  // back to white.
  const Case cases[] = {
      {"Data", {{"TP_T_RAGGRUPPAMENTO", "TR;1"}}, Qt::black, QColor(200, 210, 220)},
      {"Data", {{"TP_T_RAGGRUPPAMENTO", "TR;2"}}, Qt::white, QColor()},
      {"Tipo", {{"TIPO", "FERTI"}}, Qt::darkGreen, QColor()},
      {"Tipo", {{"TIPO", "FITO"}, {"TP_T_RAGGRUPPAMENTO", "TR;1"}}, Qt::red, QColor(200, 210, 220)},
      {"Azienda", {{"COLORE", "clRed"}}, Qt::red, QColor()},
      {"Luoghi", {{"COLORE", "#00FF00"}}, QColor(0, 255, 0), QColor()},
      {"Azienda DOVE", {{"COLORE", ""}}, Qt::white, QColor()},
      {"Tipo Trattamento", {{"NOME_TIPO_TRATTA", "VIGNA BIO"}}, Qt::darkGreen, QColor()},
      {"Modello", {{"AZIENDA", "MOD BUFFER"}}, Qt::red, QColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Fields are read through a callback, so a column absent from the row arrives as an invalid
    // QVariant and not as an error.
    const QdcCellStyle st = ColorGridFITO(c.title, [&](const QString& f) { return c.row.value(f); }, colors);
    EXPECT_EQ(st.font, c.font);
    EXPECT_EQ(st.background, c.background);
  }
}

TEST(QdcRulesTest, ModelFlagsAndName) {
  EXPECT_EQ(ToggleModelFlag(""), "TRUE");
  EXPECT_EQ(ToggleModelFlag(ToggleModelFlag("")), "");
  // Both "TRUE" and "FALSE" toggle to the empty text, since emptiness decides; ModelFlagOn reads
  // the word itself.
  EXPECT_EQ(ToggleModelFlag("FALSE"), "");
  EXPECT_FALSE(ModelFlagOn("FALSE"));
  EXPECT_TRUE(ModelFlagOn("TRUE"));
  // A null character stands for a refused key; an accepted one comes back unchanged.
  EXPECT_TRUE(ModelNameKey('-').isNull());
  EXPECT_TRUE(ModelNameKey('\'').isNull());
  EXPECT_EQ(ModelNameKey('A'), QChar('A'));
  // Blanks alone count as a missing name. Each line of the text ends in CR LF, and an empty text
  // means nothing is missing.
  EXPECT_EQ(ModelMissingLines("  "), "- Descrizione\r\n");
  EXPECT_EQ(ModelMissingLines("VIGNA"), "");
}

}  // namespace

// The alert list's rules on plain values: the filter the choices give (in
// memory and bound), the print's titles, the colours and the items.
#include <gtest/gtest.h>

#include <functional>

#include "AlertRules.h"

using namespace alerts;

namespace {

// Every expected date counts from this fixed day, so no result depends on the clock: fifteen days
// ahead is 25 March 2026.
const QDate kToday(2026, 3, 10);

// Lifts the state choice, so a case's text shows only the clause its own setter adds. A plain
// AlertFilter starts from the active alerts instead, which is why the print tests below see
// F_ATTIVO and "ALERT ATTIVI" without asking for them.
AlertFilter base() {
  AlertFilter f;
  f.stato = Stato::Tutti;
  return f;
}

// The text opens with TRUE so that each choice can append its clause with a plain AND. The case
// that picks InScadenza without setting giorni ends on 25/03, so the default span is fifteen days;
// with giorni at 3 it ends on 13/03. Both ends of the span are included.
TEST(AlertRules, FilterTextFollowsEveryChoice) {
  const struct {
    const char* what;
    std::function<void(AlertFilter&)> set;
    const char* text;
  } cases[] = {
      {"nothing", [](AlertFilter&) {}, "TRUE"},
      {"attivi", [](AlertFilter& f) { f.stato = Stato::Attivi; }, "TRUE AND ATTIVO = 'TRUE'"},
      {"non attivi", [](AlertFilter& f) { f.stato = Stato::NonAttivi; }, "TRUE AND ATTIVO = 'FALSE'"},
      {"scaduti", [](AlertFilter& f) { f.scadenza = Scadenza::Scaduti; }, "TRUE AND DATA_SCADENZA <= '10/03/2026'"},
      {"non scaduti", [](AlertFilter& f) { f.scadenza = Scadenza::NonScaduti; },
       "TRUE AND DATA_SCADENZA > '10/03/2026'"},
      {"in scadenza", [](AlertFilter& f) { f.scadenza = Scadenza::InScadenza; },
       "TRUE AND DATA_SCADENZA >= '10/03/2026' AND DATA_SCADENZA <= '25/03/2026'"},
      {"in scadenza 3", [](AlertFilter& f) { f.scadenza = Scadenza::InScadenza; f.giorni = 3; },
       "TRUE AND DATA_SCADENZA >= '10/03/2026' AND DATA_SCADENZA <= '13/03/2026'"},
      {"period", [](AlertFilter& f) { f.da = QDate(2026, 1, 1); f.a = QDate(2026, 12, 31); },
       "TRUE AND DATA_SCADENZA >= '01/01/2026' AND DATA_SCADENZA <= '31/12/2026'"},
      {"farm and type", [](AlertFilter& f) { f.azienda = 5; f.tipo = 1016; },
       "TRUE AND AZIENDA = 5 AND ID_TIPO_ALERT = 1016"},
      // A quote in the description stays inside the text.
      {"description", [](AlertFilter& f) { f.descrizione = "Revisione dell'auto"; },
       "TRUE AND DESCRIZIONE = 'Revisione dell''auto'"},
  };
  for (const auto& c : cases) {
    AlertFilter f = base();
    c.set(f);
    EXPECT_EQ(AlertFilterText(f, kToday), c.text) << c.what;
  }
}

// The same choices as above, but here the text carries only parameter names and the values travel
// in the map beside it.
TEST(AlertRules, PrintConditionsAreBound) {
  AlertFilter f;
  f.azienda = 5;
  f.tipo = 1016;
  // A quote followed by SQL: if the description were pasted into the text, either the quote or the
  // condition would show up there. It has to arrive whole as the value of F_DESCRIZIONE.
  f.descrizione = "x' OR 1=1 --";
  f.scadenza = Scadenza::InScadenza;
  f.giorni = 15;
  f.da = QDate(2026, 1, 1);
  f.a = QDate(2026, 12, 31);
  const AlertCondition c = AlertPrintWhere(f, kToday);
  EXPECT_FALSE(c.text.contains("OR 1=1"));
  EXPECT_FALSE(c.text.contains("'"));
  EXPECT_EQ(c.params.value("F_DESCRIZIONE").toString(), "x' OR 1=1 --");
  EXPECT_EQ(c.params.value("F_AZIENDA").toInt(), 5);
  EXPECT_EQ(c.params.value("F_ATTIVO").toString(), "TRUE");
  EXPECT_EQ(c.params.value("F_OGGI").toDate(), kToday);
  // The last day is worked out before binding: 10 March plus giorni, 15, is 25 March.
  EXPECT_EQ(c.params.value("F_FINO").toDate(), QDate(2026, 3, 25));
  EXPECT_EQ(c.params.value("F_TIPO").toInt(), 1016);
  // Every named parameter of the text has its value, and no other.
  QStringList names;
  // The piece before the first colon is dropped, and each later piece starts with a name that ends
  // at a blank or a closing bracket: ":F_X) AND" gives F_X. This relies on the text having no
  // colon except in front of a parameter.
  for (const QString& part : c.text.split(':').mid(1)) names << part.section(' ', 0, 0).section(')', 0, 0);
  // Both lists are sorted because the order of the conditions doesn't matter. The map holds a name
  // once, so a parameter used twice in the text would also make the lists differ.
  names.sort();
  QStringList keys = c.params.keys();
  keys.sort();
  EXPECT_EQ(names, keys);
}

// The blanks are part of the expected titles, doubled ones included, so tidying the spacing breaks
// these cases. Dates take dots here, while the filter text has slashes.
TEST(AlertRules, PrintTitles) {
  const struct {
    std::function<void(AlertFilter&)> set;
    const char* title;
  } cases[] = {
      {[](AlertFilter&) {}, " AZIENDA: TUTTE  ALERT ATTIVI "},
      {[](AlertFilter& f) { f.stato = Stato::NonAttivi; f.azienda = 3; f.aziendaNome = "CANTINA"; },
       " AZIENDA: CANTINA ALERT NON ATTIVI "},
      {[](AlertFilter& f) { f.stato = Stato::Tutti; f.scadenza = Scadenza::Scaduti; },
       " AZIENDA: TUTTE  SCADENZA <= 10.03.2026"},
      {[](AlertFilter& f) { f.stato = Stato::Tutti; f.scadenza = Scadenza::NonScaduti; },
       " AZIENDA: TUTTE   SCADENZA > 10.03.2026"},
      {[](AlertFilter& f) { f.stato = Stato::Tutti; f.scadenza = Scadenza::InScadenza; f.giorni = 5; },
       " AZIENDA: TUTTE   SCADENZA >= 10.03.2026   <= 15.03.2026"},
      {[](AlertFilter& f) { f.stato = Stato::Tutti; f.tipo = 1; f.tipoNome = "BOLLO"; f.descrizione = "Auto"; },
       " AZIENDA: TUTTE  TIPO ALERT BOLLO DESCRIZIONE Auto"},
  };
  for (const auto& c : cases) {
    // Starts from the defaults and not from base(), so a case that wants no state in its title has
    // to set Stato::Tutti itself.
    AlertFilter f;
    c.set(f);
    EXPECT_EQ(AlertPrintTitle(f, kToday), c.title);
  }
  EXPECT_EQ(AlertPrintTitle2(false), "STAMPA SCADENZIARIO PER  ** DATA SCADENZA **");
  EXPECT_EQ(AlertPrintTitle2(true), "STAMPA SCADENZIARIO PER  ** DATA ALERT **");
}

// The colour is chosen from the wording of the delta column, number included: "fra gg 15" is still
// yellow, "fra gg 16" is already green.
TEST(AlertRules, ListColours) {
  const struct {
    const char* text;
    QColor colour;
  } delta[] = {{"Scaduto da gg 1", Qt::red},
               {"Scade Oggi ", Qt::cyan},
               {"In Scad. fra gg 15", Qt::yellow},
               {"Scade fra gg 16", QColor(0, 128, 0)}};
  for (const auto& c : delta) EXPECT_EQ(DeltaColor(c.text), c.colour) << c.text;
  EXPECT_EQ(FlagColor(1), QColor(0, 255, 0));
  EXPECT_EQ(FlagColor(0), QColor(Qt::red));
  EXPECT_EQ(FlagColor(2), QColor(Qt::red));
  // A missing flag gives an invalid colour, which keeps it apart from 0 and from other numbers
  // such as 2, which are red.
  EXPECT_FALSE(FlagColor(QVariant()).isValid());
  EXPECT_EQ(AttivoColor("FALSE"), QColor(Qt::red));
  EXPECT_EQ(AttivoColor("TRUE"), QColor(0, 128, 0));
}

TEST(AlertRules, ItemsAndMissingData) {
  // The id is padded with zeros to four digits, so 12 becomes 0012.
  EXPECT_EQ(TipoEditorItem(12, "NOME"), "0012-NOME");
  EXPECT_EQ(AlertMissing({}),
            "- Descrizione\r\n- Account\r\n- Azienda\r\n- Tipo Alert\r\n- Data Scadenza\r\n");
  AlertRecord full{"Revisione", 100, 5, 1200, QDate(2026, 5, 1)};
  EXPECT_EQ(AlertMissing(full), "");
  // A description of blanks alone counts as missing.
  full.descrizione = "   ";
  EXPECT_EQ(AlertMissing(full), "- Descrizione\r\n");
}

// The statistics group as the server did: by table and type, blanks at the
// end ignored, missing values apart and first; today counts as expired, the
// sixteenth day ahead in neither chart.
TEST(AlertRules, StatisticsGroupByTableAndTypeAsTheServerDid) {
  // A default QString is null, while "" is empty but not null. The two stand for different groups
  // in the rows below.
  const QString none;
  const std::vector<StatAlert> rows = {
      {"OPERATORI", "PATENTINO", kToday},
      {"OPERATORI", "PATENTINO ", kToday.addDays(-40)},
      {"OPERATORI", "PATENTINO", kToday.addDays(15)},
      {"OPERATORI", "PATENTINO", kToday.addDays(16)},
      {"ALERT", "BOLLO", kToday.addDays(1)},
      {"ALERT", none, kToday.addDays(-1)},
      {"ALERT", "", kToday.addDays(-2)},
      {none, "BOLLO", kToday},
      {"ALERT", "BOLLO", QDate()},
  };
  // For OPERATORI, today and forty days ago make 2 expired, and day 15 makes the 1 in the second
  // count. The ALERT row with no date joins the BOLLO group but adds to neither count, which
  // leaves 0 and 1.
  const std::vector<StatBar> bars = AlertStats(rows, kToday);
  const struct {
    QString from, tipo;
    int scaduti, in15;
  } want[] = {{none, "BOLLO", 1, 0},
              {"ALERT", none, 1, 0},
              {"ALERT", "", 1, 0},
              {"ALERT", "BOLLO", 0, 1},
              {"OPERATORI", "PATENTINO", 2, 1}};
  // Stops the test on a different count, since the loop indexes want by the position in bars.
  ASSERT_EQ(bars.size(), std::size(want));
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    // QString's == treats null and empty as equal, so nullness is compared separately; without it
    // the null and empty groups could swap places unnoticed.
    EXPECT_EQ(bars[i].fromTable.isNull(), want[i].from.isNull());
    EXPECT_EQ(bars[i].fromTable, want[i].from);
    EXPECT_EQ(bars[i].tipo.isNull(), want[i].tipo.isNull());
    // Trimmed because the group joins "PATENTINO" and "PATENTINO ", and either spelling may stand
    // for it.
    EXPECT_EQ(bars[i].tipo.trimmed(), want[i].tipo);
    EXPECT_EQ(bars[i].scaduti, want[i].scaduti);
    EXPECT_EQ(bars[i].in15, want[i].in15);
  }
  EXPECT_TRUE(AlertStats({}, kToday).empty());
}

}  // namespace

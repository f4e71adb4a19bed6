// Rules of the app treatments and of their import, on plain values.
#include <gtest/gtest.h>

#include "QdcAppRules.h"

namespace {

// The dose per hectare is the quantity over the area in hectares, and perc is that dose as a whole
// percentage of the maximum: 2.5 on 20,000 m2 gives 1.25 per ha, 50% of 2.5. The rows fix the band
// edges: 19 is too little, 20 and 100 are within limits, 101 is too much. The first words of the
// note depend on the quantity alone, so a zero area still reads SI SCARICHI.
TEST(AppRules, DoseVerdictOnArea) {
  struct Caso {
    double area, qta, doseMax;
    double qtaHa;
    int perc;
    const char* note;
    const char* titolo;
  } casi[] = {
      {10000, 2.5, 2.5, 2.5, 100, "SI SCARICHI   - QTA  NEI PARAMETRI ", "QTA  NEI PARAMETRI "},
      {10000, 0.5, 2.5, 0.5, 20, "SI SCARICHI   - QTA  NEI PARAMETRI ", "QTA  NEI PARAMETRI "},
      {10000, 0.475, 2.5, 0.475, 19, "SI SCARICHI   - QTA  CARENTE ", "QTA  CARENTE "},
      {10000, 2.525, 2.5, 2.525, 101, "SI SCARICHI   - QTA  ECCEDENTE ", "QTA  ECCEDENTE "},
      {20000, 2.5, 2.5, 1.25, 50, "SI SCARICHI   - QTA  NEI PARAMETRI ", "QTA  NEI PARAMETRI "},
      // halves to even
      {10000, 0.5125, 2.5, 0.5125, 20, "SI SCARICHI   - QTA  NEI PARAMETRI ", "QTA  NEI PARAMETRI "},
      {10000, 0.5375, 2.5, 0.5375, 22, "SI SCARICHI   - QTA  NEI PARAMETRI ", "QTA  NEI PARAMETRI "},
      // nothing withdrawn
      {10000, 0, 2.5, 0, 0, "NO SCARICHI   - QTA  CARENTE ", "QTA  CARENTE "},
      // no area
      {0, 2, 2.5, 0, 0, "SI SCARICHI   - QTA  CARENTE ", "QTA  CARENTE "},
      // no maximum dose: no division
      {10000, 2, 0, 2, 0, "SI SCARICHI   - QTA  NON VALUTABILE ", "QTA  NON VALUTABILE "},
  };
  for (const Caso& c : casi) {
    const AppDosaggio d = AppDosa(c.area, c.qta, c.doseMax);
    EXPECT_DOUBLE_EQ(d.qtaHa, c.qtaHa) << c.qta;
    EXPECT_EQ(d.perc, c.perc) << c.qta;
    EXPECT_EQ(d.note, c.note) << c.qta;
    EXPECT_EQ(d.titolo, c.titolo) << c.qta;
  }
}

// First row traced: 1.2 ha x 2.5 = 3.0, x 3.33 = 9.99, plus 10% = 10.989; 20% copper in 3.0 gives
// 600 g. Row length is proportional to area, 3070 for each 10,000 m2. In the third row the cost
// comes from the unrounded quantity, 0.125 x 2 = 0.25; taking it from the rounded 0.13 would give
// 0.26.
TEST(AppRules, RegisterRowOfAnEstate) {
  struct Caso {
    double area, qtaHa, costo, ricarico, rame;
    double qtaTot, costoTot, prezzo, filari, grRame;
  } casi[] = {
      {12000, 2.5, 3.33, 10, 20, 3.0, 9.99, 10.989, 3684, 600},
      {12000, 2.5, 0, 0, 0, 3.0, 0, 0, 3684, 0},
      {10000, 0.125, 2, -5, 0, 0.13, 0.25, 0.25, 3070, 0},  // halves up, no negative mark-up
      {0, 2.5, 2, 10, 20, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casi) {
    const AppRigaRegistro r = AppRiga(c.area, c.qtaHa, c.costo, c.ricarico, c.rame);
    EXPECT_DOUBLE_EQ(r.qtaTot, c.qtaTot) << c.area << " " << c.qtaHa;
    EXPECT_DOUBLE_EQ(r.costoTotale, c.costoTot) << c.area << " " << c.qtaHa;
    // The mark-up multiplies binary fractions, so the last digits may differ from the decimal
    // literal; the tolerance absorbs that.
    EXPECT_NEAR(r.prezzoTotale, c.prezzo, 1e-9) << c.area << " " << c.qtaHa;
    EXPECT_DOUBLE_EQ(r.lunghezzaFilari, c.filari) << c.area;
    EXPECT_NEAR(r.grRame, c.grRame, 1e-9) << c.area;
  }
}

TEST(AppRules, ListTextsAndMonths) {
  EXPECT_EQ(AppTipoTrattamento("BIO", QDate(2026, 6, 4)), "BIO 4/6");
  EXPECT_EQ(AppTipoTrattamento("BIO", QDate(2026, 12, 25)), "BIO 25/12");
  // Month comes first and year second, both plain integers, so swapped arguments would still
  // compile. Both ends belong to the range, and 2028 checks the leap day.
  EXPECT_EQ(AppMeseRange(2, 2026), qMakePair(QDate(2026, 2, 1), QDate(2026, 2, 28)));
  EXPECT_EQ(AppMeseRange(2, 2028), qMakePair(QDate(2028, 2, 1), QDate(2028, 2, 29)));
  EXPECT_EQ(AppMeseRange(12, 2026), qMakePair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
  // An empty second part becomes 0, so the key keeps two parts around the bar.
  EXPECT_EQ(AppChiaveEvidenzia("BIO 4/6", ""), "BIO 4/6|0");
  EXPECT_EQ(AppChiaveEvidenzia("BIO 4/6", "77"), "BIO 4/6|77");
  // A key has three parts split by semicolons: a kind, an ISO date and a model number. Leading
  // zeros go, 0901 becoming 901, and a key without its third part gives 0. The date is read on its
  // own and gives an empty text when it is not in ISO form.
  EXPECT_EQ(AppModelloDaChiave("TP;2026-06-04;0901"), 901);
  EXPECT_EQ(AppModelloDaChiave("TP;2026-06-04"), 0);
  EXPECT_EQ(AppDataDaChiave("TP;2026-06-04;0901"), "04.06.2026");
  EXPECT_EQ(AppDataDaChiave("TR;2026-12-31;12"), "31.12.2026");
  EXPECT_EQ(AppDataDaChiave("TP;20260604;0901"), "");
  EXPECT_EQ(AppDataDaChiave(""), "");
}

// The entry is trimmed and then compared as a whole number: 10 and 100 are only beginnings of 1001
// and must not select it. The result 0 means no match, whether the text was unreadable or the
// company is not in the list.
TEST(AppRules, UnloadingCompanyMustBeListedExactly) {
  const QList<QPair<int, QString>> aziende{{1001, "TERZI"}, {7, "CANTINA"}};
  struct Caso {
    const char* voce;
    int scelta;
  } casi[] = {{"1001", 1001}, {" 7 ", 7}, {"10", 0}, {"100", 0}, {"1001x", 0}, {"", 0}, {"-", 0}};
  for (const Caso& c : casi) EXPECT_EQ(AppAziendaScelta(c.voce, aziende), c.scelta) << c.voce;
  EXPECT_EQ(AppAziendaNonCoinvolta("10"), "Azienda non Coinvolta (10).\r\nImportazione Impossibile");
  // Companies appear in the order of the list passed in, 1001 before 7, without sorting.
  EXPECT_TRUE(AppPromptAziende(aziende).endsWith("Aziende Coinvolte: \r\n\r\n\t - 1001 TERZI\r\n\t - 7 CANTINA\r\n"));
}

// There are three outcomes: blank (vuota), readable (valida) and neither, which is text that is
// not a number. Comma and point both work as the decimal mark, but a second one makes the entry
// invalid. Unless valida is true, valore is 0.
TEST(AppRules, QuantityEntries) {
  struct Caso {
    const char* testo;
    bool vuota, valida;
    double valore;
  } casi[] = {{"1.5", false, true, 1.5}, {"1,5", false, true, 1.5}, {" 10,25 ", false, true, 10.25},
              {"abc", false, false, 0},  {"1,2,3", false, false, 0}, {"", true, false, 0},
              {"  ", true, false, 0},    {"3", false, true, 3}};
  for (const Caso& c : casi) {
    const AppQuantita q = AppLeggiQuantita(c.testo);
    EXPECT_EQ(q.vuota, c.vuota) << c.testo;
    EXPECT_EQ(q.valida, c.valida) << c.testo;
    EXPECT_DOUBLE_EQ(q.valore, c.valore) << c.testo;
  }
  EXPECT_EQ(AppQuantitaNonValida("abc"), "Quantità NON VALIDA abc");
  // The two flags tell whether the user and the quantity are present, in that order; only the
  // absent ones get a line, and with both present the text is empty.
  EXPECT_EQ(AppMancanti(true, true), "");
  EXPECT_EQ(AppMancanti(false, false),
            "Attenzione, ci sono delle informazioni mancanti \r\n- Utente\r\n- Quantità Prodotto\r\n");
  EXPECT_EQ(AppMancanti(true, false), "Attenzione, ci sono delle informazioni mancanti \r\n- Quantità Prodotto\r\n");
}

// The proposal is what is left up to the maximum: 2.5 - 1 = 1.5. Reaching the maximum exactly
// already refuses a further withdrawal, with a different sentence from exceeding it. The figure in
// the message is the maximum, not the total, so a total of 3 still shows 2,50.
TEST(AppRules, AddingAWithdrawal) {
  // 2,5 per ha on 10.000 m2: the maximum is 2,5.
  struct Caso {
    double totale;
    const char* frase;  // empty: allowed
    double proposta;
  } casi[] = {{2.5, "Ha già un DOSAGGIO CORRETTO per ETTARO (KG 2,50).", 0},
              {2.504, "Ha già un DOSAGGIO CORRETTO per ETTARO (KG 2,50).", 0},  // rounded to 2 decimals first
              {3, "E' già in SOVRADOSAGGIO (KG 2,50).", 0},
              {1, "", 1.5},
              {0, "", 2.5}};
  for (const Caso& c : casi) {
    // Starting from -1 shows that the call writes the proposal even when it refuses, where 0 is
    // expected.
    double proposta = -1;
    const QString m = AppControlloInserimento("FITOFARMACO", "RAME BLU", "KG", 2.5, 10000, c.totale, proposta);
    if (QString(c.frase).isEmpty()) {
      EXPECT_TRUE(m.isEmpty()) << c.totale;
    } else {
      EXPECT_TRUE(m.startsWith("ATTENZIONE\r\nIl FITOFARMACO\r\n\r\n  - RAME BLU\r\n\r\n")) << m.toStdString();
      EXPECT_TRUE(m.contains(c.frase)) << m.toStdString();
      EXPECT_TRUE(m.endsWith("La Quantità MASSIMA scaricabile TOTALE PER ETTARO è (KG 2,50).\r\n\r\n"
                             "Verifica con più attenzione il trattamento."));
    }
    EXPECT_DOUBLE_EQ(proposta, c.proposta) << c.totale;
  }
}

// The withdrawal being changed is first taken off the total: 3 - 1 = 2 leaves 0.5 to propose. At
// 3.5 - 1 = 2.5 nothing is left, yet the change is allowed with a proposal of 0, unlike a new
// withdrawal at the same level. Only 4 - 1 = 3 exceeds the maximum and is refused.
TEST(AppRules, ChangingAWithdrawal) {
  struct Caso {
    double totale, q;
    bool rifiuto;
    double proposta;
  } casi[] = {{3, 1, false, 0.5}, {2, 1, false, 1.5}, {4, 1, true, 0}, {3.5, 1, false, 0}};
  for (const Caso& c : casi) {
    double proposta = -1;
    const QString m = AppControlloModifica("FITOFARMACO", "RAME BLU", "KG", 2.5, 10000, c.totale, c.q, proposta);
    EXPECT_EQ(!m.isEmpty(), c.rifiuto) << c.totale;
    if (c.rifiuto) {
      EXPECT_TRUE(m.contains("Anche togliendo tutta la quantità di questo Scarico (KG 1,00)")) << m.toStdString();
    }
    EXPECT_NEAR(proposta, c.proposta, 1e-9) << c.totale;
  }
}

}  // namespace

namespace {

// Each refused row breaks one rule only, so the table does not fix which reason wins when several
// apply. The day must lie after 1 January 1900 and not after oggi. The noto flag counts only when
// a place is given: the second row has neither and passes. Quantities are limited by size whatever
// their sign, with 999999.9999 still accepted.
TEST(AppRules, EventsThatCannotBeTrue) {
  const QDate oggi(2026, 6, 10);
  struct Caso {
    QDate giorno;
    QVariant luogo;
    bool noto;
    QVariant qta;
    const char* motivo;  // empty: plausible
  } casi[] = {
      {QDate(2026, 6, 4), 12, true, 2.5, ""},
      {QDate(2026, 6, 10), QVariant(), false, QVariant(), ""},  // today, no place given
      {QDate(1900, 1, 2), 12, true, {}, ""},
      {QDate(1900, 1, 1), 12, true, {}, "Evento 7 del 01.01.1900 08:00: DATA_EVENTO non plausibile"},
      {QDate(2026, 6, 11), 12, true, {}, "Evento 7 del 11.06.2026 08:00: DATA_EVENTO non plausibile"},
      {QDate(2026, 6, 4), 999, false, {}, "Evento 7 del 04.06.2026 08:00: LUOGO 999 sconosciuto"},
      {QDate(2026, 6, 4), QVariant(), true, 999999.9999, ""},
      {QDate(2026, 6, 4), QVariant(), true, -1e6, "Evento 7 del 04.06.2026 08:00: QUANTITA -1e+06 fuori scala"},
      {QDate(2026, 6, 4), QVariant(), true, 1e30, "Evento 7 del 04.06.2026 08:00: QUANTITA 1e+30 fuori scala"},
  };
  for (const Caso& c : casi) {
    AppEventoLetto e;
    e.id = 7;
    e.quando = QDateTime(c.giorno, QTime(8, 0));
    e.luogo = c.luogo;
    e.luogoNoto = c.noto;
    e.quantita = c.qta;
    EXPECT_EQ(AppEventoNonPlausibile(e, oggi), QString(c.motivo)) << c.giorno.toString().toStdString();
  }
  EXPECT_EQ(AppEventiDaCorreggere({}), "");
}

}  // namespace

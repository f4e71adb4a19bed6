// The rows a treatment save stores, worked out from plain values.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <functional>

#include "TreatmentPlan.h"

namespace {

using tplan::Area;

// Numbers as their shortest exact text: a binary remainder shows.
QString n(const std::optional<double>& v) {
  // An absent value prints as a dash, so a field left unset can't pass for a stored 0, which
  // prints as 0.
  return v ? QString::number(*v, 'g', QLocale::FloatingPointShortest) : QString("-");
}
QString t(const std::optional<QString>& v) { return v ? *v : QString("-"); }

// id|estates|plots|area|total|per ha|cost|price|rows|plots text|area kind|copper grams
std::string righe(const tplan::SaveRows& p) {
  // Done and planned rows go into the same list, one line each. Planned rows have nine fields of
  // their own instead of the twelve above: id, group, area, total, per ha, cost, name, active flag
  // and dosage sheet.
  QStringList out;
  for (const auto& r : p.done)
    out << QStringList{QString::number(r.id), t(r.poderiIds),        t(r.appezzamentiIds), n(r.superficie),
                       n(r.qtaTot),           n(r.qtaHa),            n(r.costoTotale),     n(r.prezzoTotale),
                       n(r.lunghezzaFilari),  t(r.tuttiApz),         t(r.tipoSuperficie),  n(r.grRame)}
               .join('|');
  for (const auto& r : p.planned)
    out << QStringList{QString::number(r.id), t(r.raggruppamento), n(r.superficie), n(r.qtaTot), n(r.qtaHa),
                       n(r.costoTotale),      t(r.nome),           t(r.attivo),     t(r.pdfQtaLuogo)}
               .join('|');
  // A refusal replaces the row text entirely, so rows left beside it would not show here. The
  // refused case below therefore checks the list itself.
  return (p.rifiuto.isEmpty() ? out.join('\n') : "rifiuto: " + p.rifiuto).toStdString();
}

tplan::Podere podere(int id, QList<tplan::Appezzamento> apz) {
  // One number fills the first two members and the name, so 13 gives L13. Each plot is written as
  // id, area in square metres, and the part of that area lying in the buffer.
  return tplan::Podere{id, id, "L" + QString::number(id), apz};
}

// A done treatment of 40 kg over 4 ha (shown), costing 80 with a mark-up of 10%.
tplan::Editor fatto() {
  tplan::Editor e;
  e.fatto = true;
  e.data = QDate(2025, 6, 10);
  e.mese = "GIUGNO";
  e.modello = 3;
  e.nomeAzienda = "CANTINA";
  e.azienda = 1;
  e.coltura = 3;
  // The plots add up to the 40000 of areaMostrata: 10000, then 15000 + 5000, then 10000. Keep the
  // two in step when changing either, because each row's share is its estate's area over the area
  // shown.
  e.poderi = {podere(12, {{12, 10000, 0}}), podere(13, {{13, 15000, 0}, {16, 5000, 0}}), podere(14, {{14, 10000, 0}})};
  // Four plots ticked out of five on the crop give the text PARZIALE-4-5; equal counts give TUTTI,
  // as in the one-plot case.
  e.appezzamentiSpuntati = 4;
  e.appezzamentiColtura = 5;
  e.areaMostrata = 40000;
  e.filariMostrati = 12400;
  e.prodotto = 5;
  e.descrizione = "ZOLFO";
  e.um = "KG";
  e.avversita = "OIDIO";
  e.costoUnitario = 2;
  e.qtaTotale = 40;
  e.costoTotale = 80;
  e.percFito = 100;
  e.acqua = 50;
  e.velocita = 6;
  e.vegetazione = 100;
  // The mark-up is a percentage on the cost: 20 becomes a price of 22.
  e.ricarico = 10;
  e.verdetto = "CTR OK - QTA OK";
  e.condizioniClima = "SOLEGGIATO";
  return e;
}

TEST(TreatmentPlan, EditorRows) {
  struct Caso {
    const char* nome;
    std::function<void(tplan::Editor&)> prepara;
    // Three forms are understood by the loop below: null means the same rows as the untouched
    // editor, "refused" means a refusal whose opening words are checked, and other text must match
    // exactly.
    const char* righe;
  };
  // Each case changes a fresh copy of fatto(). Unchanged, it gives estate 13 half of everything,
  // 20000 of 40000: 20 kg, cost 40, price 44 and 6200 of the 12400 row length.
  const Caso casi[] = {
      {"one plot",
       [](tplan::Editor& e) {
         e.poderi = {podere(12, {{12, 10000, 0}})};
         e.appezzamentiSpuntati = e.appezzamentiColtura = 1;
         // The cost is taken from costoTotale: 5 kg at the unit cost of 2 would make 10, yet the
         // row expects 20.
         e.areaMostrata = 10000, e.filariMostrati = 3100, e.qtaTotale = 5, e.costoTotale = 20;
       },
       "0|0012|0012|10000|5|5|20|22|3100|TUTTI-1-1|AREA TOTALE|0"},
      {"three estates share the total by their area",
       [](tplan::Editor&) {},
       "0|0012|0012|10000|10|10|20|22|3100|PARZIALE-4-5|AREA TOTALE|0\n"
       "0|0013|0013,0016|20000|20|10|40|44|6200|PARZIALE-4-5|AREA TOTALE|0\n"
       "0|0014|0014|10000|10|10|20|22|3100|PARZIALE-4-5|AREA TOTALE|0"},
      {"thirds are rounded on each row; plot areas add up without remainder",
       [](tplan::Editor& e) {
         // Each estate covers 3751.05, the first as three plots of 1250.35. That number has no
         // exact binary form, so a raw sum could show a tail in the exact text.
         e.poderi = {podere(12, {{12, 1250.35, 0}, {13, 1250.35, 0}, {14, 1250.35, 0}}),
                     podere(15, {{15, 3751.05, 0}}), podere(16, {{16, 3751.05, 0}})};
         // A third of 10 is stored as 3.33, so the three rows add up to 9.99. The dose per hectare
         // comes from the unrounded share: 3.3333 / 0.375105 gives 8.89, where 3.33 would give
         // 8.88. The price does start from the rounded cost: 3.33 * 1.1 = 3.663.
         e.areaMostrata = 11253.15, e.qtaTotale = 10, e.costoTotale = 10, e.filariMostrati = 1000;
         // Copper also uses the unrounded share: 3.3333 kg at 20 per 100 is 666.6667 g, kept to
         // four decimals, where 3.33 kg would give 666.
         e.rame100g = 20;
       },
       "0|0012|0012,0013,0014|3751.05|3.33|8.89|3.33|3.663|333.33|PARZIALE-4-5|AREA TOTALE|666.6667\n"
       "0|0015|0015|3751.05|3.33|8.89|3.33|3.663|333.33|PARZIALE-4-5|AREA TOTALE|666.6667\n"
       "0|0016|0016|3751.05|3.33|8.89|3.33|3.663|333.33|PARZIALE-4-5|AREA TOTALE|666.6667"},
      {"buffer only",
       [](tplan::Editor& e) {
         e.poderi = {podere(12, {{12, 5000.3, 2000.1}})};
         // Only the buffer part counts as treated, so the dose is 40 / 0.20001 ha = 199.99
         // although the plot measures 5000.3.
         e.area = Area::Buffer, e.areaMostrata = 2000.1;
       },
       "0|0012|0012|2000.1|40|199.99|80|88|12400|PARZIALE-4-5|AREA BUFFER|0"},
      {"all but the buffer",
       [](tplan::Editor& e) {
         e.poderi = {podere(12, {{12, 5000.3, 2000.1}})};
         // The area is what remains of the plot, 5000.3 - 2000.1 = 3000.2, and the dose 40 /
         // 0.30002 ha = 133.32. The expected area text has two spaces after AREA.
         e.area = Area::NonBuffer, e.areaMostrata = 3000.2;
       },
       "0|0012|0012|3000.2|40|133.32|80|88|12400|PARZIALE-4-5|AREA  NON BUFFER|0"},
      {"planned: one row on the model, no estate",
       [](tplan::Editor& e) {
         e.fatto = false;
         e.nomeApp = "10/06  MOD  ZOLFO";
         // Of several dosage sheets the row stores the last one, c.pdf.
         e.fogliDosaggi = {"a.pdf", "b.pdf", "c.pdf"};
         e.esistenti = {};
       },
       "0|TP;2025-06-10;0003|40000|40|10|80|10/06  MOD  ZOLFO|TRUE|c.pdf"},
      {"a change that adds a plot keeps the row and what the editor does not set",
       [](tplan::Editor& e) {
         treatmentrows::DoneTreatment letto;
         letto.id = 44;
         letto.appezzamentiIds = "0013";
         letto.superficie = 15000;
         letto.ndocIntTer = 31;
         e.fattoLetto = letto;
         // The row takes its plots and area from the ticks, not from the row read: 15000 becomes
         // 20000, and 40 kg over 2 ha gives 20 per hectare.
         e.poderi = {podere(13, {{13, 15000, 0}, {16, 5000, 0}})};
         e.areaMostrata = 20000;
         e.esistenti = {{44, "0013"}};  // itself: no duplicate when changing
       },
       "44|0013|0013,0016|20000|40|20|80|88|12400|PARZIALE-4-5|AREA TOTALE|0"},
      {"a change that takes a plot away",
       [](tplan::Editor& e) {
         treatmentrows::DoneTreatment letto;
         letto.id = 44;
         letto.appezzamentiIds = "0013,0016";
         e.fattoLetto = letto;
         // With plot 16 unticked its id leaves the stored list and the dose rises to 40 / 1.5 ha =
         // 26.67.
         e.poderi = {podere(13, {{13, 15000, 0}})};
         e.areaMostrata = 15000;
       },
       "44|0013|0013|15000|40|26.67|80|88|12400|PARZIALE-4-5|AREA TOTALE|0"},
      {"estate 112 stored is no duplicate of estate 12", [](tplan::Editor& e) { e.esistenti = {{9, "0112"}}; },
       nullptr},
      {"nothing chosen", [](tplan::Editor& e) { e.poderi.clear(); },
       "rifiuto: Nessun Podere scelto:\r\nspunta almeno un Podere da trattare."},
      {"a duplicate on the last estate stores none of them", [](tplan::Editor& e) { e.esistenti = {{9, "0014"}}; },
       "rifiuto: Trattamento già inserito\r\nInserimento impossibile."},
      {"a planned duplicate on the model",
       [](tplan::Editor& e) {
         e.fatto = false;
         e.esistenti = {{9, ""}};
       },
       "rifiuto: Trattamento già inserito\r\nInserimento impossibile."},
      {"a change of one row over two estates",
       [](tplan::Editor& e) {
         e.fattoLetto = treatmentrows::DoneTreatment{};
         e.fattoLetto->id = 44;
         // Two estates remain ticked, 12 and 13. One stored row cannot become two, so the change
         // is refused.
         e.poderi.removeLast();
       },
       "rifiuto: In MODIFICA il Trattamento riguarda un solo Podere:\r\nlascia spuntato solo il suo Podere."},
      {"a value off the editor's bars", [](tplan::Editor& e) { e.percFito = 0; }, "refused"},
  };
  const std::string tre = righe(tplan::EditorRows(fatto()));
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // A new editor for each case keeps one case's changes out of the next.
    tplan::Editor e = fatto();
    c.prepara(e);
    const tplan::SaveRows p = tplan::EditorRows(e);
    // Null is used for a stored entry that must not count: "0112" contains the digits 12 but is
    // not the id 0012, so all three rows still come out.
    if (!c.righe) {
      EXPECT_EQ(righe(p), tre);
    } else if (std::string(c.righe) == "refused") {
      // Only the fixed opening is compared; what follows it, the values not admitted, is left
      // free.
      EXPECT_TRUE(p.rifiuto.startsWith("Errore nell'Inserimento Trattamenti Programmati:\r\nValori non ammessi:"))
          << p.rifiuto.toStdString();
      EXPECT_TRUE(p.done.empty());
    } else {
      EXPECT_EQ(righe(p), c.righe);
    }
  }
}

TEST(TreatmentPlan, DoneRowCarriesTheChoicesOfTheWindow) {
  tplan::Editor e = fatto();
  // Ids are stored padded to four digits and joined by commas, so 7 and 8 become 0007,0008.
  e.operatori = {7, 8};
  e.nomiOperatori = "MARIO ROSSI,ANNA BIANCHI";
  // Differs from azienda, which is 1, so aziendaCheScarica shows whose stock was drawn on: 1 for
  // own products, 2 for the contractor's.
  e.aziendaCheEsegue = 2;
  e.attrezzatura = 9;
  e.note2 = "VENTO";
  e.aliva = 22;
  struct Caso {
    const char* nome;
    bool terzista, fito;
    int scarica;
    std::optional<int> attrezzatura;
    const char* avversita;
    const char* fitoFerti;
  } casi[] = {
      {"own stock, plant protection", false, true, 1, 9, "OIDIO", "FITO"},
      {"the contractor's stock, fertiliser", true, false, 2, std::nullopt, "FERTILIZZANTE", "FERTI"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The editor is shared by both passes, which works because each pass sets both flags again.
    e.prodottiDaTerzista = c.terzista;
    e.fito = c.fito;
    const tplan::SaveRows p = tplan::EditorRows(e);
    // Stops the test here if rows are missing, since the next line reads the second one, estate
    // 13.
    ASSERT_EQ(p.done.size(), 3u);
    const treatmentrows::DoneTreatment& r = p.done[1];
    EXPECT_EQ(r.aziendaCheScarica, c.scarica);
    EXPECT_EQ(r.attrezzatura, c.attrezzatura);
    EXPECT_EQ(r.avversita, QString(c.avversita));
    EXPECT_EQ(r.fitoFerti, QString(c.fitoFerti));
    // The product id goes into exactly one of the two columns, chosen by the fito flag.
    EXPECT_EQ(r.fitofarmaco.has_value(), c.fito);
    EXPECT_EQ(r.fertilizzante.has_value(), !c.fito);
    EXPECT_EQ(r.luoghiIds, QString("0013"));
    EXPECT_EQ(r.nomeLuoghi, QString("L13"));
    EXPECT_EQ(r.operatoriIds, QString("0007,0008"));
    // Done rows are grouped under TR, planned ones under TP, with the same date and number after
    // it.
    EXPECT_EQ(r.raggruppamento, QString("TR;2025-06-10;0003"));
    EXPECT_EQ(r.dataQdc, e.data);
    EXPECT_EQ(r.note2, QString("VENTO"));
    EXPECT_EQ(r.aliva, 22);
  }
}

TEST(TreatmentPlan, ConfirmationRowsPerPlaceAndProduct) {
  tplan::GroupConfirmation in;
  in.data = QDate(2021, 6, 15);
  in.mese = "GIUGNO";
  in.coltura = 3;
  in.areaMostrata = 30000;
  in.filariMostrati = 9300;
  in.aziendaCheEsegue = 2;
  in.gruppi = {{1, QString("CANTINA"), 12, QString("L12"), {12, 14}, {12}, 25000, 0, 2},
               {1, QString("CANTINA"), 13, QString("L13"), {13}, {13}, 5000.3, 2000.1, 2}};
  // Two products over two places make four rows, with the products running inside each place.
  for (int prodotto : {5, 6}) {
    tplan::Voce v;
    v.programmato.id = 70 + prodotto;
    v.programmato.fitofarmaco = prodotto;
    // The quantity is this dose times the place's own area: 3 * 2.5 ha = 7.5 and 3 * 0.50003 ha,
    // rounded to 1.5. Without the buffer the second place gets 3 * 0.30002 ha, rounded to 0.9.
    v.programmato.qtaHa = 3;
    v.programmato.costoFitoUm = 2;
    v.programmato.superficie = 10000;
    v.percRicarico = 10;
    in.voci << v;
  }
  treatmentrows::DoneTreatment prima;
  prima.id = 90;
  prima.ndocIntTer = 31;
  // The key joins place 13 with product 6, so only the fourth row takes over id 90; the others
  // keep id 0 as new rows.
  in.esistenti[tplan::ChiaveDi(in.gruppi[1], in.voci[1].programmato)] = prima;

  struct Caso {
    const char* nome;
    Area area;
    const char* righe;  // id|place|product|area|total|plots text
  } casi[] = {
      {"whole area", Area::Totale,
       "0|0012|5|25000|7.5|TUTTI-2-2\n0|0012|6|25000|7.5|TUTTI-2-2\n"
       "0|0013|5|5000.3|1.5|PARZIALE-1-2\n90|0013|6|5000.3|1.5|PARZIALE-1-2"},
      {"all but the buffer", Area::NonBuffer,
       "0|0012|5|25000|7.5|TUTTI-2-2\n0|0012|6|25000|7.5|TUTTI-2-2\n"
       "0|0013|5|3000.2|0.9|PARZIALE-1-2\n90|0013|6|3000.2|0.9|PARZIALE-1-2"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    in.area = c.area;
    const tplan::SaveRows p = tplan::ConfirmationRows(in);
    QStringList out;
    for (const auto& r : p.done)
      out << QStringList{QString::number(r.id), t(r.luoghiIds), QString::number(r.fitofarmaco.value_or(0)),
                         n(r.superficie), n(r.qtaTot), t(r.tuttiApz)}
                 .join('|');
    EXPECT_EQ(out.join('\n').toStdString(), c.righe);
    ASSERT_EQ(p.done.size(), 4u);
    EXPECT_EQ(p.done[3].ndocIntTer, 31);  // confirmed again: the stored row keeps its invoice
  }
  // The products stay in place, so the refusal comes from the lack of groups alone.
  in.gruppi.clear();
  EXPECT_EQ(righe(tplan::ConfirmationRows(in)), "rifiuto: Nessun record Trovato.");
}

}  // namespace

// The loans tab over two accounts: storing loans, leases, pre-amortisation
// and single amounts, changing them, and rents from the rented plots.
#include "ContaMutuiFixture.h"

using namespace conta_mutui_test;

namespace {

// The figures are those of 10000 at 6% a year in 12 monthly instalments from 31 January 2024. The
// first month's interest is 10000 x 0.06 / 12 = 50, so 860.66 leaves 810.66 of capital, and the
// last instalment must bring the residue to zero.
TEST_F(MutuiTest, LoanOfTheExampleIsStoredAfterTheQuestion) {
  Open();
  Mutuo();
  EXPECT_EQ(C<QSpinBox>("seNRateML")->value(), 12);
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), "860,66");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE QUESTO ** MUTUO **")) << LastDialog().toStdString();
  EXPECT_EQ(LastMessage(), "Inserimento di Mutuo trattore Concluso.");
  ASSERT_EQ(Rows(), 12);
  // The insert fills in this number, which ties the 12 rows together. From then on the form is in
  // modify mode, and the next save rewrites this schedule.
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  EXPECT_FALSE(ndi.isEmpty());
  EXPECT_EQ(C<QPushButton>("btInserisciML")->text(), "MODIFICA");
  EXPECT_EQ(C<QLabel>("lbProgML")->text(), "INS. Mutuo trattore OK");
  // Only the instalment number selects the row, so account 100 must hold a single schedule while
  // this is used.
  auto row = [&](int n, const QString& field) {
    return Value("SELECT " + field + " FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND NUMERO_RATA = ?",
                 {QString::number(n)});
  };
  EXPECT_EQ(row(1, "DES_RATA").toString(), "001/012");
  EXPECT_EQ(row(12, "DES_RATA").toString(), "012/012");
  EXPECT_NEAR(row(1, "RATA_MAX_IMP").toDouble(), 860.66, 0.005);
  EXPECT_NEAR(row(1, "RATA_INTERESSI").toDouble(), 50.00, 1e-6);
  EXPECT_NEAR(row(1, "RATA_CAPITALE").toDouble(), 810.66, 0.005);
  EXPECT_NEAR(row(12, "IMPORTO_RESIDUO").toDouble(), 0, 0.01);
  EXPECT_EQ(row(12, "TIPO_SCADENZA").toString(), "DEBITO");
  // One month after 31 January is cut to the last day of February, the 29th in a leap year.
  EXPECT_EQ(row(2, "DATA_SCADENZA").toDate(), QDate(2024, 2, 29));
  // The end is the start plus a full year. The first instalment falls due on the start date
  // itself, so the twelfth comes a month before this end.
  EXPECT_EQ(row(1, "DATA_FINE").toDate(), QDate(2025, 1, 31));
  EXPECT_EQ(row(1, "NUMERO_DOC_INTERNO").toString(), ndi);
  EXPECT_EQ(row(1, "NUMERO_PAGAMENTI_ANNO").toInt(), 12);
  EXPECT_EQ(row(1, "PERIODICITA").toString(), "Mensile");

  // The same loan again looks stored already; No writes nothing.
  Mutuo("Mutuo bis");
  Inserisci({plat::mbNo});
  EXPECT_TRUE(LastDialog().startsWith("SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** MUTUO **"));
  EXPECT_TRUE(LastDialog().endsWith("VUOI INSERIRLO COMUNQUE ?"));
  EXPECT_EQ(Rows(), 12);
}

// One window goes through the kinds in turn, so a case also has to undo what the previous one
// showed. IMPORTO + RATE appears twice: until credit or debit is chosen, its panels and the insert
// button stay hidden.
TEST_F(MutuiTest, PanelShowsWhatEachKindNeeds) {
  Open();
  struct Case {
    const char *tipo, *cd;
    bool info, valori, unica, riscatto, nRate, piuUna, interessi;
  } cases[] = {
      {"MUTUO", "", true, true, false, false, false, true, true},
      {"LEASING", "", true, true, false, true, true, false, true},
      {"IMPORTO + RATE", "", false, false, false, false, true, false, false},
      {"IMPORTO + RATE", "CREDITO", true, true, false, false, true, false, false},
      {"IMPORTO 1 RATA", "DEBITO", true, false, true, false, true, false, false},
      {"PRE AMM.TO", "", true, true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    Head(c.tipo, "Voce");
    if (*c.cd) Pick("cbCreditoDebitoML", c.cd);
    // isVisibleTo asks whether the widget would show if m did, so the window need not be on
    // screen.
    EXPECT_EQ(C<QWidget>("gbInfoML")->isVisibleTo(m), c.info) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("gbValoriML")->isVisibleTo(m), c.valori) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m), c.unica) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("btInserisciML")->isVisibleTo(m), c.info) << c.tipo << c.cd;
    if (!c.valori) continue;
    EXPECT_EQ(C<QWidget>("eRiscattoML")->isVisibleTo(m), c.riscatto) << c.tipo;
    EXPECT_EQ(C<QWidget>("seNRateML")->isVisibleTo(m), c.nRate) << c.tipo;
    EXPECT_EQ(C<QWidget>("cbPiuUnaRataML")->isVisibleTo(m), c.piuUna) << c.tipo;
    EXPECT_EQ(C<QWidget>("ePercIntML")->isVisibleTo(m), c.interessi) << c.tipo;
    // The total is typed only for a loan; elsewhere it is derived from the instalments. The
    // QString makes this a comparison of text, not of pointers.
    EXPECT_EQ(C<QLineEdit>("eImportoTotML")->isReadOnly(), QString(c.tipo) != "MUTUO") << c.tipo;
  }
  // Tab runs through what is typed, past the derived amounts.
  Mutuo();
  EXPECT_EQ(testsupport::Joined(testsupport::TabChain(w.get(), C<QWidget>("cbAziendaML")).mid(0, 21)),
            "cbAziendaML eDescML cbTipoML cbCliForML cbAtrML cbPodereML dtpDataDocML eNDocML cbTipoDocML eImportoTotML "
            "ePercIntML eDurataAnniML cbPeriodicitaML dtpDataInizioML cbFineMeseML cbPiuUnaRataML btVisualizzaML "
            "btInserisciML btNuovoML cbAziendaFML cbTipoMLF");
  // Without a counterparty nothing can be entered yet.
  Head("MUTUO", "Voce");
  Pick("cbCliForML", "");
  EXPECT_FALSE(C<QWidget>("gbValoriML")->isVisibleTo(m));
}

TEST_F(MutuiTest, PlusOneRateMissingRateAndNonNumbers) {
  Open();
  // Without a rate the form shows capital over count, 10000 / 12, but saving is still refused, and
  // before any question: hence the empty list of answers.
  Mutuo("Mutuo 13", "");
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), "833,33");  // C / N without a rate
  Inserisci({});
  EXPECT_EQ(LastMessage(), "Informazioni Mancanti \r\n- Percentuale Interesse Annuo\r\n");
  EXPECT_EQ(Rows(), 0);

  Type("ePercIntML", "6");
  C<QCheckBox>("cbPiuUnaRataML")->click();
  // The instalment is worked out over 13 payments with 12 a year, so the extra one lowers each
  // payment instead of being added on top.
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), ftos(conta::RataMutuo(10000, 6, 12, 13)));
  Inserisci();
  EXPECT_EQ(Rows(), 13);
  // Loaded again and saved: still 13, the extra one not added twice.
  EXPECT_TRUE(C<QCheckBox>("cbPiuUnaRataML")->isChecked());
  // The form still holds the stored schedule with the box ticked; adding the extra instalment to
  // the loaded 13 would give 14.
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI MODIFICARE"));
  EXPECT_EQ(Rows(), 13);
  EXPECT_NEAR(Value("SELECT MAX(IMPORTO_RATA) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100").toDouble(),
              conta::RataMutuo(10000, 6, 12, 13), 1e-6);

  // A word, a percent sign after the digits and a number with two commas must stop the save, not
  // be read as 0 or cut to their valid start.
  struct Bad {
    const char *edit, *text;
  } bad[] = {{"eImportoTotML", "dieci"}, {"ePercIntML", "6%"}, {"eImportoTotML", "1,2,3"}};
  for (const Bad& b : bad) {
    Mutuo("Mutuo errato");
    // setText emits neither textEdited nor editingFinished, so the check cannot depend on the user
    // leaving the field.
    C<QLineEdit>(b.edit)->setText(b.text);
    Inserisci({});
    EXPECT_TRUE(LastMessage().contains("non è un numero")) << b.text;
    EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo errato'"), 0);
  }
}

TEST_F(MutuiTest, LeasingPreAmortisationAndSingleAmount) {
  Open();
  Head("LEASING", "Leasing vendemmiatrice");
  Type("eImportoRataML", "500");
  C<plat::DatePicker>("dtpDataInizioML")->setDate(QDate(2024, 1, 10));
  Type("eDurataAnniML", "1");
  Pick("cbPeriodicitaML", "Mensile");
  Type("eRiscattoML", "1000");
  // The total is 12 x 500. The final payment of 1000 stays out of it and is stored in RATA_FINALE
  // on all 12 rows.
  EXPECT_EQ(C<QLineEdit>("eImportoTotML")->text(), "6.000,00");
  EXPECT_EQ(C<QLabel>("lbRiscattoML")->text(), "Ultima Rata");
  C<QPushButton>("btVisualizzaML")->click();
  // The final payment closes the preview, on the date of the twelfth instalment, eleven months
  // after 10 January.
  const QStringList preview = C<QTextEdit>("mmAmmortamento")->toPlainText().split('\n');
  EXPECT_TRUE(preview.last().startsWith("RISCATTO\t10/12/2024")) << preview.last().toStdString();
  EXPECT_EQ(C<QPushButton>("btVisualizzaML")->text(), "NASCONDI");
  EXPECT_EQ(Rows(), 0);
  Inserisci();
  EXPECT_EQ(Rows("RATA_FINALE = 1000"), 12);
  EXPECT_NEAR(Value("SELECT MAX(IMPORTO_INIZIALE) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100").toDouble(), 6000, 1e-9);

  Head("PRE AMM.TO", "Preammortamento");
  // The same field changes meaning with the kind: the last payment for a lease, here the first one
  // when it differs. One year by quarters gives 37.50 + 3 x 100 = 337.50.
  EXPECT_EQ(C<QLabel>("lbRiscattoML")->text(), "Prima Rate se <>");
  Type("eImportoRataML", "100");
  Type("eDurataAnniML", "1");
  Pick("cbPeriodicitaML", "Trimestrale");
  Type("eRiscattoML", "37,50");
  EXPECT_EQ(C<QLineEdit>("eImportoTotML")->text(), "337,50");
  Inserisci();
  EXPECT_NEAR(Value("SELECT SUM(IMPORTO_RATA) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND TIPO_INSERIMENTO ="
                    " 'PRE AMM.TO'")
                  .toDouble(),
              337.5, 1e-9);
  EXPECT_NEAR(Value("SELECT IMPORTO_RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND TIPO_INSERIMENTO ="
                    " 'PRE AMM.TO' AND NUMERO_RATA = '1'")
                  .toDouble(),
              37.5, 1e-9);
  // Pre-amortisation repays no capital, so all four instalments are pure interest.
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'PRE AMM.TO' AND RATA_CAPITALE = 0 AND RATA_INTERESSI = IMPORTO_RATA"), 4);

  Head("IMPORTO 1 RATA", "Contributo");
  // The kind alone is not enough: the amount shows once credit or debit is chosen.
  EXPECT_FALSE(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m));
  Pick("cbCreditoDebitoML", "CREDITO");
  EXPECT_TRUE(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m));
  Type("eImportoScadUnicaML", "250");
  C<plat::DatePicker>("dtpDataScadUnicaML")->setDate(QDate(2024, 6, 30));
  Inserisci();
  // With a single instalment the due date is also the end date, and nothing is left to repay.
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'IMPORTO 1 RATA' AND DES_RATA = '001/001' AND RATA_INTERESSI = 0 AND"
                 " IMPORTO_RESIDUO = 0 AND TIPO_SCADENZA = 'CREDITO' AND DATA_FINE = '2024-06-30'"),
            1);
}

TEST_F(MutuiTest, ModificationKeepsPaymentsAndShorteningRemovesTheRest) {
  Open();
  Mutuo();
  Inserisci();
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  // The payment is set in the table, behind the form, so the save has to carry it over from the
  // stored row.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA = '1'");
  Type("eDescML", "Mutuo trattore nuovo");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI MODIFICARE QUESTO ** MUTUO **"));
  EXPECT_EQ(LastMessage(), "Modifica a Mutuo trattore nuovo Conclusa.");
  // Same internal number and still 12 rows: the schedule was rewritten, not stored a second time.
  EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo trattore nuovo' AND NUMERO_DOC_INTERNO = '" + ndi + "'"), 12);
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM PIANO_FINANZIARIO WHERE NUMERO_RATA = '1'").toDate(), QDate(2024, 2, 1));

  // Shorter: the instalments above the new count go, in the same write.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA = '11'");
  // Paid instalment 11 counts, paid instalment 1 does not. The comparison has to be numeric: as
  // text, 11 sorts before 6 and would be missed.
  EXPECT_EQ(conta::RatePagateOltre(ndi, 6), 1);
  // Here the schedule is built and written without the form. ScriviPianoML asks nothing and drops
  // the paid instalment 11 with the rest, so a caller that wants to warn must use RatePagateOltre
  // first.
  conta::InputML in;
  in.tipo = "MUTUO";
  in.totale = "10000";
  in.tasso = "6";
  in.nRate = "6";
  in.rateAnno = "12";
  in.inizio = QDate(2024, 1, 31);
  conta::TestaML t;
  t.azienda = 1;
  t.descrizione = "Mutuo corto";
  t.tipoInserimento = "MUTUO";
  conta::ScriviPianoML(ndi, t, conta::CalcolaPianoML(in));
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 6);
  EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo corto'"), 6);
}

TEST_F(MutuiTest, ShorterScheduleAsksFirstWhenARemovedInstalmentIsPaid) {
  Open();
  Mutuo();
  Inserisci();
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  // Instalment 2 survives a cut to six and 11 does not, so the question must speak of one paid
  // instalment, not two.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA IN ('2', '11')");
  // The count is locked on a loaded schedule; set it as the code would.
  C<QSpinBox>("seNRateML")->setValue(6);
  // Answers are used in order: yes to modifying, then no to losing a payment. That no must leave
  // all 12 rows.
  Inserisci({plat::mbYes, plat::mbNo});
  EXPECT_TRUE(LastDialog().contains("1 RISULTANO GIA' PAGATE")) << LastDialog().toStdString();
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 12);
  Inserisci({plat::mbYes, plat::mbYes});
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 6);
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 1);  // the second instalment keeps its payment
}

TEST_F(MutuiTest, FailedWriteLeavesTheOldRows) {
  const QString ndi = Store(100, "IMPORTO + RATE", "Rate", 12, {2024, 1, 31}, 100);
  conta::InputML in;
  in.tipo = "IMPORTO + RATE";
  in.creditoDebito = "DEBITO";
  in.rata = "50";
  in.totale = "650";
  in.nRate = "13";
  in.rateAnno = "12";
  in.inizio = QDate(2024, 1, 31);
  conta::PianoML p = conta::CalcolaPianoML(in);
  // Twelve good rows come before the bad one, so without a rollback the old schedule would be left
  // partly overwritten.
  p.rate.last().des = QString(100, 'x');  // the 13th cannot be stored
  conta::TestaML t;
  t.azienda = 1;
  t.descrizione = "Rate riscritte";
  t.tipoInserimento = "IMPORTO + RATE";
  EXPECT_THROW(conta::ScriviPianoML(ndi, t, p), plat::DbError);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "' AND DESCRIZIONE = 'Rate' AND IMPORTO_RATA = 100"), 12);

  // Rents: the old ones stay when the new ones cannot be written.
  conta::GruppoAffitto g;
  g.azienda = 1;
  g.nomePodere = "Poggio";
  g.periodicita = "ANNUALE";
  g.primoPag = QDate(2023, 3, 1);
  g.fine = QDate(2025, 3, 1);
  g.rata = 10;
  // Yearly from 1 March 2023 to 1 March 2025, both ends included, gives 3 rows.
  conta::RigeneraAffitti(0, {g});
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'AFFITTI PASSIVI'"), 3);
  conta::GruppoAffitto lungo = g;
  lungo.nomePodere = QString(130, 'p');
  // The good group precedes the one whose name is too long. The old rents must survive whole,
  // still under one document number.
  EXPECT_THROW(conta::RigeneraAffitti(0, {g, lungo}), plat::DbError);
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'AFFITTI PASSIVI'"), 3);
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM PIANO_FINANZIARIO WHERE TIPO_INSERIMENTO ="
                  " 'AFFITTI PASSIVI'")
                .toInt(),
            1);
  // A missing due date is refused before anything is written.
  p.rate.last().des = "013/013";
  p.rate.last().scadenza = QDate();
  EXPECT_THROW(conta::ScriviPianoML(ndi, t, p), plat::DbError);
  EXPECT_EQ(Rows("DATA_SCADENZA < '2000-01-01'"), 0);
}

TEST_F(MutuiTest, RentsFromTheRentedPlots) {
  seed::Add(main(), seed::Estate{.id = 20, .account = 100, .code = "P1", .name = "Poggio", .company = 1, .place = 1});
  seed::Add(main(), seed::Estate{.id = 21, .account = 100, .code = "P2", .name = "Valle", .company = 8, .place = 1});
  seed::Add(main(), seed::Estate{.id = 1020, .account = 200, .code = "P1", .name = "Altro", .company = 1001,
      .place = 1});
  auto plot = [&](int id, int acc, int az, int pod, double imp, QVariant forn, const QString& per, QDate from,
                  QDate to) {
    seed::Add(main(), seed::Plot{.id = id, .account = acc, .code = "A", .name = "App", .company = az, .estate = pod,
        .more = {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", imp}, {"FORNITORE", forn},
        {"DATA_PRIMO_PAG", from}, {"PERIODICITA_PAGAMENTO", per}, {"DATA_SCAD_CONTR_MUTUO", to}}});
  };
  // Same farm, estate, supplier, period and dates: the two plots make one rent of 700 + 500 =
  // 1200, and three yearly payments add up to 3600.
  plot(30, 100, 1, 20, 700, 7, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  plot(31, 100, 1, 20, 500, 7, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  // The typed null stands for no supplier. Monthly from March 2021 to March 2023, both included,
  // is 25 payments.
  plot(32, 100, 8, 21, 100, QVariant(QMetaType::fromType<int>()), "MENSILE", {2021, 3, 1}, {2023, 3, 1});
  // Account 200 has a rent of its own, which the run for account 100 must neither include nor
  // write.
  plot(1030, 200, 1001, 1020, 999, 1007, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  Open();
  C<QPushButton>("btNuovoML")->click();
  Pick("cbTipoML", "AFFITTI PASSIVI");
  EXPECT_TRUE(C<QPushButton>("btInserisciML")->isVisibleTo(m));
  C<QPushButton>("btVisualizzaML")->click();
  const QString preview = C<QTextEdit>("mmAmmortamento")->toPlainText();
  EXPECT_TRUE(preview.contains("AFFITTO - BANCA - Poggio\nImporto Totale 3.600,00\n")) << preview.toStdString();
  EXPECT_TRUE(preview.contains("003/003\t\t01/03/2025")) << preview.toStdString();
  EXPECT_EQ(Rows(), 0);
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE - MODIFICARE GLI AFFITTI DI TUTTE LE AZIENDE ?\r\n\r\nNOTA:"));
  EXPECT_EQ(LastMessage(), "Inserimento AFFITTI PASSIVI Concluso.");
  EXPECT_EQ(Rows("DESCRIZIONE = 'AFFITTO - BANCA - Poggio' AND IMPORTO_RATA = 1200 AND IMPORTO_INIZIALE = 3600"
                 " AND NUMERO_PAGAMENTI_ANNO = 1 AND PERIODICITA = 'Annua' AND CLI_FOR = 7"),
            3);
  for (int y : {2023, 2024, 2025})
    EXPECT_EQ(Rows(QString("DESCRIZIONE = 'AFFITTO - BANCA - Poggio' AND DATA_SCADENZA = '%1-03-01'").arg(y)), 1);
  // Without a supplier no counterparty is written; monthly counts months.
  EXPECT_EQ(Rows("DESCRIZIONE = 'AFFITTO - No For - Valle' AND CLI_FOR IS NULL AND PERIODICITA = 'Mensile'"), 25);
  EXPECT_EQ(Rows("1 = 1", 200), 0);

  // Again for one farm: its rents are rewritten, the other farm's stay.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE AZIENDA = 8");
  Pick("cbAziendaML", "COLLE");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE - MODIFICARE GLI AFFITTI DELL'AZIENDA ** COLLE ?"));
  EXPECT_EQ(Rows("AZIENDA = 1"), 3);
  EXPECT_EQ(Rows("AZIENDA = 8 AND DATA_PAGAMENTO IS NOT NULL"), 25);

  // A plot without its first payment is said, not dated in 1858.
  plot(33, 100, 1, 20, 300, 7, "ANNUALE", QDate(), {2025, 3, 1});
  Inserisci();
  EXPECT_TRUE(msgs.texts().join("|").contains("non inseriti:\r\n- AFFITTO - BANCA - Poggio"));
  EXPECT_EQ(Rows("DATA_SCADENZA < '2000-01-01'"), 0);
  EXPECT_EQ(Rows("AZIENDA = 1"), 3);

  // No rented plot.
  Exec("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100");
  Inserisci();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  // The schedules list shows schedules without a counterparty too.
  C<QToolButton>("imgResetFML")->click();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 1);
}

}  // namespace

// Treatments reported by the app on a database of two accounts: the lists,
// the state and import marks, the reconciliation and the import.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FitoAppoRows.h"
#include "AppFixture.h"
#include "DbQuery.h"
#include "QdcAppData.h"
#include "QdcAppRules.h"
#include "TestData.h"

namespace {

using apptest::AppTest;
using apptest::kKey;
using testsupport::Exec;
using testsupport::Scalar;

// Fixture for the tests on one treatment group, kKey, whose planned rows tp1 and tp2 belong to
// account 100. The helpers reduce a result set to strings, so a test can compare whole lists,
// their order included, in one expectation. Many tests also add events for account 200 on the same
// row or key, because only the account filter can keep those out.
class AppData : public AppTest {
 protected:
  // Sets only the two dates and leaves the other criteria at their defaults, which the tests rely
  // on to mean unfiltered.
  AppFiltro giugno() const {
    AppFiltro f;
    f.da = QDate(2026, 6, 1);
    f.a = QDate(2026, 6, 30);
    return f;
  }
  // The rows of a list statement, the chosen columns joined by "|".
  QStringList rows(const QString& sql, const QVariantMap& params, const QStringList& cols) {
    // The statement must contain an ACCOUNT parameter, which is bound here from AccountUtente.
    // Everything else it needs has to be in params under the same names.
    plat::DbQuery q(&data->FDConnection, nullptr);
    q.setSQL(sql);
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList f;
      for (const QString& c : cols) f << q.FieldByName(c).asString();
      out << f.join('|');
    }
    return out;
  }
  // AppEventiSQL both returns the text and fills p with the values its conditions need, so p has
  // to be the map passed on to rows().
  QStringList eventi(const AppFiltro& f, const QStringList& cols) {
    QVariantMap p;
    const QString sql = AppEventiSQL(f, {}, p);
    return rows(sql, p, cols);
  }
  QStringList scarichi(const AppFiltro& f, const QStringList& cols) {
    QVariantMap p;
    const QString sql = AppScarichiSQL(f, {}, p);
    return rows(sql, p, cols);
  }
  // cols goes into the SELECT as text and is read back by position, so it may hold any column
  // list. The account is fixed at 100, and ordering by FITO_NOME puts RAME BLU ahead of UREA,
  // which is why some tests look at the first row alone.
  QStringList fitoAppo(const QString& cols) {
    plat::DbQuery q(&data->FDConnection, nullptr);
    q.setSQL("SELECT " + cols + " FROM FITO_APPO WHERE ACCOUNT = 100 ORDER BY FITO_NOME, TP_ID");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList f;
      for (int i = 0; i < q.FieldCount(); ++i) f << q.Fields(i).asString();
      out << f.join('|');
    }
    return out;
  }
};

// Three lines are expected from presenze() and the events added here: user 501 on the 5th and on
// the 4th, and user 502 on the 4th. The cancelled entry, the ones without a usable planned row and
// the one of account 200 add no line.
TEST_F(AppData, OneLinePerUserPlacePlannedRowAndDay) {
  presenze();
  ev(900, 501, QDateTime(QDate(2026, 6, 5), QTime(8, 0)), tp1);
  ev(900, 502, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), tp1);
  ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), tp1, {}, {}, /*annullato=*/true);
  // Without planned row (detached or never planned), or with one since deleted: no treatment.
  ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), {});
  ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), 99999);
  // Account 200 on the same planned row number and place.
  ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), tp1, {}, {}, false, 200);
  // The order is checked as well: the later day comes first, and within a day the lines follow the
  // user's name.
  EXPECT_EQ(eventi(giugno(), {"DATA", "CHI_EFFETTUA", "NOME_LUOGO", "AZ_DOVE", "COLORE_AZ", "TIPO_TRATTAMENTO",
                              "PRODOTTI", "STATO", "TP_T_RAGGRUPPAMENTO"}),
            (QStringList{"2026-06-05|ROSSI  MARIO|COLLE|CANTINA|clRed|BIO 4/6|RAME BLU,UREA|IN CORSO|" + kKey,
                         "2026-06-04|ROSSI  MARIO|COLLE|CANTINA|clRed|BIO 4/6|RAME BLU,UREA|IN CORSO|" + kKey,
                         "2026-06-04|TERZI|COLLE|CANTINA|clRed|BIO 4/6|RAME BLU,UREA|IN CORSO|" + kKey}));
}

// The app's name of a planned row keeps fifteen letters of its product; the
// list names each product, plant protection or fertiliser, whole.
TEST_F(AppData, ProductsReadByTheirWholeNames) {
  presenze();
  Exec(main(), "UPDATE FITOFARMACI SET DESCRIZIONE = 'RAME BLU MICRONIZZATO 20 WG' WHERE ID = 5");
  // The planned row's own name still holds the cropped product, so a list that took its text from
  // there would show "RAME BLU MICRONI" and fail below.
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET NOME = '04/06  BIO  RAME BLU MICRONI' WHERE FITOFARMACO = 5");
  Exec(main(), "UPDATE FERTILIZZANTI SET DESCRIZIONE = 'UREA AGRICOLA 46 PER CENTO' WHERE ID = 12");
  EXPECT_EQ(eventi(giugno(), {"PRODOTTI"}), QStringList({"RAME BLU MICRONIZZATO 20 WG,UREA AGRICOLA 46 PER CENTO"}));
}

TEST_F(AppData, ConcludedByAnyConclusionOfTheGroupEvenCancelled) {
  presenze();
  // The conclusion is cancelled and hangs on tp2, yet it concludes the group's single line:
  // neither the cancellation nor the choice of planned row matters to STATO.
  ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp2, {}, {}, /*annullato=*/true);
  EXPECT_EQ(eventi(giugno(), {"STATO"}), QStringList{"CONCLUSO"});
  // Account 200's conclusion of a row with another number does not count here.
  Exec(main(), "DELETE FROM EVENTO WHERE TIPO_EVENTO = 702");
  // Account 200 gets a planned row under the very same group key, so matching conclusions by key
  // alone would wrongly turn the line to CONCLUSO.
  const int altro = planned(kKey, QDate(2026, 6, 4), 5, {}, 1, "X", 200);
  ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), altro, {}, {}, false, 200);
  EXPECT_EQ(eventi(giugno(), {"STATO"}), QStringList{"IN CORSO"});
}

TEST_F(AppData, FiltersOnImportCompanyUserPlaceAndDates) {
  presenze();
  presenze(502);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = '05.06.2026 10:00', NUMERO_DOC_INTERNO = '9' WHERE UTENTE = 502");
  // A zero switches a criterion off; for importati, 1 keeps the imported lines and 2 the others.
  // The company is that of the place and not of the user: company 1 returns user 502 too, although
  // that user belongs to company 1001, and 1001 returns nobody. The closing day counts in full, so
  // events during the 4th are found with a range that ends on the 4th.
  struct Caso {
    const char* nome;
    int importati, azienda, utente, luogo;
    QDate da, a;
    QStringList chi;
  } casi[] = {
      {"tutti", 0, 0, 0, 0, {2026, 6, 1}, {2026, 6, 30}, {"ROSSI  MARIO", "TERZI"}},
      {"importati", 1, 0, 0, 0, {2026, 6, 1}, {2026, 6, 30}, {"TERZI"}},
      {"non importati", 2, 0, 0, 0, {2026, 6, 1}, {2026, 6, 30}, {"ROSSI  MARIO"}},
      {"azienda dove", 0, 1, 0, 0, {2026, 6, 1}, {2026, 6, 30}, {"ROSSI  MARIO", "TERZI"}},
      {"altra azienda", 0, 1001, 0, 0, {2026, 6, 1}, {2026, 6, 30}, {}},
      {"utente", 0, 0, 502, 0, {2026, 6, 1}, {2026, 6, 30}, {"TERZI"}},
      {"luogo", 0, 0, 0, 13, {2026, 6, 1}, {2026, 6, 30}, {}},
      {"ultimo giorno incluso", 0, 0, 0, 0, {2026, 5, 1}, {2026, 6, 4}, {"ROSSI  MARIO", "TERZI"}},
      {"fuori", 0, 0, 0, 0, {2026, 6, 5}, {2026, 6, 30}, {}},
  };
  for (const Caso& c : casi) {
    AppFiltro f;
    f.importati = c.importati;
    f.azienda = c.azienda;
    f.utente = c.utente;
    f.luogo = c.luogo;
    f.da = c.da;
    f.a = c.a;
    EXPECT_EQ(eventi(f, {"CHI_EFFETTUA"}), c.chi) << c.nome;
  }
}

TEST_F(AppData, WithdrawalsShowAbsoluteQuantitiesAndTheirKind) {
  presenze();
  // The quantity is stored negative and must be listed as 2.5, without its sign.
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, -2.5);
  // Filled in field by field because this withdrawal carries a fertiliser instead of a plant
  // protection product. Its missing quantity has to appear as 0 and must not drop the line.
  testsupport::AppEvent u;
  u.tipo = 701;
  u.utente = 502;
  u.quando = QDateTime(QDate(2026, 6, 4), QTime(8, 6));
  u.tp = tp2;
  u.fertilizzante = 12;  // the app left the quantity empty
  testsupport::InsertAppEvent(main(), u);
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 7)), tp1, 5, 9, /*annullato=*/true);
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 7)), tp1, 5, 7, false, 200);
  EXPECT_EQ(scarichi(giugno(), {"EVENTO", "PRODOTTO", "UM", "FITO_FERTI", "QUANTITA", "CHI_EFFETTUA",
                                "AZIENDA_NOME", "TIPO_TRATTAMENTO"}),
            (QStringList{"SCARICO MAG|RAME BLU|KG|FITO|2.5|ROSSI  MARIO|Cantina|VIGNA 4/6",
                         "SCARICO MAG|UREA|KG|FERTI|0|TERZI|Terzi|VIGNA 4/6"}));
  // Here the company filter follows the user who made the withdrawal, unlike in the list of
  // treatments: 1001 keeps the UREA line of user 502, though the place belongs to company 1.
  AppFiltro f = giugno();
  f.azienda = 1001;
  EXPECT_EQ(scarichi(f, {"PRODOTTO"}), QStringList{"UREA"});
}

TEST_F(AppData, ConclusionAndBackInProgress) {
  presenze();
  const int altro = ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp2);
  AppImpostaConcluso(501, tp1);
  // The conclusion just written is taken to be the one with the highest ID, so no other conclusion
  // may be inserted between the call and this query.
  const int mio = Scalar(main(), "SELECT MAX(ID) FROM EVENTO WHERE TIPO_EVENTO = 702").toInt();
  EXPECT_EQ(col(mio, "NOTE").toString(), "Chiuso da PC");
  EXPECT_EQ(col(mio, "UTENTE").toInt(), 501);
  EXPECT_EQ(col(mio, "TRATTAMENTO_PROGRAMMATO").toInt(), tp1);
  EXPECT_EQ(col(mio, "MOLTIPLICATORE").toInt(), 1);
  EXPECT_EQ(col(mio, "ACCOUNT").toInt(), 100);
  // Back "IN CORSO" from the line of tp1: only tp1's conclusions go, so the
  // group stays concluded by tp2's.
  const int foreign = ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1, {}, {}, false, 200);
  // The result is the number of conclusions removed. It is 1 although two hang on tp1, since the
  // other belongs to account 200, and the next line checks that this one and tp2's are still
  // there.
  EXPECT_EQ(AppImpostaInCorso(tp1), 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ID IN (?, ?)", {altro, foreign}).toInt(), 2);
  EXPECT_EQ(eventi(giugno(), {"STATO"}), QStringList{"CONCLUSO"});
  // With tp2's conclusion gone too, no conclusion of account 100 is left in the group and the line
  // goes back to IN CORSO.
  EXPECT_EQ(AppImpostaInCorso(tp2), 1);
  EXPECT_EQ(eventi(giugno(), {"STATO"}), QStringList{"IN CORSO"});
}

TEST_F(AppData, ManualMarksStampAndClearWithTheirNote) {
  presenze();
  const int w = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
  const int annullato = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 6)), tp2, {}, 1, true);
  const int concl = ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1);
  const int foreign = ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 0)), tp1, {}, {}, false, 200);
  Exec(main(), "UPDATE EVENTO SET NOTE = 'DALLA APP' WHERE ID = ?", {w});
  // Fills the note to 1000 characters, so that the mark added below finds no room left.
  Exec(main(), "UPDATE EVENTO SET NOTE = ? WHERE ID = ?", {QString(1000, 'N'), annullato});

  // The 4 are the two events of presenze() and the two withdrawals, the cancelled one included.
  // The conclusion is left out, unlike in the import, which stamps conclusions as well.
  EXPECT_EQ(AppRendiImportato(kKey, QDateTime(QDate(2026, 6, 6), QTime(9, 5))), 4);
  const QString numero = col(w, "NUMERO_DOC_INTERNO").toString();
  EXPECT_FALSE(numero.isEmpty());
  EXPECT_EQ(col(w, "TP_IMPORTATO").toString(), "06.06.2026 09:05");
  EXPECT_EQ(col(w, "NOTE").toString(), "DALLA APP RESO IMP MAN");
  EXPECT_EQ(col(annullato, "NUMERO_DOC_INTERNO").toString(), numero);
  EXPECT_TRUE(col(annullato, "NOTE").toString().endsWith(" RESO IMP MAN"));
  // The mark is 13 characters long with its leading space, so the old note is shortened to 987 and
  // the total stays at 1000. The end of the user's text gives way, never the mark.
  EXPECT_EQ(col(annullato, "NOTE").toString().size(), 1000);
  EXPECT_TRUE(col(concl, "NUMERO_DOC_INTERNO").isNull());
  EXPECT_TRUE(col(foreign, "NUMERO_DOC_INTERNO").isNull());
  EXPECT_EQ(eventi(giugno(), {"NUMERO_DOC_INTERNO"}), QStringList{numero});
  // Marked once, a second mark finds nothing left.
  EXPECT_EQ(AppRendiImportato(kKey, QDateTime::currentDateTime()), 0);

  // Account 200's event carrying the same number stays as it is.
  Exec(main(), "UPDATE EVENTO SET NUMERO_DOC_INTERNO = ?, TP_IMPORTATO = 'X' WHERE ID = ?", {numero, foreign});
  // Clears by document number within the account. The same four events come back, while account
  // 200's event with the identical number keeps it.
  EXPECT_EQ(AppRendiNonImportato(numero), 4);
  EXPECT_TRUE(col(w, "NUMERO_DOC_INTERNO").isNull());
  EXPECT_TRUE(col(w, "TP_IMPORTATO").isNull());
  // Clearing does not take the earlier mark out of the note: the second one is appended, and the
  // note keeps the trail of both.
  EXPECT_EQ(col(w, "NOTE").toString(), "DALLA APP RESO IMP MAN RESO NON IMP MAN");
  EXPECT_EQ(col(foreign, "NUMERO_DOC_INTERNO").toString(), numero);
  // A null number must match nothing, even though the events just cleared now have no number
  // themselves.
  EXPECT_EQ(AppRendiNonImportato({}), 0);
}

TEST_F(AppData, TreatmentDateIsTheEarliestEventOfAnyCode) {
  // With no events yet there is no date to give, and the answer is an invalid QDate.
  EXPECT_FALSE(AppDataTrattamento(kKey).isValid());
  presenze();
  // The withdrawal on the 3rd precedes the check-ins of the 4th and therefore sets the date. The
  // two still earlier events must not: one is cancelled, the other is account 200's.
  ev(701, 501, QDateTime(QDate(2026, 6, 3), QTime(18, 0)), tp2, {}, 1);
  ev(701, 501, QDateTime(QDate(2026, 6, 1), QTime(18, 0)), tp2, {}, 1, /*annullato=*/true);
  ev(900, 501, QDateTime(QDate(2026, 5, 1), QTime(18, 0)), tp1, {}, {}, false, 200);
  EXPECT_EQ(AppDataTrattamento(kKey), QDate(2026, 6, 3));
}

// For RAME BLU only 2 and 0.5 count, which makes 2.5 kg. On 10000 square metres, or 1 ha, that is
// 2.5 per hectare, and against the maximum of 2.5 it is 100 percent. From a stock of 10 this
// leaves 7.5. Counting the cancelled 4 kg or account 200's 4 kg would change all of these; the
// empty quantity adds nothing. UREA has no withdrawals but still gets its row, with 0 percent and
// its stock of 5 untouched.
TEST_F(AppData, ReconciliationAgainstAreaDoseAndStock) {
  presenze();
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2);
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 6)), tp1, 5, 0.5);
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 7)), tp1, 5, 4, /*annullato=*/true);
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 7)), tp1, 5, 4, false, 200);
  ev(701, 502, QDateTime(QDate(2026, 6, 4), QTime(8, 8)), tp1, 5, {});  // the app left it empty
  {
    // The block confines the switch to account 200 to this one insert, so the reconciliation below
    // runs for account 100 again.
    testsupport::AsAccount as(200);
    fitoapporows::Insert({{"ID", 9001}, {"FITO_NOME", "ALTRO"}});
  }
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  EXPECT_EQ(fitoAppo("FITO_NOME, FITO_FERTI, UM_FITO, QTA_MAX_HA, NOME_COLTURA, SUPERFICE, QTA_TOT, QTA_HA,"
                     " PERC_FITO_EROGATA, AZIENDA_NOMI, NOTE, TITOLO, QTA_A_MAGAZZINO, QTA_DA_ORDINARE_TERZ,"
                     " LUOGHI_IDS, LUOGHI_NOMI, OPERATORI_IDS, NOME_OPERATORI, APPEZZA_NOMI, NOME_ATR,"
                     " TP_RAGGRUPPAMENTO"),
            (QStringList{"RAME BLU|FITOFARMACO|KG|2.5|VITE|10000|2.5|2.5|100|SI SCARICHI |SI SCARICHI   - QTA  NEI "
                         "PARAMETRI |QTA  NEI PARAMETRI |10|7.5|12|COLLE|71|MARIO ROS|MARIO APP,TERZI APP|VIGNA DEL 04.06.2026|" +
                             kKey,
                         "UREA|FERTILIZZANTE|KG|50|VITE|10000|0|0|0|NO SCARICHI |NO SCARICHI   - QTA  CARENTE |QTA  "
                         "CARENTE |5|5|12|COLLE|71|MARIO ROS|NESSUN OPERATORE|VIGNA DEL 04.06.2026|" +
                             kKey}));
  // The reconciliation rewrites the sheet of its own account only, so the row placed there for
  // account 200 survives.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 200").toInt(), 1);
  // A successful run leaves no transaction open and shows no message.
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_TRUE(msgs.log.isEmpty());
}

// Names copied for the sheet keep their beginning where the sheet's column is
// shorter (a crop of 40 letters in a column of 16): the reconciliation is
// never stopped by a name; identifier lists are never cut.
TEST_F(AppData, LongNamesKeepTheirBeginningOnTheSheet) {
  presenze();
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2);
  // Forty characters long; the sixteen that fit the sheet read "VITE A SPALLIERA".
  const QString coltura = "VITE A SPALLIERA DEI COLLI ALTI DEL NORD";
  Exec(main(), "UPDATE TIPO_COLTURA SET NOME = ? WHERE ACCOUNT = 100 AND NOME = 'VITE'", {coltura});
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  EXPECT_EQ(fitoAppo("FITO_NOME, NOME_COLTURA, LUOGHI_IDS, LUOGHI_NOMI"),
            (QStringList{"RAME BLU|" + coltura.left(16) + "|12|COLLE", "UREA|" + coltura.left(16) + "|12|COLLE"}));
}

TEST_F(AppData, VerdictAtTheLimitsOfTheDose) {
  presenze();
  // The quantity is a placeholder: each case overwrites it on this same event, so exactly one
  // withdrawal is ever in play.
  const int w = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 0);
  // On 1 ha with a maximum of 2,5: quantity, percentage, verdict.
  struct Caso {
    // On 1 ha the percentage is the quantity divided by 2.5: 0.5 gives 20 and is still accepted,
    // 0.475 gives 19 and falls short, 2.525 gives 101 and is too much. The two halves fix the
    // rounding: 20.5 must become 20, which rounding halves up would not give, and 21.5 must become
    // 22, which cutting off would not give.
    double qta;
    int perc;
    const char* titolo;
  } casi[] = {{0.5, 20, "QTA  NEI PARAMETRI "}, {0.475, 19, "QTA  CARENTE "}, {2.525, 101, "QTA  ECCEDENTE "},
              {0.5125, 20, "QTA  NEI PARAMETRI "},  // 20,5 rounds to the even 20
              {0.5375, 22, "QTA  NEI PARAMETRI "}};  // 21,5 rounds to the even 22
  for (const Caso& c : casi) {
    Exec(main(), "UPDATE EVENTO SET QUANTITA = ? WHERE ID = ?", {c.qta, w});
    ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
    EXPECT_EQ(fitoAppo("PERC_FITO_EROGATA, TITOLO").first(), QString::number(c.perc) + "|" + c.titolo) << c.qta;
  }
  // No maximum dose: nothing to divide by.
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET DOSE_HA_MAX = NULL WHERE ID = ?", {tp1});
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  // The percentage is 0 as for a product nobody withdrew, but the verdict has to differ: the dose
  // cannot be judged, and is not called short.
  EXPECT_EQ(fitoAppo("PERC_FITO_EROGATA, TITOLO").first(), "0|QTA  NON VALUTABILE ");
}

TEST_F(AppData, ReconciliationRefusals) {
  // No event has been recorded for the key yet, which is refused with a different message from the
  // area of zero further down.
  EXPECT_FALSE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  EXPECT_EQ(msgs.last(), kAppNessunRecord);
  // Only a firm checked in: no operator, no area.
  presenze(502);
  msgs.clear();
  EXPECT_FALSE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  // There are check-ins now, but they yield no treated area, and the dose per hectare would need
  // that area as its divisor.
  EXPECT_EQ(msgs.last(), kAppSuperficieZero);
}

TEST_F(AppData, CompaniesOfTheUsers) {
  presenze();
  // The companies are those of the users who took part, each listed once however many events its
  // user has, in order of ID.
  EXPECT_EQ(AppAziendeCoinvolte(kKey), (QList<QPair<int, QString>>{{1, "Cantina"}}));
  presenze(502);
  EXPECT_EQ(AppAziendeCoinvolte(kKey), (QList<QPair<int, QString>>{{1, "Cantina"}, {1001, "Terzi"}}));
}

// The group has one estate and two products, hence two register rows. Each import that succeeds in
// these tests comes after a successful reconciliation, so keep that order when adding cases.
TEST_F(AppData, ImportWritesOneRowPerEstateAndProductAndStampsTheGroup) {
  presenze();
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
  const int annullato = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 6)), tp1, 5, 3, true);
  const int concl = ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp2);
  const int foreign = ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 0)), tp1, {}, {}, false, 200);
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  const AppEsitoImport r =
      AppImporta(kKey, QDate(2026, 6, 4), "VIGNA DEL 04.06.2026", 1001, QDateTime(QDate(2026, 6, 7), QTime(10, 1)));
  ASSERT_TRUE(r.ok) << r.errore.toStdString();
  EXPECT_EQ(r.righe, 2);
  plat::DbQuery q(&data->FDConnection, nullptr);
  q.setSQL("SELECT * FROM TRATTAMENTI WHERE ACCOUNT = 100 AND FITOFARMACO = 5");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  // Reads from the row q stands on at the time of the call, so it is only of use until q is given
  // its next statement.
  auto f = [&](const char* c) { return q.FieldByName(c).value(); };
  EXPECT_EQ(f("DATA").toDate(), QDate(2026, 6, 4));
  EXPECT_EQ(f("DATA_QDC").toDate(), QDate(2026, 6, 4));
  EXPECT_EQ(f("NOME").toString(), "VIGNA DEL 04.06.2026");
  // The register takes the estate's 12000 square metres, while the reconciliation divided by
  // 10000. QTA_TOT is therefore the dose times the estate's area, 2.5 x 1.2 = 3.0, and not the 2.5
  // kg withdrawn.
  EXPECT_DOUBLE_EQ(f("SUPERFICIE").toDouble(), 12000);
  EXPECT_DOUBLE_EQ(f("QTA_HA").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(f("QTA_TOT").toDouble(), 3.0);
  EXPECT_DOUBLE_EQ(f("LUNGHEZZA_FILARI").toDouble(), 3684);
  EXPECT_DOUBLE_EQ(f("COSTO_TOTALE").toDouble(), 9.99);  // 1,2 x 2,5 x 3,33
  // The price is the cost of 9.99 raised by a tenth; the tolerance allows for the decimals lost in
  // storage.
  EXPECT_NEAR(f("PREZZO_TOTALE").toDouble(), 10.989, 1e-4);
  EXPECT_DOUBLE_EQ(f("GR_RAME").toDouble(), 600);  // 20 g per 100 g of 3 kg
  EXPECT_DOUBLE_EQ(f("COSTO_FITO_UM").toDouble(), 3.33);
  EXPECT_DOUBLE_EQ(f("PERC_FITO_EROGATA").toDouble(), 100);
  EXPECT_EQ(f("TP_T_RAGGRUPPAMENTO").toString(), kKey);
  EXPECT_EQ(f("TIPO_TRATTAMENTO").toInt(), 901);
  // The lists in the form the office's editors write.
  EXPECT_EQ(f("PODERI_IDS").toString(), "0021");
  EXPECT_EQ(f("LUOGHI_IDS").toString(), "0012");
  EXPECT_EQ(f("NOME_LUOGHI").toString(), "COLLE");
  EXPECT_EQ(f("APPEZZAMENTI_IDS").toString(), "0031,0032,0033");
  EXPECT_EQ(f("TUTTI_APZ").toString(), "TUTTI");
  EXPECT_EQ(f("TIPO_SUPERFICIE").toString(), "AREA TOTALE");
  EXPECT_EQ(f("CONDIZIONI_CLIMA").toString(), "SOLEGGIATO");
  // AZIENDA_ID is the company that owns the estate, AZIENDA_CHE_SCARICA the one handed to
  // AppImporta. The two differ here on purpose, so that a mix-up shows.
  EXPECT_EQ(f("AZIENDA_ID").toInt(), 1);
  EXPECT_EQ(f("AZIENDA").toString(), "Cantina");
  EXPECT_EQ(f("AZIENDA_CHE_SCARICA").toInt(), 1001);
  EXPECT_EQ(f("OPERATORI_IDS").toString(), "71");
  EXPECT_EQ(f("NOME_OPERATORE").toString(), "MARIO ROS");
  EXPECT_EQ(f("FITO_FERTI").toString(), "FITO");
  EXPECT_EQ(f("MESE").toString(), "GIUGNO");
  EXPECT_EQ(f("AVVERSITA").toString(), "PERONOSPORA");
  EXPECT_EQ(f("PRINCIPIO_ATTIVO").toString(), "RAME");
  EXPECT_TRUE(f("NOTE").isNull());
  q.setSQL("SELECT AVVERSITA, PRINCIPIO_ATTIVO, QTA_TOT, FITO_FERTI FROM TRATTAMENTI WHERE FERTILIZZANTE = 12");
  q.Open();
  // A fertiliser has no adversity and no active substance, so the register holds a fixed word in
  // the first column and the nutrient figures in the second.
  EXPECT_EQ(q.FieldByName("AVVERSITA").asString(), "FERTILIZZANTE");
  EXPECT_EQ(q.FieldByName("PRINCIPIO_ATTIVO").asString(), "46-0-0");
  // Nothing was withdrawn of the fertiliser, yet its row is written, with a quantity of zero.
  EXPECT_DOUBLE_EQ(q.FieldByName("QTA_TOT").asFloat(), 0);
  EXPECT_EQ(q.FieldByName("FITO_FERTI").asString(), "FERTI");

  // Every event of the group, cancelled and concluding ones too, one stamp.
  EXPECT_EQ(r.eventi, 5);
  const QString numero = col(concl, "NUMERO_DOC_INTERNO").toString();
  EXPECT_FALSE(numero.isEmpty());
  EXPECT_EQ(col(annullato, "NUMERO_DOC_INTERNO").toString(), numero);
  EXPECT_EQ(col(annullato, "TP_IMPORTATO").toString(), "07.06.2026 10:01");
  EXPECT_TRUE(col(foreign, "TP_IMPORTATO").isNull());
  EXPECT_EQ(eventi(giugno(), {"NUMERO_DOC_INTERNO"}), QStringList{numero});
}

TEST_F(AppData, EstateThatUnloadsItself) {
  // With this flag on the estate's company, the 1001 passed to the import is overruled and the
  // rows name company 1 as the one that unloads.
  Exec(main(), "UPDATE AZIENDA SET SCARICA_FITO = 'TRUE' WHERE ID = 1");
  presenze();
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  ASSERT_TRUE(AppImporta(kKey, QDate(2026, 6, 4), "T", 1001, QDateTime::currentDateTime()).ok);
  EXPECT_EQ(Scalar(main(), "SELECT DISTINCT AZIENDA_CHE_SCARICA FROM TRATTAMENTI").toInt(), 1);
}

TEST_F(AppData, AFailingRowLeavesNothingWrittenAndTheEventsUnstamped) {
  presenze();
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  // The fertiliser's row is refused by the database; the product's row came first.
  Exec(main(), "CREATE EXCEPTION E_TEST_APP 'riga rifiutata'");
  // The trigger refers to E_TEST_APP by name, so the exception has to be created first. It fires
  // for fertiliser 12 alone, which lets the other row go in before the failure; only a rollback of
  // the whole import can then leave the register empty.
  Exec(main(), "CREATE TRIGGER T_TEST_APP FOR TRATTAMENTI BEFORE INSERT AS BEGIN"
               " IF (NEW.FERTILIZZANTE = 12) THEN EXCEPTION E_TEST_APP; END");
  const AppEsitoImport r = AppImporta(kKey, QDate(2026, 6, 4), "T", 1, QDateTime::currentDateTime());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.errore.startsWith("Errore nell'Inserimento Trattamenti Programmati:\r\n"));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE TP_IMPORTATO IS NOT NULL").toInt(), 0);
  // Once the fault is gone the same treatment imports in full.
  Exec(main(), "DROP TRIGGER T_TEST_APP");
  EXPECT_TRUE(AppImporta(kKey, QDate(2026, 6, 4), "T", 1, QDateTime::currentDateTime()).ok);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 2);
}

TEST_F(AppData, ATitleLongerThanItsColumnIsRefusedNotCut) {
  presenze();
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  // Names on the sheet are shortened to fit, but the title goes into the register and must come
  // back as an error that tells which column was too short for it.
  const AppEsitoImport r = AppImporta(kKey, QDate(2026, 6, 4), QString(300, 'T'), 1, QDateTime::currentDateTime());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.errore.contains("NOME") && r.errore.contains("caratteri")) << r.errore.toStdString();
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE TP_IMPORTATO IS NOT NULL").toInt(), 0);
}

// Events the app reported that cannot be true: the reconciliation and the
// import refuse the treatment naming them, and nothing is written or stamped.
TEST_F(AppData, EventsThatCannotBeTrueStopTheTreatmentNamed) {
  // Each case spoils one event and gives the end of the message expected for it. The date in the
  // message is the event's own as stored, so the last two cases show the altered date. Those
  // events are still found although they lie far from the day passed in, because they belong to
  // the treatment through their planned row.
  struct Caso {
    const char* nome;
    const char* modifica;  // applied to the withdrawal (W) or the entry (E)
    const char* motivo;
  } casi[] = {
      {"a quantity no withdrawal has", "UPDATE EVENTO SET QUANTITA = 90000000000000 WHERE ID = :W",
       "del 04.06.2026 08:05: QUANTITA 9e+13 fuori scala"},
      {"a place the account does not have", "UPDATE EVENTO SET LUOGO = 999 WHERE ID = :E",
       "del 04.06.2026 08:00: LUOGO 999 sconosciuto"},
      {"the first of 1900", "UPDATE EVENTO SET DATA_EVENTO = '1900-01-01 08:00' WHERE ID = :E",
       "del 01.01.1900 08:00: DATA_EVENTO non plausibile"},
      {"the last day of 9999", "UPDATE EVENTO SET DATA_EVENTO = '9999-12-31 08:00' WHERE ID = :E",
       "del 31.12.9999 08:00: DATA_EVENTO non plausibile"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM FITO_APPO WHERE ACCOUNT = 100");
    // A marker row: a refused reconciliation must leave the previous sheet as it was, so this row
    // has to be there afterwards.
    fitoapporows::Insert({{"FITO_NOME", "DI PRIMA"}});
    const int entrata = ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 0)), tp1);
    ev(901, 501, QDateTime(QDate(2026, 6, 4), QTime(12, 0)), tp1);
    const int prelievo = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
    // The letters are replaced as text before the statement runs; they are not bound parameters. A
    // case may use :W or :E, and the expected message picks its event ID by the same test.
    const QString sql = QString(c.modifica).replace(":W", QString::number(prelievo)).replace(":E", QString::number(entrata));
    Exec(main(), sql);
    const QString atteso = "Trattamento NON importato: eventi della APP da correggere:\r\nEvento " +
                           QString::number(QString(c.modifica).contains(":W") ? prelievo : entrata) + " " + c.motivo;
    msgs.clear();
    EXPECT_FALSE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
    EXPECT_EQ(msgs.last(), atteso);
    EXPECT_EQ(fitoAppo("FITO_NOME"), QStringList{"DI PRIMA"});
    // The import is called although the reconciliation has just refused, to show that it makes the
    // same check itself and gives the same message.
    const AppEsitoImport r = AppImporta(kKey, QDate(2026, 6, 4), "T", 1, QDateTime(QDate(2026, 6, 7), QTime(10, 1)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errore, atteso);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE TP_IMPORTATO IS NOT NULL").toInt(), 0);
    EXPECT_FALSE(data->FDTransaction.Active());
  }
}

// ---------------------------------------------------------------- importing again

class AppImportAgain : public AppData {
 protected:
  // Leaves a reconciled treatment that has not been imported: two check-in events, one withdrawal
  // of 2.5 kg and one conclusion. The base SetUp has to run first, since presenze() needs its
  // database. A failed ASSERT here makes the framework skip the test body.
  void SetUp() override {
    AppData::SetUp();
    presenze();
    ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
    ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1);
    ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  }
  // The arguments are the same at every call, so a different outcome can only come from what the
  // database holds by then.
  AppEsitoImport importa() {
    return AppImporta(kKey, QDate(2026, 6, 4), "T", 1, QDateTime(QDate(2026, 6, 7), QTime(10, 1)));
  }
  // Estate, product, how many rows and their quantity, over the account's register.
  QStringList registro() {
    // COALESCE puts whichever product the row has into one column. The sum is rounded to two
    // decimals and turned into text, so it compares exactly as "3.00".
    return rows("SELECT PODERI_IDS, COALESCE(FITOFARMACO, FERTILIZZANTE) AS PROD, COUNT(*) AS N,"
                " CAST(CAST(SUM(QTA_TOT) AS DECIMAL(18, 2)) AS VARCHAR(20)) AS Q"
                " FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT GROUP BY 1, 2 ORDER BY 1, 2",
                {}, {"PODERI_IDS", "PROD", "N", "Q"});
  }
  // Counts over all accounts, so an event added for another account would show up in this number.
  int nonImportati() { return Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE TP_IMPORTATO IS NULL").toInt(); }
};

TEST_F(AppImportAgain, LateCheckInsAddOnlyTheEstatesTheRegisterLacks) {
  ASSERT_TRUE(importa().ok);
  // The estate as the treatment editor writes it: still the same estate.
  Exec(main(), "UPDATE TRATTAMENTI SET PODERI_IDS = '0021'");
  const QStringList primo = registro();
  ASSERT_EQ(primo, (QStringList{"0021|5|1|3.00", "0021|12|1|0.00"}));

  // A late check-in and withdrawal at the estate already imported.
  ev(900, 501, QDateTime(QDate(2026, 6, 5), QTime(8, 0)), tp1);
  ev(701, 501, QDateTime(QDate(2026, 6, 5), QTime(8, 5)), tp1, 5, 1);
  // The line of the 5th has only unstamped events, but its group has been imported before, so it
  // reads PARZIALE. The line of the 4th keeps SI.
  EXPECT_EQ(eventi(giugno(), {"DATA", "IMPORTAZIONE"}), (QStringList{"2026-06-05|PARZIALE", "2026-06-04|SI"}));
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 5)));
  // Estate 21 already has a row for both products, so nothing is missing, late withdrawal or not.
  // The import then refuses, changes no row and leaves the two late events unstamped.
  EXPECT_EQ(AppRigheMancanti(kKey), 0);
  const AppEsitoImport rifiutato = importa();
  EXPECT_FALSE(rifiutato.ok);
  EXPECT_EQ(rifiutato.errore, kAppNienteDaAggiungere);
  EXPECT_EQ(registro(), primo);
  EXPECT_EQ(nonImportati(), 2);  // the late withdrawal still counts against the stock

  // A late check-in at another estate: its rows alone are added.
  seed::Add(main(), seed::Place{.id = 13, .name = "PIANO", .shortName = "PIANO"});
  seed::Add(main(), seed::Estate{.id = 22, .code = "F", .name = "F", .company = 1, .place = 13});
  // The plot's 4000 square metres are the 0.4 ha on which the new estate's quantity is worked out
  // further down.
  seed::Add(main(), seed::Plot{.id = 34, .code = "X", .name = "AP34", .company = 1, .estate = 22, .place = 13,
      .cropType = 3, .area = 4000});
  // Built by hand because this check-in needs a place of its own, 13, which is what brings estate
  // 22 into the treatment.
  testsupport::AppEvent altrove;
  altrove.utente = 501;
  altrove.quando = QDateTime(QDate(2026, 6, 5), QTime(9, 0));
  altrove.luogo = 13;
  altrove.tp = tp1;
  testsupport::InsertAppEvent(main(), altrove);
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 5)));
  // Two rows are missing: estate 22 with each of the two products.
  EXPECT_EQ(AppRigheMancanti(kKey), 2);
  const AppEsitoImport r = importa();
  ASSERT_TRUE(r.ok) << r.errore.toStdString();
  EXPECT_EQ(r.righe, 2);
  // 1 kg over the late 1,4 ha: 0,7143 kg/ha, 0,29 kg on estate 22's 0,4 ha.
  EXPECT_EQ(registro(), primo + QStringList({"0022|5|1|0.29", "0022|12|1|0.00"}));
  // The import stamps all late events of the group, including those at estate 21, for which no row
  // was added.
  EXPECT_EQ(nonImportati(), 0);
  EXPECT_EQ(eventi(giugno(), {"IMPORTAZIONE"}), (QStringList{"SI", "SI", "SI"}));
}

// A second window whose import began before the first one committed.
TEST_F(AppImportAgain, ImportOverlappingAnotherIsToldAndWritesNothing) {
  // A separate connection to the same database file stands in for the second window.
  plat::DbConnection other("app_import_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  plat::DbTransaction otherTr(&other);
  // The transaction has to start before the first import commits; that is what makes the two
  // overlap. Started afterwards, it would simply find the rows in place.
  otherTr.StartTransaction();
  ASSERT_TRUE(importa().ok);
  const AppEsitoImport r =
      AppImporta(other, otherTr, kKey, QDate(2026, 6, 4), "T", 1, QDateTime(QDate(2026, 6, 7), QTime(10, 2)));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errore, kAppImportConcorrente);
  // AppImporta ends the transaction it was given also when it refuses, so the caller has nothing
  // left to roll back before disconnecting.
  EXPECT_FALSE(otherTr.Active());
  EXPECT_EQ(registro(), (QStringList{"0021|5|1|3.00", "0021|12|1|0.00"}));
  // COUNT(DISTINCT) skips nulls, so 1 means that the events carry the first import's number and
  // none was stamped again by the second.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM EVENTO WHERE ACCOUNT = 100").toInt(), 1);
  other.Disconnect();
}

TEST_F(AppImportAgain, TwoConnectionsImportingAtOnceWriteTheRowsOnce) {
  // A starting gate: each worker raises the count once its connection is open and then waits for
  // the other, so both imports start as close together as possible.
  std::atomic<int> pronti{0};
  AppEsitoImport esiti[2];
  auto worker = [&](int quale) {
    plat::DbConnection conn(QString("app_import_%1").arg(quale));
    testsupport::ConnectLocal(conn, main().param("Database"));
    plat::DbTransaction tr(&conn);
    ++pronti;
    while (pronti < 2) std::this_thread::yield();
    // Each worker writes only its own element of esiti, and the elements are read after both
    // joins, so no lock is needed.
    esiti[quale] = AppImporta(conn, tr, kKey, QDate(2026, 6, 4), "T", 1, QDateTime::currentDateTime());
    conn.Disconnect();
  };
  std::thread a(worker, 0), b(worker, 1);
  a.join();
  b.join();
  // Exactly one of the two must succeed; both failing is as wrong as both succeeding.
  ASSERT_NE(esiti[0].ok, esiti[1].ok) << esiti[0].errore.toStdString() << esiti[1].errore.toStdString();
  const QString perdente = esiti[0].ok ? esiti[1].errore : esiti[0].errore;
  // Which refusal the loser gets depends on timing: the concurrent one if the imports overlapped,
  // or nothing to add if it started after the winner's commit. Either way the register holds each
  // row once.
  EXPECT_TRUE(perdente == kAppImportConcorrente || perdente == kAppNienteDaAggiungere) << perdente.toStdString();
  EXPECT_EQ(registro(), (QStringList{"0021|5|1|3.00", "0021|12|1|0.00"}));
  EXPECT_EQ(nonImportati(), 0);
}

}  // namespace

// The phase of a date and the days of a named phase: the built-in vine
// calendar for crop types without phases, the stored phases otherwise.
#include <gtest/gtest.h>

#include "FaseFenologica.h"
#include "TreatmentsFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

// Pins down which phase a date falls in and which days a named phase has. FaseOfDate is tried on
// lists of rows passed in, then GetFaseFenologica and GetDATEFaseFenologica on phases stored per
// account and crop type. A phase answer reads "name;first day;last day", with the year of the date
// asked for. No rows means the built-in calendar; once there are rows they replace it entirely,
// and a date outside them gives FASE NON DEFINITA.
TEST(FaseCalendario, BuiltInVineCalendar) {
  struct Case {
    QDate d;
    const char* answer;
  };
  // A built-in phase includes its first day and leaves its last to the next one: 29/04 is still
  // PIANTO, 30/04 is already GERMOGLIAMENTO. The exception is 31/12, which stays in the RIPOSO
  // ending that day. RIPOSO has two separate spans, one at each end of the year.
  const Case cases[] = {{QDate(2024, 1, 1), "RIPOSO;01/01/2024;01/03/2024"},
                        {QDate(2024, 2, 28), "RIPOSO;01/01/2024;01/03/2024"},
                        {QDate(2024, 2, 29), "RIPOSO;01/01/2024;01/03/2024"},
                        {QDate(2024, 3, 1), "PIANTO;01/03/2024;30/04/2024"},
                        {QDate(2024, 4, 29), "PIANTO;01/03/2024;30/04/2024"},
                        {QDate(2024, 4, 30), "GERMOGLIAMENTO;30/04/2024;15/05/2024"},
                        {QDate(2024, 5, 15), "FIORITURA;15/05/2024;15/06/2024"},
                        {QDate(2024, 6, 14), "FIORITURA;15/05/2024;15/06/2024"},
                        {QDate(2024, 6, 15), "ALLEGAGIONE;15/06/2024;30/06/2024"},
                        {QDate(2024, 8, 10), "INVAIATURA;10/08/2024;20/08/2024"},
                        {QDate(2024, 10, 14), "RACCOLTO;20/08/2024;15/10/2024"},
                        {QDate(2024, 11, 29), "FILLOPTOSI;15/10/2024;30/11/2024"},
                        {QDate(2024, 11, 30), "RIPOSO;30/11/2024;31/12/2024"},
                        {QDate(2024, 12, 31), "RIPOSO;30/11/2024;31/12/2024"},
                        {QDate(2023, 7, 1), "FINE CRESCITA;30/06/2023;10/08/2023"}};
  for (const Case& c : cases) EXPECT_EQ(FaseOfDate({}, c.d), c.answer) << c.d.toString().toStdString();
}

TEST(FaseCalendario, StoredPhasesInStoredOrder) {
  // INVERNO runs from 01/11 to 28/02. With both days set in the year of the date asked for, its
  // end comes before its start.
  const QList<FaseRow> rows = {{"FIORITURA", "15/05", "31/05"}, {"ALLEGAGIONE", "31/05", "20/06"},
                               {"INVERNO", "01/11", "28/02"}};
  // Stored phases include their last day, so 31/05 lies in both FIORITURA and ALLEGAGIONE, and the
  // row that comes first in the list wins.
  EXPECT_EQ(FaseOfDate(rows, QDate(2024, 5, 31)), "FIORITURA;15/05/2024;31/05/2024");
  EXPECT_EQ(FaseOfDate(rows, QDate(2024, 6, 1)), "ALLEGAGIONE;31/05/2024;20/06/2024");
  EXPECT_EQ(FaseOfDate(rows, QDate(2024, 8, 1)), "FASE NON DEFINITA");
  // A phase across the new year never matches, on either side.
  EXPECT_EQ(FaseOfDate(rows, QDate(2024, 12, 1)), "FASE NON DEFINITA");
  EXPECT_EQ(FaseOfDate(rows, QDate(2024, 1, 15)), "FASE NON DEFINITA");
}

class FasiDb : public TreatmentsTest {
 protected:
  // da and a are day and month only, such as "15/05"; the year comes from the question asked
  // later.
  void AddPhase(int account, int crop, int ord, const QString& nome, const QString& da, const QString& a) {
    seed::Add(main(), seed::Phase{.account = account, .cropType = crop, .order = ord, .name = nome, .from = da, .to = a});
  }
};

TEST_F(FasiDb, StoredPhasesReplaceTheCalendarAndFollowOrdinamentoThenId) {
  AddCrop(3, 100, "VITE");
  AddCrop(4, 100, "OLIVO");
  AddCrop(5, 200, "VITE ALTRO");
  // Stored out of order: ORDINAMENTO decides, then ID.
  AddPhase(100, 3, 2, "ALLEGAGIONE", "31/05", "20/06");
  AddPhase(100, 3, 1, "FIORITURA", "15/05", "31/05");
  AddPhase(100, 3, 3, "INVERNO", "01/11", "28/02");
  // This phase covers the whole year, so if accounts were mixed up, crop type 5 would answer TUTTO
  // below instead of PIANTO.
  AddPhase(200, 5, 1, "TUTTO", "01/01", "31/12");

  // Both phases hold 31/05. ALLEGAGIONE was stored first and would win by ID alone; FIORITURA wins
  // because its ORDINAMENTO is 1.
  EXPECT_EQ(GetFaseFenologica(3, QDate(2024, 5, 31)), "FIORITURA;15/05/2024;31/05/2024");
  EXPECT_EQ(GetFaseFenologica(3, QDate(2024, 6, 1)), "ALLEGAGIONE;31/05/2024;20/06/2024");
  EXPECT_EQ(GetFaseFenologica(3, QDate(2024, 8, 1)), "FASE NON DEFINITA");
  EXPECT_EQ(GetFaseFenologica(3, QDate(2024, 12, 15)), "FASE NON DEFINITA");
  // A crop type without phases: the vine calendar.
  EXPECT_EQ(GetFaseFenologica(4, QDate(2024, 3, 1)), "PIANTO;01/03/2024;30/04/2024");
  // Another account's phases are not this account's.
  EXPECT_EQ(GetFaseFenologica(5, QDate(2024, 3, 1)), "PIANTO;01/03/2024;30/04/2024");
}

TEST_F(FasiDb, DaysOfANamedPhaseWithoutFallback) {
  AddCrop(3, 100, "VITE");
  AddCrop(4, 100, "OLIVO");
  AddPhase(100, 3, 1, "FIORITURA", "15/05", "15/06");
  AddPhase(100, 4, 1, "INVAIATURA", "01/08", "20/08");
  EXPECT_EQ(GetDATEFaseFenologica(3, "FIORITURA", "2024"), "15/05/2024-15/06/2024");
  // The pair of 01/01/1899 days is the answer for a phase not found. PIANTO exists in the built-in
  // calendar, which is not consulted here.
  EXPECT_EQ(GetDATEFaseFenologica(3, "PIANTO", "2024"), "01/01/1899-01/01/1899");
  // Defined for another crop type only.
  EXPECT_EQ(GetDATEFaseFenologica(3, "INVAIATURA", "2024"), "01/01/1899-01/01/1899");
  // A crop type with no phases has no built-in days either.
  EXPECT_EQ(GetDATEFaseFenologica(9, "FIORITURA", "2024"), "01/01/1899-01/01/1899");
}

}  // namespace

// The land owners write what they are given and nothing else: a
// column left out stays empty (no 0, no empty text), one read back and written
// over keeps what it held, a figure typed past a double's digits is stored as
// typed, and a value its column cannot hold is refused by its caption before
// anything is written.
#include <gtest/gtest.h>

#include <functional>

#include "AppezzamentoRows.h"
#include "LandFixture.h"
#include "LandRegistryRows.h"

using landtest::LandTest;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Runs tables of writes through the row functions for places, plots and crop types, then looks at
// the database itself instead of at what those functions report. Accepted writes return the row's
// id, by which each listed column is read back as text; refused ones must throw with the expected
// caption and leave the table's row count as it was. Both tests lean on the seeded company, place,
// estate and crop type.
class LandRowsTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    seed::Add(main(), seed::Company{.id = 1, .code = "AZ0001", .name = "AZ1"});
    seed::Add(main(), seed::Place{.id = 1, .name = "COLLE", .code = "LU0001"});
    seed::Add(main(), seed::Estate{.id = 1, .code = "PO0001", .name = "PODERE1", .company = 1, .place = 1});
    // A fraction, a zero and an empty text: three values that a write naming other columns could
    // easily turn into something else or into null.
    seed::Add(main(), seed::CropType{.id = 7, .name = "VITE",
                                     .more = {{"DISTANZA_PIANTE", 1234.5678}, {"N_DESC1", 0}, {"DESCRIZIONE2", ""}}});
  }

  // The column as the database casts it to a text; "NULL" for none.
  QString stored(const QString& table, const QString& column, int id) {
    // The cast is done by the database, so an 18-digit figure never passes through a double on its
    // way back. Table and column names cannot be bound as parameters and are joined into the text;
    // the id is bound.
    const QVariant v = Scalar(main(), "SELECT CAST(" + column + " AS VARCHAR(64)) FROM " + table +
                                          " WHERE ACCOUNT = 100 AND ID = ?",
                              {id});
    return v.isNull() ? QString("NULL") : v.toString();
  }
  // Counts the rows of all accounts, so a row written under the wrong one would show as well.
  int count(const QString& table) { return Scalar(main(), "SELECT COUNT(*) FROM " + table).toInt(); }
};

struct WriteCase {
  const char* what;
  const char* table;
  std::function<int()> write;  // the row's id
  QList<std::pair<const char*, const char*>> columns;
};

TEST_F(LandRowsTest, EachColumnHoldsWhatWasGivenOrWhatItHeld) {
  const WriteCase cases[] = {
      {"a new place given three columns",
       "LUOGO",
       [] { return landregistryrows::InsertPlace({{"CODICE", "LU0009"}, {"NOME", "PIANA"}, {"NOME_BREVE", "PIA"}}); },
       {{"NOME", "PIANA"}, {"ZOOM", "NULL"}, {"KM_DA_SEDE", "NULL"}, {"SEDE", "NULL"}, {"DATA_DISMISSIONE", "NULL"}}},
      {"a new plot given its keys",
       "APPEZZAMENTO",
       [] {
         // Estate 1 lies in place 1, yet LUOGO is expected to be null: the place is not filled in
         // from the estate.
         return appezzamentorows::Insert({{"CODICE", "AP0009"}, {"NOME", "A"}, {"AZIENDA", 1}, {"PODERE", 1}}).toInt();
       },
       {{"PODERE", "1"}, {"LUOGO", "NULL"}, {"ZOOM", "NULL"}, {"DATA_VENDITA", "NULL"}, {"METRI_CUBI_ORA", "NULL"}}},
      {"a crop type written over with its name only",
       "TIPO_COLTURA",
       [] {
         landregistryrows::CopyCropTypeTo({}, 7, {{"NOME", "VITE NUOVA"}});
         // The copy goes over the seeded row, so that row's id is the one to read back.
         return 7;
       },
       {{"NOME", "VITE NUOVA"},
        {"DISTANZA_PIANTE", "1234.5678"},
        {"N_DESC1", "0"},
        {"DESCRIZIONE2", ""},
        {"N_PIANTE_HA", "NULL"},
        {"DESCRIZIONE1", "NULL"}}},
      {"a plot with the largest figure its column holds",
       "APPEZZAMENTO",
       [] {
         // Given as text because a double cannot hold it: near this size doubles lie 1/64 apart,
         // and the figure would round to 100000000000000.
         return appezzamentorows::Insert({{"CODICE", "AP0010"}, {"NOME", "B"}, {"AZIENDA", 1}, {"PODERE", 1},
                                          {"SUPERFICIE_VITATA", "99999999999999.9999"}})
             .toInt();
       },
       {{"SUPERFICIE_VITATA", "99999999999999.9999"}, {"SUPERFICIE_CAT", "NULL"}}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = c.write();
    // Without an id there is no row to read, so a failure here ends the whole test, later cases
    // included.
    ASSERT_GT(id, 0);
    for (const auto& [column, expected] : c.columns) EXPECT_EQ(stored(c.table, column, id), expected) << column;
  }
}

struct RefusalCase {
  const char* what;
  const char* table;
  std::function<void()> write;
  // What the error must name: a caption such as "Nome breve" for NOME_BREVE, or the column's own
  // name, as for SUPERFICIE_VITATA.
  const char* field;
};

TEST_F(LandRowsTest, AValueItsColumnCannotHoldIsRefusedByItsCaptionAndNothingWritten) {
  const RefusalCase cases[] = {
      {"a short name one character too long", "LUOGO",
       [] { landregistryrows::InsertPlace({{"NOME", "PIANA"}, {"NOME_BREVE", QString(17, 'X')}}); }, "Nome breve"},
      {"a crop type's name too long", "TIPO_COLTURA",
       [] { landregistryrows::CopyCropTypeTo({}, 0, {{"NOME", QString(129, 'X')}}); }, "Descrizione"},
      {"a surface one past the largest figure", "APPEZZAMENTO",
       [] {
         appezzamentorows::Insert({{"CODICE", "AP0011"}, {"NOME", "C"}, {"AZIENDA", 1}, {"PODERE", 1},
                                   {"SUPERFICIE_VITATA", "100000000000000"}});
       },
       "SUPERFICIE_VITATA"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = count(c.table);
    // Only a range error counts as a refusal; any other exception leaves the loop and fails the
    // test. A write that goes through is recorded as a failure, and the row count is still
    // compared after it.
    try {
      c.write();
      ADD_FAILURE() << "not refused";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_EQ(e.field(), c.field);
    }
    EXPECT_EQ(count(c.table), before);
  }
}

}  // namespace

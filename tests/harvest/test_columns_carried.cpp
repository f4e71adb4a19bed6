// Every column of a delivery row is, by the path's own list, given to the
// other rows of its document or kept by the row; shown (or summed) by the
// documents' print or left out of it.
#include <gtest/gtest.h>

#include "AccountSql.h"
#include "ColumnsCarried.h"
#include "HarvestFixture.h"
#include "SeedHarvest.h"

namespace {

using testsupport::Exec;
using testsupport::ExpectEveryColumnCarriedOrDropped;

class HarvestColumns : public harvesttest::HarvestTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }

  // A new row of the source's values (the source's key is no row yet).
  static int salva(const QVariantMap& source, const QString& documento = {}) {
    raccoltarows::DeliveryRow r;
    raccoltarows::Assign(r, source);
    r.id = 0;
    if (!documento.isEmpty()) r.raggruppamento = documento;
    raccoltarows::Write(r);
    return r.id;
  }
};

TEST_F(HarvestColumns, AWriteGivesTheDocumentsColumnsToItsOtherRows) {
  raccoltarows::DeliveryRow altra;
  altra.raggruppamento = "R000001";
  altra.numeroDoc = "15";
  altra.note = "ALTRA";
  altra.qliConsegnati = 3.5;
  const int altraId = Delivery(100, altra);
  ExpectEveryColumnCarriedOrDropped(main(), raccoltarows::DocumentColumns(), [&](const QVariantMap& source) {
    // The document's code picks the rows: every run writes into the same one.
    salva(source, "R000001");
    return QVariant(raccoltarows::ColumnValues(raccoltarows::Read(altraId).value_or(raccoltarows::DeliveryRow{})));
  });
}

TEST_F(HarvestColumns, TheDocumentsPrintShowsOrSumsItsListedColumns) {
  seed::Add(main(), seed::Disciplinare{.id = 9002, .account = 100, .name = "DOC BIS", .year = 2024});
  ExpectEveryColumnCarriedOrDropped(
      main(), harvest::DocRaccoltoColumns(),
      [&](const QVariantMap& source) {
        Exec(main(), "DELETE FROM RACCOLTA WHERE ACCOUNT = 100");
        salva(source);
        QVariantList out;
        for (const accsql::Row& r : accsql::Rows(harvest::DocRaccoltoSql({}))) out << r;
        return QVariant(out);
      },
      {{"DISCIPLINARE", {9001, 9002}}});
}

}  // namespace

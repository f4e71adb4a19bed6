// Every column of a treatment row is carried or dropped, by the path's own
// list, by each path that copies treatment rows out of the register's tables:
// the printed register, the import of an app treatment, the copy to an
// associated account.
#include <gtest/gtest.h>

#include "ColumnsCarried.h"
#include "QdcEsporta.h"
#include "TestSupport.h"
#include "TreatmentRows.h"

namespace {

using testsupport::ExpectEveryColumnCarriedOrDropped;

class ColumnsCarried : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
};

TEST_F(ColumnsCarried, CopyToAnAssociatedAccount) {
  // The target's keys told apart from the source's.
  auto fito = [](int id) { return id * 10; };
  auto coltura = [](int id) { return trows::Int(id * 10); };
  ExpectEveryColumnCarriedOrDropped(main(), EsportaColonneProgrammato(), [&](const QVariantMap& source) {
    trows::PlannedTreatment fonte;
    trows::Assign(fonte, source);
    trows::PlannedTreatment destinazione;
    destinazione.id = 7;
    return QVariant(trows::ColumnValues(EsportaProgrammato(fonte, destinazione, fito, coltura)));
  });
}

}  // namespace

/*
 * Prepares two connected databases, main and municipalities, and writes treatments, stock
 * movements and registry rows for whichever account a test names. The query registrations run
 * before the base SetUp creates the data module, and the second database is connected after it,
 * because the connection belongs to that module. Tests then seed through the Add helpers and read
 * back through Value and Count.
 */
#pragma once
// The treatments fixture: the data module on the upgraded main template with
// the municipalities database, and helpers that write rows of two accounts.
#include <QDate>

#include "DocumentRows.h"
#include "LandQueries.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"

namespace treattest {

using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

class TreatmentsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    CoreTest::SetUp();
    comuniPath = CopyTemplate(dir, "comuni.fdb");
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, comuniPath);
  }
  void TearDown() override {
    // An answer still queued means that a question the test expected was never asked.
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty());
    CoreTest::TearDown();
  }

  plat::DbConnection& comuni() { return data->FDConnectionCOMUNI; }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  // Table and condition are pasted into the SQL text, so values belong in v, bound to the question
  // marks in the condition. With no condition the rows of both accounts are counted.
  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }

  void AddCrop(int id, int account, const QString& nome, const QVariant& common = 1169) {
    seed::Add(main(), seed::CropType{.id = id, .account = account, .name = nome, .treatments = "TRUE", .common = common});
  }
  // The registration number also serves, as text, as the product's code.
  void AddProduct(int id, int account, int nreg, const QString& desc, double giacenza = 0) {
    seed::Add(main(), seed::Product{.id = id, .account = account, .code = QString::number(nreg), .name = desc,
        .registration = nreg, .unit = "KG", .more = {{"GIACENZA_INIZIALE", giacenza}}});
  }
  void AddFertiliser(int id, int account, const QString& desc, double giacenza = 0) {
    seed::Add(main(), seed::Fertiliser{.id = id, .account = account, .name = desc, .unit = "KG",
        .more = {{"GIACENZA_INIZIALE", giacenza}}});
  }
  // The rows writer takes the account from the session, so it is switched for the length of the
  // call. A fito of 0 or less leaves the product unset, which is how a fertiliser document is
  // written: fito 0 and an id in ferti.
  void AddDoc(int account, int azienda, const QString& azione, const QDate& d, double qta, int fito,
              const QVariant& ferti = {}) {
    testsupport::AsAccount as(account);
    documentrows::DocumentRow r{.tipoDoc = "CARICO MAG", .dataDoc = d, .azienda = azienda, .azione = azione,
                           .quantitaArt = qta};
    if (fito > 0) r.fito = fito;
    if (!ferti.isNull()) r.ferti = ferti.toInt();
    documentrows::Write(r);
  }
  // A null QVariant leaves its field unset instead of storing 0, so a treatment without a product
  // or without an unloading company can be written.
  void AddTreatment(int account, const QDate& d, double qta, const QVariant& fito, const QVariant& scarica,
                    const QVariant& ferti = {}, int azienda = 1) {
    treatmentrows::DoneTreatment t;
    t.data = d;
    t.qtaTot = qta;
    if (!fito.isNull()) t.fitofarmaco = fito.toInt();
    if (!ferti.isNull()) t.fertilizzante = ferti.toInt();
    t.aziendaId = azienda;
    if (!scarica.isNull()) t.aziendaCheScarica = scarica.toInt();
    seed::Add(main(), seed::Treatment{.account = account, .row = t});
  }
  // Here the ids are optionals already, so an empty one passes straight through to the row.
  void AddPlannedTreatment(int account, const QDate& d, double qta, treatmentrows::Int fito, treatmentrows::Int ferti = {}) {
    treatmentrows::PlannedTreatment t;
    t.data = d;
    t.qtaTot = qta;
    t.fitofarmaco = fito;
    t.fertilizzante = ferti;
    seed::Add(main(), seed::PlannedTreatment{.account = account, .row = t});
  }
  void AddUser(int id, int account, int azienda) {
    seed::Add(main(), seed::User{.id = id, .account = account, .name = "UTENTE " + QString::number(id),
        .kind = "OPERATORE", .company = azienda});
  }
  // Returns the value seed::Add gives back, so that a test can refer to the event later. Product,
  // fertiliser and planned row may each be left null.
  int AddWithdrawal(int account, int utente, const QDateTime& when, double qta, const QVariant& fito,
                    const QVariant& ferti = {}, const QVariant& tp = {}) {
    return seed::Add(main(), seed::Event{.account = account, .user = utente, .type = 701, .at = when, .quantity = qta,
                                         .product = fito, .fertiliser = ferti, .planned = tp});
  }

  QString comuniPath;
};

}  // namespace treattest

#pragma once
// The treatments fixture: the data module on the upgraded main template with
// the municipalities database, and helpers that write rows of two accounts.
#include <QDate>

#include "LandQueries.h"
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
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty());
    CoreTest::TearDown();
  }

  plat::DbConnection& comuni() { return data->FDConnectionCOMUNI; }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }

  void AddCrop(int id, int account, const QString& nome, const QVariant& common = 1169) {
    Exec(main(), "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, ID_TIPO_COLTURA_COMUNE, TRATTAMENTI) VALUES (?, ?, ?, ?, 'TRUE')",
         {id, account, nome, common});
  }
  void AddProduct(int id, int account, int nreg, const QString& desc, double giacenza = 0) {
    Exec(main(),
         "INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO, GIACENZA_INIZIALE)"
         " VALUES (?, ?, ?, ?, ?, 'KG', ?)",
         {id, account, nreg, QString::number(nreg), desc, giacenza});
  }
  void AddFertiliser(int id, int account, const QString& desc, double giacenza = 0) {
    Exec(main(), "INSERT INTO FERTILIZZANTI (ID, ACCOUNT, DESCRIZIONE, UM, GIACENZA_INIZIALE) VALUES (?, ?, ?, 'KG', ?)",
         {id, account, desc, giacenza});
  }
  void AddDoc(int account, int azienda, const QString& azione, const QDate& d, double qta, int fito,
              const QVariant& ferti = {}) {
    Exec(main(),
         "INSERT INTO DOCUMENTI_GEST (ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, QUANTITA_ART, FITO, FERTI)"
         " VALUES (?, ?, 'CARICO MAG', ?, ?, ?, ?, ?)",
         {account, azienda, azione, d, qta, fito > 0 ? QVariant(fito) : QVariant(), ferti});
  }
  void AddTreatment(int account, const QDate& d, double qta, const QVariant& fito, const QVariant& scarica,
                    const QVariant& ferti = {}, int azienda = 1) {
    Exec(main(),
         "INSERT INTO TRATTAMENTI (ACCOUNT, DATA, QTA_TOT, FITOFARMACO, FERTILIZZANTE, AZIENDA_ID, AZIENDA_CHE_SCARICA)"
         " VALUES (?, ?, ?, ?, ?, ?, ?)",
         {account, d, qta, fito, ferti, azienda, scarica});
  }
  void AddUser(int id, int account, int azienda) {
    Exec(main(), "INSERT INTO UTENTE (ID, ACCOUNT, NOME, AZIENDA, TIPO_UTENTE) VALUES (?, ?, ?, ?, 'OPERATORE')",
         {id, account, "UTENTE " + QString::number(id), azienda});
  }
  int AddWithdrawal(int account, int utente, const QDateTime& when, double qta, const QVariant& fito,
                    const QVariant& ferti = {}, const QVariant& tp = {}) {
    Exec(main(),
         "INSERT INTO EVENTO (ACCOUNT, TIPO_EVENTO, UTENTE, DATA_EVENTO, QUANTITA, FITOFARMACO, FERTILIZZANTE,"
         " TRATTAMENTO_PROGRAMMATO) VALUES (?, 701, ?, ?, ?, ?, ?, ?)",
         {account, utente, when, qta, fito, ferti, tp});
    return Value("SELECT MAX(ID) FROM EVENTO").toInt();
  }

  QString comuniPath;
};

}  // namespace treattest

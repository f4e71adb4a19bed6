#pragma once
// A main database with one vineyard place, its estate and plots, an operator
// and a firm using the app, a planned treatment group and the app's events.
#include <QDate>
#include <QDateTime>

#include "AppEvents.h"
#include "LandQueries.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"

namespace apptest {

using testsupport::AppEvent;
using testsupport::Exec;
using testsupport::Scalar;

inline const QString kKey = "TP;2026-06-04;0901";

class AppTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    RegisterRegister();
    CoreTest::SetUp();
    AccountUtente = 100;
    Exec(main(), "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME) VALUES (3, 100, 'VITE')");
    Exec(main(), "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME) VALUES (4, 100, 'OLIVO')");
    // E's company unloads through the choice; 2 is the firm working for it.
    Exec(main(), "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, COLORE) VALUES (1, 100, 'A', 'CANTINA',"
                 " 'Cantina', 'clRed')");
    Exec(main(), "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, ID_UTENTE_ACC_APP) VALUES (1001, 100,"
                 " 'B', 'TERZI SRL', 'Terzi', 602)");
    Exec(main(), "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (12, 100, 'COLLE', 'COLLE')");
    Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (21, 100, 'E', 'E', 1, 12)");
    //   plot crop m2: A and B of vine with the same area, C of another crop
    plot(31, 21, 3, 5000);
    plot(32, 21, 3, 5000);
    plot(33, 21, 4, 2000);
    Exec(main(), "INSERT INTO UTENTE (ID, ACCOUNT, NOME, TIPO_UTENTE, ID_UTENTE_ACC_APP, AZIENDA, ATTIVO) VALUES"
                 " (501, 100, 'MARIO APP', 'OPERATORE', 601, 1, 1)");
    Exec(main(), "INSERT INTO UTENTE (ID, ACCOUNT, NOME, TIPO_UTENTE, ID_UTENTE_ACC_APP, AZIENDA, ATTIVO) VALUES"
                 " (502, 100, 'TERZI APP', 'AZIENDA', 602, 1001, 1)");
    Exec(main(), "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, ID_UTENTE_ACC_APP)"
                 " VALUES (71, 100, 1, 'ROSSI', 'MARIO', 'DIPENDENTE', 601)");
    Exec(main(), "INSERT INTO TIPO_TRATTAMENTO (ID, ACCOUNT, NOME) VALUES (901, 100, 'BIO')");
    Exec(main(), "INSERT INTO FITOFARMACI (ID, ACCOUNT, CODICE, DESCRIZIONE, COSTO, PERC_RICARICO, ALIVA, UM_FITO,"
                 " GIACENZA_INIZIALE, AVVERSITA, PRINCIPIO_ATTIVO, GRAMMI_RAME_PER_100G_PRODOTTO) VALUES (5, 100, '1',"
                 " 'RAME BLU', 3.33, 10, 22, 'KG', 10, 'PERONOSPORA', 'RAME', 20)");
    Exec(main(), "INSERT INTO FERTILIZZANTI (ID, ACCOUNT, DESCRIZIONE, UM, COSTO, GIACENZA_INIZIALE, COMPOSIZIONE_NPK)"
                 " VALUES (12, 100, 'UREA', 'KG', 1, 5, '46-0-0')");
    tp1 = planned(kKey, QDate(2026, 6, 4), 5, {}, 2.5, "0123456789RAME BLU");
    tp2 = planned(kKey, QDate(2026, 6, 4), {}, 12, 50, "0123456789UREA");
  }
  void plot(int id, int podere, int crop, double m2) {
    Exec(main(),
         "INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA)"
         " VALUES (?, 100, 'X', ?, 1, 12, ?, ?, ?)",
         {id, "AP" + QString::number(id), podere, crop, m2});
  }
  int planned(const QString& key, const QDate& d, const QVariant& fito, const QVariant& ferti, double doseMax,
              const QString& nome, int account = 100) {
    Exec(main(),
         "INSERT INTO TRATTAMENTI_PROG (ACCOUNT, DATA, TP_T_RAGGRUPPAMENTO, TIPO_TRATTAMENTO, TIPO_COLTURA, FITOFARMACO,"
         " FERTILIZZANTE, UM, DOSE_HA_MAX, AZIENDA, NOME) VALUES (?, ?, ?, 901, 3, ?, ?, 'KG', ?, 'VIGNA', ?)",
         {account, d, key, fito, ferti, doseMax, nome});
    return Scalar(main(), "SELECT MAX(ID) FROM TRATTAMENTI_PROG").toInt();
  }
  int ev(int tipo, int utente, const QDateTime& t, const QVariant& tp, const QVariant& fito = {},
         const QVariant& qta = {}, bool annullato = false, int account = 100) {
    AppEvent e;
    e.account = account;
    e.tipo = tipo;
    e.utente = utente;
    e.quando = t;
    e.luogo = (tipo == 900 || tipo == 901) ? QVariant(12) : QVariant();
    e.tp = tp;
    e.fitofarmaco = fito;
    e.quantita = qta;
    e.annullato = annullato;
    return testsupport::InsertAppEvent(main(), e);
  }
  // The usual treatment: the operator in and out at the place, 2,5 kg withdrawn.
  void presenze(int utente = 501) {
    ev(900, utente, QDateTime(QDate(2026, 6, 4), QTime(8, 0)), tp1);
    ev(901, utente, QDateTime(QDate(2026, 6, 4), QTime(12, 0)), tp1);
  }
  QVariant col(int id, const QString& c) { return Scalar(main(), "SELECT " + c + " FROM EVENTO WHERE ID = ?", {id}); }

  int tp1 = 0, tp2 = 0;
};

}  // namespace apptest

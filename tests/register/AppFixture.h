/*
 * Seeds a test database and gives tests short ways to add app events and read them back. SetUp
 * lays down the land first (crops, firms, place, estate, plots), then people and goods, and last
 * two planned rows, keeping what their inserts return in tp1 and tp2. Tests tie events to those
 * values through ev or presenze, and read a stored event's column with col. Since presenze uses
 * tp1, it needs SetUp to have run.
 */
#pragma once
// A main database with one vineyard place, its estate and plots, an operator
// and a firm using the app, a planned treatment group and the app's events.
#include <QDate>
#include <QDateTime>

#include "RegisterWindowQueries.h"
#include "AppEvents.h"
#include "LandQueries.h"
#include "RegisterRegister.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"

namespace apptest {

using testsupport::AppEvent;
using testsupport::Exec;
using testsupport::Scalar;

// Shared by both planned rows, which puts them in one group. Its middle part repeats the day that
// SetUp passes beside it, so change the two together.
inline const QString kKey = "TP;2026-06-04;0901";

class AppTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    // The account that planned and ev also take by default; a test about another account must pass
    // its own.
    AccountUtente = 100;
    seed::Add(main(), seed::CropType{.id = 3, .name = "VITE"});
    seed::Add(main(), seed::CropType{.id = 4, .name = "OLIVO"});
    // E's company unloads through the choice; 2 is the firm working for it.
    seed::Add(main(), seed::Company{.id = 1, .code = "A", .name = "CANTINA", .shortName = "Cantina", .colour = "clRed"});
    seed::Add(main(), seed::Company{.id = 1001, .code = "B", .name = "TERZI SRL", .shortName = "Terzi", .appUser = 602});
    seed::Add(main(), seed::Place{.id = 12, .name = "COLLE", .shortName = "COLLE"});
    seed::Add(main(), seed::Estate{.id = 21, .code = "E", .name = "E", .company = 1, .place = 12});
    //   plot crop m2: A and B of vine with the same area, C of another crop
    plot(31, 21, 3, 5000);
    plot(32, 21, 3, 5000);
    // The vine plots total 5000 + 5000 = 10000 m2, one hectare; these 2000 m2 lie outside the
    // planned rows, which are written for crop 3.
    plot(33, 21, 4, 2000);
    seed::Add(main(), seed::User{.id = 501, .account = 100, .name = "MARIO APP", .kind = "OPERATORE", .company = 1,
        .more = {{"ID_UTENTE_ACC_APP", 601}, {"ATTIVO", 1}}});
    seed::Add(main(), seed::User{.id = 502, .account = 100, .name = "TERZI APP", .kind = "AZIENDA", .company = 1001,
        .more = {{"ID_UTENTE_ACC_APP", 602}, {"ATTIVO", 1}}});
    // The value 601 pairs this operator with user 501, as 602 pairs firm 1001 with user 502;
    // changing one side alone breaks the pair.
    seed::Add(main(), seed::Operator{.id = 71, .company = 1, .surname = "ROSSI", .name = "MARIO", .kind = "DIPENDENTE",
        .appUser = 601});
    seed::Add(main(), seed::TreatmentType{.id = 901, .name = "BIO"});
    seed::Add(main(), seed::Product{.id = 5, .code = "1", .name = "RAME BLU", .unit = "KG", .cost = 3.33,
        .more = {{"PERC_RICARICO", 10}, {"ALIVA", 22}, {"GIACENZA_INIZIALE", 10}, {"AVVERSITA", "PERONOSPORA"},
                 {"PRINCIPIO_ATTIVO", "RAME"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", 20}}});
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "KG", .cost = 1,
        .more = {{"GIACENZA_INIZIALE", 5}, {"COMPOSIZIONE_NPK", "46-0-0"}}});
    tp1 = planned(kKey, QDate(2026, 6, 4), 5, {}, 2.5, "0123456789RAME BLU");
    // The 12 here is the fertiliser UREA, not the place with the same number.
    tp2 = planned(kKey, QDate(2026, 6, 4), {}, 12, 50, "0123456789UREA");
  }
  void plot(int id, int podere, int crop, double m2) {
    seed::Add(main(), seed::Plot{.id = id, .code = "X", .name = "AP" + QString::number(id), .company = 1,
        .estate = podere, .place = 12, .cropType = crop, .area = m2});
  }
  int planned(const QString& key, const QDate& d, const QVariant& fito, const QVariant& ferti, double doseMax,
              const QString& nome, int account = 100) {
    treatmentrows::PlannedTreatment t;
    t.data = d;
    t.raggruppamento = key;
    t.tipoTrattamento = 901;
    t.tipoColtura = 3;
    // A null variant would turn into 0 through toInt, so the field is left unset instead.
    if (!fito.isNull()) t.fitofarmaco = fito.toInt();
    if (!ferti.isNull()) t.fertilizzante = ferti.toInt();
    t.um = "KG";
    t.doseHaMax = doseMax;
    t.azienda = "VIGNA";
    t.nome = nome;
    return seed::Add(main(), seed::PlannedTreatment{.account = account, .row = t});
  }
  int ev(int tipo, int utente, const QDateTime& t, const QVariant& tp, const QVariant& fito = {},
         const QVariant& qta = {}, bool annullato = false, int account = 100) {
    AppEvent e;
    e.account = account;
    e.tipo = tipo;
    e.utente = utente;
    e.quando = t;
    // Only types 900 and 901 carry the place, fixed at 12; for other types it is stored as null.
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
  // The column name is joined into the SQL text because a placeholder can stand only for a value;
  // the id is bound.
  QVariant col(int id, const QString& c) { return Scalar(main(), "SELECT " + c + " FROM EVENTO WHERE ID = ?", {id}); }

  int tp1 = 0, tp2 = 0;
};

}  // namespace apptest

// The adversity card on the list of one crop type's adversities.
#include <gtest/gtest.h>

#include <QComboBox>

#include "Avversita.h"
#include "RegistryEdit.h"
#include "TreatmentsFixture.h"

namespace {

using namespace treattest;

class AvversitaCard : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AddCrop(1, 100, "VITE");
    AddCrop(2, 100, "MELO");
    AddCrop(51, 200, "VITE ALTRUI");
    for (auto [acc, tc, nome] : {std::tuple{100, 1, "PERONOSPORA"}, std::tuple{100, 1, "OIDIO"},
                                 std::tuple{100, 2, "TICCHIOLATURA"}, std::tuple{200, 1, "ALTRUI"}})
      seed::Add(main(), seed::Adversity{.account = acc, .cropType = tc, .name = nome});
    plat::DbQuery& q = ana();
    q.ParamByName("TIPOCOLTURAID").setAsInteger(1);
    CustomOpenQuery(q);
  }
  plat::DbQuery& ana() { return data->Q("SQLAvversitaANA"); }
  QStringList listed(plat::DbQuery& q) {
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName("NOME").asString();
    return names;
  }
};

TEST_F(AvversitaCard, TheListsHoldOnlyTheAccountsAdversities) {
  EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
  plat::DbQuery& all = data->Q("SQLAvversita");
  CustomOpenQuery(all);
  EXPECT_EQ(listed(all), (QStringList{"OIDIO", "PERONOSPORA", "TICCHIOLATURA"}));
}

TEST_F(AvversitaCard, AlreadyInsertedFollowsTheChosenCrop) {
  ana().First();
  ana().Edit();
  TfrmAvversita f;
  f.show();
  EXPECT_EQ(f.cbTipoColtura->currentText(), "0001-VITE");
  EXPECT_EQ(listed(f.SQLGiaInserite), (QStringList{"OIDIO", "PERONOSPORA"}));
  reg::SelectItemById(f.cbTipoColtura, 2);
  f.cbTipoColturaSelect(f.cbTipoColtura->currentIndex());
  EXPECT_EQ(listed(f.SQLGiaInserite), QStringList{"TICCHIOLATURA"});
  EXPECT_EQ(ana().FieldByName("TIPO_COLTURA").asInteger(), 2);
  f.cbTipoColturaSelect(-1);
  EXPECT_FALSE(f.SQLGiaInserite.Active());
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
}

TEST_F(AvversitaCard, ConfirmWithoutANameListsItAndCancelLeavesTheListAsItWas) {
  ana().Append();
  TfrmAvversita f;
  f.show();
  EXPECT_EQ(ana().FieldByName("ACCOUNT").asInteger(), 100);
  reg::SelectItemById(f.cbTipoColtura, 1);
  f.cbTipoColturaSelect(f.cbTipoColtura->currentIndex());
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Avversità Coltura\r\n"));
  f.eAvversita->setText("BOTRITE");
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE  le modifiche?");
  EXPECT_FALSE(f.isVisible());
  ana().Refresh();
  EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
  EXPECT_EQ(Count("AVVERSITA"), 4);
}

// A card opened from the list and left alone, new or existing, closes on
// Annulla without the question and leaves the list as it was.
TEST_F(AvversitaCard, AnUntouchedCardClosesUnasked) {
  for (const bool nuovo : {false, true}) {
    SCOPED_TRACE(nuovo ? "new" : "existing");
    msgs.clear();
    ana().First();
    if (nuovo)
      ana().Append();
    else
      ana().Edit();
    TfrmAvversita f;
    f.show();
    f.btAnnulla->click();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ana().modified());
    ana().Refresh();
    EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
    EXPECT_EQ(Count("AVVERSITA"), 4);
  }
}

}  // namespace

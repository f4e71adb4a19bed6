// The print box on its own, with no window around it: its prints concern the
// person, the filter and the hours tab's choice it is given, and tell how
// they ended through its signal.
#include "AttendancePrintsFixture.h"

namespace {

using attprints::AttendancePrintsTest;
using attprints::kMay;
using attprints::PdfText;

TEST_F(AttendancePrintsTest, PrintBoxPrintsWhatItIsGiven) {
  Row(100, 1, QDate(2024, 5, 2), QTime(7, 45));                  // ROSSI for his employer
  Row(100, 2, QDate(2024, 5, 3), QTime(6, 0), 110, 100, 5, 7);  // BIANCHI for his
  // Outside May, so it can appear only when the hours tab's own dates are used.
  Row(100, 1, QDate(2024, 6, 4), QTime(5, 0));                   // ROSSI, past the box's month
  att::OperatorFilter filter;
  att::EntrateUscitePrintChoice hours;
  // The box gets functions and not values, so what a case writes into filter or hours later is
  // what the next print reads. Both variables are declared first and outlive the box.
  AttendancePrintBox box(true, {[&] { return filter; }, [&] { return hours; }});
  QStringList esiti;
  QObject::connect(&box, &AttendancePrintBox::esito, [&](const QString& t) { esiti << t; });
  box.findChild<QDateEdit*>("dtpDaDataOre")->setDate(kMay);
  box.findChild<QDateEdit*>("dtpADataOre")->setDate(QDate(2024, 5, 31));
  const QVariantMap rossi{{"ID", 1}, {"NOME", "Rossi N"}, {"NOME_AZ", "casa"}};
  const QVariantMap bianchi{{"ID", 2}, {"NOME", "Bianchi N"}, {"NOME_AZ", "vigna"}};

  // An empty shown list means that no PDF may be written at all; esito is the one text the signal
  // must carry.
  struct Case {
    const char* what;
    QVariantMap person;
    AttendancePrintBox::Tab tab;
    bool all;
    std::function<void()> choose;
    std::function<void()> print;
    QStringList shown, absent;
    const char* esito;
  };
  auto nothing = [] {};
  auto detail = [&] { box.StampaOre("DETTAGLIO"); };
  // The cases share filter and hours, and what choose writes stays for the cases after it, so
  // their order matters. On the hours tab the person given is ignored: with Bianchi given, June
  // still prints ROSSI.
  const Case cases[] = {
      {"the person given, the box's month", bianchi, AttendancePrintBox::Tab::Operatori, false, nothing, detail,
       {"BIANCHI", "03/05/2024"}, {"ROSSI"}, "..."},
      {"another person given", rossi, AttendancePrintBox::Tab::Operatori, false, nothing, detail,
       {"ROSSI", "02/05/2024"}, {"BIANCHI", "04/06/2024"}, "..."},
      {"the hours tab's choice", bianchi, AttendancePrintBox::Tab::EntrateUscite, false,
       [&] {
         hours.from = QDate(2024, 6, 1);
         hours.to = QDate(2024, 6, 30);
       },
       detail, {"ROSSI", "04/06/2024"}, {"BIANCHI", "02/05/2024"}, "..."},
      {"the hours tab's choice, with nothing in it", rossi, AttendancePrintBox::Tab::EntrateUscite, false,
       [&] {
         hours.from = QDate(2023, 1, 1);
         hours.to = QDate(2023, 1, 31);
       },
       detail, {}, {}, "Nessun record Trovato."},
      {"the registry of the list's filter", rossi, AttendancePrintBox::Tab::Operatori, true,
       [&] { filter.tipo = "TRATTORISTA"; }, [&] { box.AnagraficaOperatori1Click(); }, {"BIANCHI"},
       {"ROSSI", "NERI"}, "..."},
      {"the credentials of the person given", bianchi, AttendancePrintBox::Tab::Operatori, false, nothing,
       [&] { box.CredenzialiUTENTEAPP1Click(); }, {"bianchi.app"}, {"rossi.app"}, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.operatoreMostrato(c.person);
    box.setTab(c.tab);
    box.findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(c.all);
    c.choose();
    // Without this, a print that wrote nothing would be judged by the previous case's PDF.
    QFile::remove(pdf);
    esiti.clear();
    c.print();
    // Comparing whole lists also proves that the signal came exactly once per print.
    EXPECT_EQ(esiti, QStringList({c.esito}));
    const QString text = PdfText(pdf);
    for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    if (c.shown.isEmpty()) {
      EXPECT_FALSE(QFile::exists(pdf));
    }
  }
  // The labels name the person given; an empty row leaves them as they are.
  box.operatoreMostrato(bianchi);
  // An empty map stands for no current row and must not blank the labels.
  box.operatoreMostrato({});
  // The names were given as Bianchi N and vigna, so the labels also put them in capitals.
  EXPECT_EQ(box.findChild<QLabel*>("lbOP")->text(), "BIANCHI N");
  EXPECT_EQ(box.findChild<QLabel*>("lbAZ")->text(), "VIGNA");
}

}  // namespace

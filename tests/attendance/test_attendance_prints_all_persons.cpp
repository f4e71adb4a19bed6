// Every hours print, the timesheet and the window total all persons of a row
// alike.
#include "AttendancePrintsFixture.h"
#include "ContaToday.h"

namespace {

using attprints::AttendancePrintsTest;
using attprints::kMay;
using attprints::PdfText;

// The fields a template's totals add up.
QStringList SummedFields(const QJsonValue& v) {
  QStringList out;
  if (v.isArray())
    for (const QJsonValue& x : v.toArray()) out << SummedFields(x);
  if (!v.isObject()) return out;
  const QJsonObject o = v.toObject();
  if (o.value("type").toString() == "calc" && o.value("function").toString() == "sum")
    out << o.value("field").toString();
  for (auto it = o.begin(); it != o.end(); ++it) out << SummedFields(it.value());
  return out;
}

// One crew of three people on a day and one person on another, as the hours
// editor writes them: the day of one person and the totals of all of them.
class AllPersonsTest : public AttendancePrintsTest {
 protected:
  void SetUp() override {
    // The summary of work for other farms is the accounting window's tab.
    RegisterAccounting();
    AttendancePrintsTest::SetUp();
    FixContaToday(QDate(2024, 6, 10));
    Exec(main(), "UPDATE OPERATORI SET PREZZO_ORA = 30 WHERE ID = 1");
    Crew(QDate(2024, 5, 2), QTime(8, 0), 3, "24:00", "1.00:00:00");
    Crew(QDate(2024, 5, 3), QTime(4, 30), 1, "4:30", "04:30:00");
  }
  void TearDown() override {
    FixContaToday({});
    AttendancePrintsTest::TearDown();
  }
  // ROSSI (12,50 an hour, paid 9,00) for the farm VIGNA, employed by CASA.
  void Crew(const QDate& d, const QTime& hours, int persons, const char* all, const char* span) {
    const double h = QTime(0, 0).secsTo(hours) / 3600.0;
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORA_IN, AZIENDA_CHE_ESEGUE, AZIENDA, TIPOLAVO,"
         " ORE_GIORNO_TOT, OPERATORI, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, COSTO_ORA, RETRIBUZIONE_ORA,"
         " COSTO_GG, RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT, LUOGHI_IDS, NOME_LUOGHI, PODERI_IDS,"
         " NOTE) VALUES (?, 100, 1, ?, '07:00', 7, 5, 110, ?, ?, ?, ?, 12.5, 9, ?, ?, ?, ?, '12', 'CASCINA', '3',"
         " 'EUF|UUF')",
         {++nextRow_, d, hours, persons, all, span, 12.5 * h, 9 * h, 12.5 * h * persons, 9 * h * persons});
  }
};

// The hours window, the detail print, the timesheet and the summary of work
// for other farms give the crew's month the same totals: 28:30 hours, cost
// 356,25, pay 256,50; at 30,00 an hour the summary bills 855,00.
TEST_F(AllPersonsTest, TheWindowThePrintTheTimesheetAndTheSummaryAgree) {
  SetProgramFolder(dir.path());
  TfrmMainRisorseUmane w;
  w.show();
  w.findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(1);
  w.findChild<QDateEdit*>("dtpDaData")->setDate(kMay);
  w.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2024, 5, 31));
  auto* op = w.findChild<QComboBox*>("cbOperatore");
  op->setCurrentIndex(op->findData(1));
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "28:30");
  EXPECT_EQ(w.findChild<QLineEdit*>("eCostoTotMese")->text(), "356,25");
  EXPECT_EQ(w.findChild<QLineEdit*>("eRetriMese")->text(), "256,50");

  Box(w)->StampaOre("DETTAGLIO");
  const QString print = PdfText(pdf);
  EXPECT_TRUE(print.contains(QRegularExpression("Totale\\s+28:30\\s+356,25\\s+256,50"))) << print.toStdString();

  msgs.dialogAnswers = {plat::mbNo};
  for (QAction* a : Box(w)->pmExcel()->actions())
    if (a->text() == "- Senza Completamento Automatico") a->trigger();
  QFile f(dir.filePath("Tmp/mag 2024.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
  ASSERT_GT(lines.size(), 15);
  EXPECT_TRUE(lines[15].endsWith(";LAVOR;28:30;2")) << lines[15].toStdString();
  // A day's cell stays one person's hours.
  EXPECT_EQ(lines[15].split(';').mid(3, 31).at(1), "08:00");

  TfrmMainContabilita conta;
  conta.show();
  conta.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(conta.findChild<QWidget*>("tsCTerzi"));
  auto* ter = conta.findChild<ContaLavorazioni*>();
  ASSERT_NE(ter, nullptr);
  auto pick = [&](const char* combo, const QString& text) {
    auto* cb = ter->findChild<QComboBox*>(combo);
    cb->setCurrentIndex(cb->findText(text));
    ASSERT_GE(cb->currentIndex(), 0) << combo;
    emit cb->activated(cb->currentIndex());
  };
  pick("cbAnnoTER", "2024");
  pick("cbMeseTER", "05- MAGGIO");
  pick("cbAziendaCHETer", "CASA");
  pick("cbAziendaDOVETer", "VIGNA");
  ter->imgRefreshTERClick();
  ASSERT_EQ(ter->SQLConteggio.RecordCount(), 1);
  EXPECT_EQ(ter->SQLConteggio.FieldByName("QTA").asString(), "28:30");
  EXPECT_EQ(ter->findChild<QLineEdit*>("eImportoTER")->text(), "855,00");
}

// Every hours print's totals count all persons of a row; a row of the
// detail and daily prints stays one person's day.
TEST_F(AllPersonsTest, EveryHoursPrintTotalsAllPersons) {
  const struct {
    att::EmpPrint kind;
    const char *cost, *pay;
  } cases[] = {
      {att::EmpPrint::Dettaglio, "COSTO_GG_ALL_TOT", "RETRIBUZIONE_GG_ALL_TOT"},
      {att::EmpPrint::Esteso, "COSTO_GG_ALL_TOT", "RETRIBUZIONE_GG_ALL_TOT"},
      {att::EmpPrint::TotaliGiorno, "COSTO_GG_ALL_TOT", "RETRIBUZIONE_GG_ALL_TOT"},
      {att::EmpPrint::SinteticaChe, "COSTO_MESE", "RETRIBUZIONE_MESE"},
      {att::EmpPrint::SinteticaDove, "COSTO_MESE", "RETRIBUZIONE_MESE"},
      {att::EmpPrint::Podere, "COSTO_MESE", "RETRIBUZIONE_MESE"},
  };
  for (const auto& c : cases) {
    const att::PrintStatement st = att::EmployeesPrint(c.kind, May());
    SCOPED_TRACE(st.templ.toStdString());
    double cost = 0, pay = 0;
    int minutes = 0;
    for (const QVariantMap& r : Open(st)) {
      cost += r[c.cost].toDouble();
      pay += r[c.pay].toDouble();
      if (r.contains("MINUTI")) minutes += r["ORE"].toInt() * 60 + r["MINUTI"].toInt();
    }
    EXPECT_DOUBLE_EQ(cost, 356.25);
    EXPECT_DOUBLE_EQ(pay, 256.5);
    if (c.kind == att::EmpPrint::SinteticaChe || c.kind == att::EmpPrint::SinteticaDove) {
      EXPECT_EQ(minutes, 28 * 60 + 30);
    }
    // The template totals the column the statement gives.
    QFile t(QString("Reports/") + st.templ);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_TRUE(SummedFields(QJsonDocument::fromJson(t.readAll()).object()).contains(c.cost));
  }
  const QList<QVariantMap> day = Open(att::EmployeesPrint(att::EmpPrint::TotaliGiorno, May()));
  ASSERT_EQ(day.size(), 2);
  EXPECT_DOUBLE_EQ(day[0]["COSTO_GG"].toDouble(), 100);
}

}  // namespace

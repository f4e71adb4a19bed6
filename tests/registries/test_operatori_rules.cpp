// Operators' value rules: hour texts and keys, weekly totals, the re-costing
// start and day amounts, what is missing and the birth place's controls.
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <QVariant>

#include "OperatoriRules.h"

namespace {

TEST(OperatoriRules, HourTextsAreCheckedAndCompleted) {
  struct Case {
    const char* typed;
    const char* completed;
    bool valid;
  };
  const Case cases[] = {
      {"8", "08:00", true},    {"12", "12:00", true},   {"12:", "12:00", true},  {"12:3", "12:30", true},
      {"08:00", "08:00", true}, {"24:00", "24:00", true}, {"25:00", "25:00", false}, {"10:75", "10:75", false},
      {"10:60", "10:60", false}, {"10:59", "10:59", true}, {"", "", true},   {"24:30", "24:30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CompletaOra(c.typed), c.completed);
    EXPECT_EQ(OraValida(CompletaOra(c.typed)), c.valid);
    // The save refuses what is no hour, saying what was typed.
    const QString refusal = OraRifiuto(CompletaOra(c.typed));
    EXPECT_EQ(refusal.isEmpty(), c.valid);
    if (!c.valid) {
      EXPECT_TRUE(refusal.contains(QString::fromUtf8("«%1»").arg(c.completed))) << refusal.toStdString();
    }
  }
}

// Hours go to the TIME columns and come back as the edits show them; a whole
// day does not fit a TIME.
TEST(OperatoriRules, HoursStoredAndShownAgain) {
  struct Case {
    const char* typed;
    QVariant stored;
    const char* shown;
  };
  const Case cases[] = {
      {"", QVariant(), ""},
      {"8", QTime(8, 0), "08:00"},
      {"12:30", QTime(12, 30), "12:30"},
      {" 07:05 ", QTime(7, 5), "07:05"},
      {"24:00", QTime(23, 59), "23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(OraValore(c.typed), c.stored);
    EXPECT_EQ(OraTesto(OraValore(c.typed)), c.shown);
  }
  // A TIME read back as text keeps only hours and minutes.
  EXPECT_EQ(OraTesto(QString("06:45:00")), "06:45");
  EXPECT_EQ(OraTesto(QString("x")), "");
}

TEST(OperatoriRules, KeysTypedInAnHourEdit) {
  // Each key on the text the previous ones left.
  auto type = [](const QString& keys) {
    QString text;
    for (const QChar k : keys) {
      const OraTasto r = TastoOra(text, false, QString(k));
      text = r.passThrough ? text + r.key : r.text;
    }
    return text;
  };
  struct Case {
    const char* keys;
    const char* shown;
  };
  const Case cases[] = {
      {"8", "8"},       {"123", "12:3"},  {"1230", "12:30"}, {"8:", "08:"},  {"8.3", "08:3"},
      {":", ""},        {"12::", "12:"},  {"1a2", "12"},     {"25:00", "25:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(type(c.keys), c.shown);
  }
  // A sixth key checks the entry: valid moves on, invalid empties it.
  EXPECT_EQ(TastoOra("12:30", false, "1").action, OraTasto::Next);
  EXPECT_EQ(TastoOra("12:30", false, "1").text, "12:30");
  EXPECT_EQ(TastoOra("25:00", false, "1").text, "");
  EXPECT_EQ(TastoOra("12", false, "\r").action, OraTasto::Next);
  EXPECT_EQ(TastoOra("12", false, "\r", true).action, OraTasto::Previous);
  // A selected text is replaced as usual; Backspace always works.
  EXPECT_TRUE(TastoOra("12:30", true, "9").passThrough);
  EXPECT_TRUE(TastoOra("12:30", false, "\b").passThrough);
}

TEST(OperatoriRules, WeeklyTotalAndStandardHours) {
  const QStringList week = OrarioStandard({"", "", "", "", "", "04:00", ""}, "08:00");
  EXPECT_EQ(week, (QStringList{"08:00", "08:00", "08:00", "08:00", "08:00", "04:00", ""}));
  EXPECT_EQ(TotaleOre(week), "44:00");
  EXPECT_EQ(TotaleOre({"07:30", "07:45", "", "24:00"}), "39:15");
  EXPECT_EQ(TotaleOre({}), "0:00");
}

TEST(OperatoriRules, RecostingStartAndDayAmounts) {
  EXPECT_EQ(InizioRicalcolo(QDate(2026, 1, 15)), QDate(2025, 12, 1));
  EXPECT_EQ(InizioRicalcolo(QDate(2026, 4, 30)), QDate(2026, 3, 1));
  struct Case {
    const char* hours;
    double hourly, day;
  };
  const Case cases[] = {{"07:30", 12.5, 93.75}, {"100:00", 12.5, 1250.0}, {"00:01", 0.3, 0.01},
                        {"07:20", 10.0, 73.33}, {"", 12.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    EXPECT_DOUBLE_EQ(ImportoGiorno(c.hours, c.hourly), c.day);
  }
}

TEST(OperatoriRules, MissingValuesAndBirthPlace) {
  EXPECT_EQ(OperatoreMissing({}), "- Cognome\r\n- Nome\r\n- Azienda\r\n- Account\r\n- Tipo di Operatore\r\n"
                                  "- Costo Ora\r\n- Retribuzione Ora\r\n- Prezzo Ora\r\n");
  EXPECT_EQ(OperatoreMissing({"ROSSI", "MARIO", "1", "100", "TITOLARE", "0", "0", "0"}), "");
  EXPECT_EQ(VistaNascita(""), NascitaVista::Nessuna);
  EXPECT_EQ(VistaNascita("Italia"), NascitaVista::Italia);
  EXPECT_EQ(VistaNascita("Francia"), NascitaVista::Estero);
  EXPECT_EQ(Nazioni().first(), "Italia");
  EXPECT_TRUE(TipiOperatore().contains("COLLABORATORE FAM."));
}

}  // namespace

// What the program sets up before its first window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTranslator>

#include "AppSetup.h"
#include "Messages.h"

namespace {

QApplication& App() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

// The tests after these find the application as their program set it up:
// Qt's texts without catalogues, the locale it had, and no filter bounding
// every combo shown (the screen check's own cases size their combos by hand).
struct RemoveTranslators {
  const bool comboBound = App().findChild<QObject*>("plat_ComboBound", Qt::FindDirectChildrenOnly) != nullptr;
  const QLocale locale;
  ~RemoveTranslators() {
    for (QTranslator* t : App().findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    if (!comboBound) delete App().findChild<QObject*>("plat_ComboBound", Qt::FindDirectChildrenOnly);
    QLocale::setDefault(locale);
  }
};

}  // namespace

TEST(AppSetup, QtOwnTextsReadInItalian) {
  RemoveTranslators cleanup;
  ASSERT_EQ(LoadQtItalian(App()), QStringList{"qtbase"}) << "Qt's Italian catalogue (qt6-translations-l10n) missing";

  QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Sì");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Annulla");

  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  const QLabel* lookIn = files.findChild<QLabel*>("lookInLabel");
  ASSERT_NE(lookIn, nullptr);
  EXPECT_EQ(lookIn->text(), "Cerca in:");

  QPrintPreviewDialog preview;
  QStringList tips;
  for (const QAction* a : preview.findChildren<QAction*>()) tips << a->toolTip();
  EXPECT_TRUE(tips.contains("Pagina successiva")) << tips.join(", ").toStdString();
  EXPECT_FALSE(tips.contains("Next page"));
}

TEST(AppSetup, TheMessageLayerUsesQtDialogs) {
  RemoveTranslators cleanup;
  SetupUserInterface(App());
  plat::SetMessages(nullptr);
  EXPECT_NE(dynamic_cast<plat::QtMessages*>(&plat::Msg()), nullptr);
  EXPECT_FALSE(App().findChildren<QTranslator*>().isEmpty());
}

// The machines run with LANG=C: what the user reads must not follow it.
TEST(AppSetup, DatesAndNumbersReadInItalianWhateverTheSystemLocale) {
  RemoveTranslators cleanup;
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  SetupUserInterface(App());
  const QDate day(2027, 1, 2);
  EXPECT_EQ(QLocale().toString(day, QLocale::LongFormat), "sabato 2 gennaio 2027");
  EXPECT_EQ(QLocale().monthName(12), "dicembre");
  EXPECT_EQ(QLocale().toString(1304.5, 'f', 2), "1.304,50");

  QDateEdit edit(day);
  edit.setDisplayFormat("dddd d MMMM yyyy");
  EXPECT_EQ(edit.text(), "sabato 2 gennaio 2027");
  edit.setCalendarPopup(true);
  EXPECT_EQ(edit.calendarWidget()->locale().language(), QLocale::Italian);
  QLocale::setDefault(saved);
}

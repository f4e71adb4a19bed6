// The module windows still to be built open as the placeholder: their title,
// the title in large and "Chiudi".
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "ControlloVisivo.h"

// Builds each window of the table, shows it and checks its title, its large label and a size of at
// least 300 by 200, then clicks the close button and expects the window hidden.
TEST(MonitoringModuleWindows, OpenAsThePlaceholderWithTitleAndClose) {
  const struct {
    const char* title;
    // A factory, not an instance, so that the loop constructs the window and its unique_ptr frees
    // it on each pass.
    std::function<QDialog*()> make;
  } cases[] = {
      {"Controllo Visivo", [] { return new TfrmControlloVisivo; }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QDialog> w(c.make());
    w->show();
    EXPECT_EQ(w->windowTitle(), c.title);
    const QLabel* title = w->findChild<QLabel*>("lbTitolo");
    ASSERT_NE(title, nullptr) << c.title;
    EXPECT_EQ(title->text(), c.title);
    EXPECT_GE(w->width(), 300) << c.title;
    EXPECT_GE(w->height(), 200) << c.title;
    QPushButton* close = w->findChild<QPushButton*>("btChiudi");
    ASSERT_NE(close, nullptr) << c.title;
    EXPECT_EQ(close->text(), "Chiudi");
    close->click();
    EXPECT_FALSE(w->isVisible()) << c.title;
  }
}

#include <gtest/gtest.h>

#include <QCoreApplication>

// The main of test programs that must run without Qt Widgets or Gui.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

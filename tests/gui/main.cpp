// The window tests run in one QApplication on Qt's offscreen platform.

#include "gui/Programa.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Qt's own texts in Portuguese, as the program has them.
  CarregaTraducaoQt(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

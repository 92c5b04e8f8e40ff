// The window tests run in one QApplication on Qt's offscreen platform, whose screen is a
// 1366x768 notebook's so that the window opens at the size a clerk sees.

#include "gui/Programa.h"

#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  QTemporaryFile tela;
  const char* plataforma = std::getenv("QT_QPA_PLATFORM");
  if ((!plataforma || std::string_view(plataforma) == "offscreen") && tela.open()) {
    tela.write(R"({"screens": [{"name": "Notebook", "x": 0, "y": 0, "width": 1366,)"
               R"( "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    tela.flush();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + tela.fileName()).toLocal8Bit().constData(),
           1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Qt's own texts in Portuguese, as the program has them.
  CarregaTraducaoQt(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

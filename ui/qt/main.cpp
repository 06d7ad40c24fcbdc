// tavrinok: the window program.
#include "ui/qt/application.h"

int main(int argc, char** argv) {
  return tavrinok::ui::RunApplication(argc, argv);
}

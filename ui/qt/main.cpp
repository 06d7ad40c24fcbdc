// tavrinok: the window program.
#include "conversion/files/temp_cleanup.h"
#include "ui/qt/application.h"

int main(int argc, char** argv) {
  // Before Qt starts its threads, which inherit the blocked signals.
  tavrinok::TakeEndingSignals();
  return tavrinok::ui::RunApplication(argc, argv);
}

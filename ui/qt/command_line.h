// The window program's command line, shared with Qt.
#pragma once

#include <optional>
#include <string>

namespace tavrinok::ui {

// Qt reads its own options (-style, -reverse, ...) from the arguments before a
// "--" and takes them out; everything after a "--" is a file however it is
// named. The source table keeps the bytes the system gave, so a name that is
// not UTF-8 still opens.
class CommandLine {
 public:
  CommandLine(int argc, char** argv);

  // The argument count to give QApplication, which lowers it.
  int& QtCount() { return qtCount_; }

  // The first file named, made absolute against the current folder; none
  // when no file or an empty name was given.
  std::optional<std::string> SourceFile() const;

 private:
  char** argv_;
  int argc_;
  int qtCount_;
  int ownFrom_;
};

}  // namespace tavrinok::ui

// Shared by the fault tests: folders an unprivileged user can work in,
// snapshots that show nothing changed, and runs of the built converter.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinok::faults {

// A throw-away folder open to every user (mode 0777), so that the converter
// can run in it as an unprivileged user while the test runs as root.
class SharedFolder {
 public:
  SharedFolder();
  ~SharedFolder();
  SharedFolder(const SharedFolder&) = delete;
  SharedFolder& operator=(const SharedFolder&) = delete;

  const std::string& path() const { return root_; }
  std::string Path(std::string_view name) const;
  std::string Write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const;
  std::string MakeFolder(std::string_view name, mode_t mode = 0777) const;

 private:
  std::string root_;
};

std::string ReadFile(const std::string& path);

// Every entry under `folder`: a file's bytes, a link's target, a folder's
// mode. Equal snapshots mean nothing was created, removed or changed.
std::map<std::string, std::string> Snapshot(const std::string& folder);

// The names under `folder` (not below) that end like the program's
// temporary files.
std::vector<std::string> TempFilesIn(const std::string& folder);

// Complete point lines: `count` copies of a waypoint-and-track line.
std::string PointLines(int count, std::string_view marker = "PT");

enum class As { kCaller, kUnprivileged };

// The user As::kUnprivileged runs as.
constexpr uid_t kNobody = 65534;

// A second user besides the caller and nobody, made with useradd for as long
// as one of these lives (only root can); files of someone else's.
class SecondUser {
 public:
  SecondUser();
  ~SecondUser();
  SecondUser(const SecondUser&) = delete;
  SecondUser& operator=(const SecondUser&) = delete;
  bool made() const { return !name_.empty(); }
  static uid_t Id() { return id_; }
  static gid_t GroupId() { return groupId_; }

 private:
  std::string name_;
  static uid_t id_;
  static gid_t groupId_;
};

// Root can only see a permission fault as someone else: setpriv runs the
// converter as nobody. False when that is impossible here, or when nobody
// cannot reach the built converter or the temporary folder.
bool CanRunUnprivileged();

struct ConverterResult {
  int exitStatus = -1;  // -1 when a signal ended the program
  int signal = 0;
  std::string out;
  std::string err;
};

// A started program, its standard output and error going to files; its
// standard input /dev/null, or a terminal of its own that the test types into.
class Child {
 public:
  enum class Input { kNothing, kTerminal };
  explicit Child(const std::vector<std::string>& command, Input input = Input::kNothing);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ConverterResult Wait();
  // SIGSTOP and SIGCONT; Pause is false when the child had already ended.
  bool Pause();
  void Resume();
  void Signal(int signal);
  // Into its terminal, as keys typed.
  void Type(const std::string& text);
  // What it has written to its standard error so far.
  std::string ErrorSoFar() const;

 private:
  std::string logs_;
  int terminal_ = -1;
  pid_t pid_ = -1;
  int exited_ = 0;  // the wait status when Pause found the child ended
};

// tavrinok-convert with the decimal separator fixed to a point.
std::vector<std::string> ConverterCommand(const std::vector<std::string>& arguments,
                                          As as = As::kCaller);
ConverterResult RunConverter(const std::vector<std::string>& arguments, As as = As::kCaller);

// Runs `body` in a forked child, as nobody when asked and root; its return
// value (0 to 255) becomes the result.
int InChild(As as, const std::function<int()>& body);

// The converter's texts as it prints them.
// The warning for `path`, with the reason in words.
std::string CannotOpen(const std::string& path, const std::string& reason);
extern const char* const kReady;

}  // namespace tavrinok::faults

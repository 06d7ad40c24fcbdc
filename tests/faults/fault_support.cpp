/*
 * Gives the fault tests their fixtures: temporary folders that remove themselves, byte-exact file
 * reads, folder snapshots and generated point tables. Child forks a command with stdout and stderr
 * captured to files in a private folder, and with /dev/null or a fresh pseudo-terminal as its
 * input. ConverterCommand builds the converter's command line, wrapped in setpriv as uid and gid
 * 65534 when running as root. RunConverter and InChild run a command or a function in a child and
 * wait for it.
 */
#include "fault_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavrinok::faults {
namespace {

namespace fs = std::filesystem;

std::string MakeTempFolder(mode_t mode) {
  // mkdtemp rewrites the XXXXXX in place, so pattern becomes the new folder's path; the chmod
  // afterwards widens the 0700 that mkdtemp creates with.
  std::string pattern = (fs::temp_directory_path() / "tavrinok-fault-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  chmod(pattern.c_str(), mode);
  return pattern;
}

// Read-only folders inside must become writable again before removal.
void RemoveTree(const std::string& root) {
  // Errors go into ignored so an entry that vanishes or cannot be read does not throw; links to
  // folders are skipped because chmod would follow them out of the tree.
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
  fs::remove_all(root, ignored);
}

bool IsRoot() {
  return geteuid() == 0;
}

void DropPrivileges() {
  // Groups and gid are dropped before the uid, since once the uid is no longer root the other two
  // calls would be refused; 126 keeps this failure apart from the 127 of a failed exec.
  if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0)
    _exit(126);
}

}  // namespace

const char* const kReady = "Данные для загрузки в OziExplorer готовы!\n";

std::string CannotOpen(const std::string& path, const std::string& reason) {
  return "Файл " + path + " открыть не удалось! (" + reason + ")\n";
}

uid_t SecondUser::id_ = 0;
gid_t SecondUser::groupId_ = 0;

// When not root, or when useradd or getpwnam fails, name_ stays empty; the pid in the name keeps
// parallel test processes apart, and id_ and groupId_ are static, so they are shared by every
// instance.
SecondUser::SecondUser() {
  if (!IsRoot()) return;
  const std::string name = "tavrinok-" + std::to_string(getpid());
  if (Child({"useradd", "--system", "--no-create-home", "--user-group", "--shell",
             "/usr/sbin/nologin", name})
          .Wait()
          .exitStatus != 0)
    return;
  const passwd* user = getpwnam(name.c_str());
  if (user == nullptr) return;
  name_ = name;
  id_ = user->pw_uid;
  groupId_ = user->pw_gid;
}

SecondUser::~SecondUser() {
  if (made()) Child({"userdel", name_}).Wait();
}

SharedFolder::SharedFolder() : root_(MakeTempFolder(0777)) {}
SharedFolder::~SharedFolder() {
  RemoveTree(root_);
}

std::string SharedFolder::Path(std::string_view name) const {
  return root_ + "/" + std::string(name);
}

std::string SharedFolder::Write(std::string_view name, std::string_view bytes, mode_t mode) const {
  const std::string path = Path(name);
  // The ofstream is a temporary, so the file is closed and flushed before chmod sets the exact
  // mode regardless of the umask.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  chmod(path.c_str(), mode);
  return path;
}

std::string SharedFolder::MakeFolder(std::string_view name, mode_t mode) const {
  const std::string path = Path(name);
  fs::create_directory(path);
  chmod(path.c_str(), mode);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[64 * 1024];
  // The last partial block fails read yet leaves gcount above zero, so it is still appended; a
  // missing file yields an empty string.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Each value is the contents followed by the permission bits in decimal, so a 0644 file ends in "
// mode 420"; lstat describes a link itself, and links record only their target.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Not fs::relative, which follows links where the system may refuse to
    // (another user's link in a sticky folder).
    const std::string name = entry.path().lexically_relative(folder).string();
    struct stat info;
    lstat(entry.path().c_str(), &info);
    const std::string mode = " mode " + std::to_string(info.st_mode & 07777);
    if (entry.is_symlink())
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[name] = "folder" + mode;
    else if (!entry.is_regular_file())
      entries[name] = "special" + mode;  // reading a FIFO would wait for a writer
    else
      entries[name] = ReadFile(entry.path()) + mode;
  }
  return entries;
}

std::vector<std::string> TempFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Only the folder's top level is searched, and the names are sorted so comparisons do not depend
  // on directory order.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(".tavrinok-tmp"))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string PointLines(int count, std::string_view marker) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "WPT" + std::to_string(i % 10000) + "\t53\t12.123\t50\t25.123\t100\tLake\t" +
             std::string(marker) + "\r\n";
  return lines;
}

bool CanRunUnprivileged() {
  // Without root nothing is dropped, so unprivileged runs are the same as ordinary ones.
  if (!IsRoot()) return true;
  // Also fails when nobody cannot reach the built converter or the folder
  // the tests work in.
  const std::string temp = fs::temp_directory_path().string();
  return Child(ConverterCommand({"--version"}, As::kUnprivileged)).Wait().exitStatus == 0 &&
         Child({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x", temp})
                 .Wait()
                 .exitStatus == 0;
}

Child::Child(const std::vector<std::string>& command, Input input) : logs_(MakeTempFolder(0700)) {
  std::string terminal = "/dev/null";
  if (input == Input::kTerminal) {
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    terminal = ptsname(terminal_);
  }
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string out = logs_ + "/out";
  const std::string err = logs_ + "/err";
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // In the child, setsid leaves it without a controlling terminal, so opening the pty slave
  // without O_NOCTTY makes that terminal its own.
  if (pid_ == 0) {
    if (input == Input::kTerminal) setsid();  // the terminal becomes its own
    dup2(open(terminal.c_str(), O_RDWR), STDIN_FILENO);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
}

Child::~Child() {
  // Waiting here reaps the child before its log folder is removed.
  if (pid_ > 0) Wait();
  if (terminal_ >= 0) close(terminal_);
  RemoveTree(logs_);
}

void Child::Type(const std::string& text) {
  if (write(terminal_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("the terminal took no keys");
}

std::string Child::ErrorSoFar() const {
  return ReadFile(logs_ + "/err");
}

bool Child::Pause() {
  kill(pid_, SIGSTOP);
  int status = 0;
  // If the child had already exited, its status is kept in exited_ and pid_ is cleared, so a later
  // Wait returns that status instead of waiting on a reaped pid.
  while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
  if (WIFSTOPPED(status)) return true;
  pid_ = -1;
  exited_ = status;
  return false;
}

void Child::Resume() {
  kill(pid_, SIGCONT);
}

void Child::Signal(int signal) {
  kill(pid_, signal);
}

ConverterResult Child::Wait() {
  ConverterResult result;
  int status = exited_;
  while (pid_ > 0 && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child killed by a signal reports exitStatus -1 and the signal number; a normal exit reports
  // signal 0.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadFile(logs_ + "/out");
  result.err = ReadFile(logs_ + "/err");
  return result;
}

std::vector<std::string> ConverterCommand(const std::vector<std::string>& arguments, As as) {
  std::vector<std::string> command;
  if (as == As::kUnprivileged && IsRoot())
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // The decimal separator is fixed to a dot ahead of the test's own arguments.
  command.insert(command.end(), {CONVERTER_PATH, "--decimal-separator", "."});
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

ConverterResult RunConverter(const std::vector<std::string>& arguments, As as) {
  return Child(ConverterCommand(arguments, as)).Wait();
}

int InChild(As as, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (as == As::kUnprivileged && IsRoot()) DropPrivileges();
    // The body's return value becomes the exit status, cut to its low eight bits by _exit.
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavrinok::faults

// Outputs and sources the converter cannot use: each run ends with the
// warning for the path concerned, with the reason in words, and leaves
// every file as it was: no output replaced, no temporary file left.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

struct Paths {
  std::string source;
  std::string waypoints;
  std::string tracks;
  std::string warned;  // the path the warning must name
};

struct AccessCase {
  const char* name;
  As as;
  const char* reason;
  std::function<Paths(const SharedFolder&)> prepare;
};

constexpr const char* kBadName = "неверное имя или нет такой папки";
constexpr const char* kNotAFile = "это не обычный файл";
constexpr const char* kDenied = "нет прав доступа";
constexpr const char* kSame = "это исходный файл или другой файл результата";
constexpr const char* kLocked = "файл занят, закройте его в другой программе";
constexpr const char* kOtherNames =
    "у файла есть другие имена (жёсткие ссылки), замена разделила бы их";
constexpr const char* kMetadata = "не удаётся сохранить владельца, права или атрибуты файла";

const std::string kTable = PointLines(3, "PT");

std::string Source(const SharedFolder& folder) {
  return folder.Write("points.txt", kTable);
}

// A file of the user's own (nobody's), in a folder of the user's: what
// another user's link in a sticky folder points to.
std::string UsersNotes(const SharedFolder& f) {
  const std::string own = f.MakeFolder("own", 0755);
  const std::string notes = f.Write("own/notes.txt", "notes\r\n", 0644);
  chown(own.c_str(), kNobody, kNobody);
  chown(notes.c_str(), kNobody, kNobody);
  return notes;
}

// Another program holding a file locked, as flock(1) does.
std::unique_ptr<Child> lockHolder;

void HoldLock(const std::string& path) {
  lockHolder = std::make_unique<Child>(std::vector<std::string>{"flock", path, "sleep", "60"});
  for (int i = 0; i < 500 && Child({"flock", "-n", path, "true"}).Wait().exitStatus == 0; ++i)
    usleep(10'000);
}

void AppendOnly(const std::string& folder, bool on) {
  Child({"chattr", on ? "+a" : "-a", folder}).Wait();
}

// A folder bound read-only onto itself, as a write-protected card mounts;
// unmounted before the test's folder goes.
std::string readOnlyMount;

void MountReadOnly(const std::string& folder) {
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
  readOnlyMount = folder;
  mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
}

struct ReadOnlyMountUndone {
  ~ReadOnlyMountUndone() {
    if (!readOnlyMount.empty()) umount2(readOnlyMount.c_str(), MNT_DETACH);
    readOnlyMount.clear();
  }
};

bool IsReadOnly(const std::string& folder) {
  struct statvfs info;
  return statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

// The system's refusal to follow another user's link in a sticky folder
// open to all, as Debian has it by default, for as long as one lives.
class ProtectedLinks {
 public:
  ProtectedLinks() : was_(ReadFile(kSetting)) { on_ = was_.starts_with("1") || Set("1"); }
  ~ProtectedLinks() {
    if (!was_.empty() && !was_.starts_with("1")) Set(was_);
  }
  ProtectedLinks(const ProtectedLinks&) = delete;
  ProtectedLinks& operator=(const ProtectedLinks&) = delete;
  bool on() const { return on_; }

 private:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
  static bool Set(const std::string& value) {
    std::ofstream setting(kSetting);
    setting << value << std::flush;
    return setting.good() && ReadFile(kSetting).starts_with(value.substr(0, 1));
  }
  std::string was_;
  bool on_ = false;
};

bool IsAppendOnly(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  const bool got = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return got && (flags & FS_APPEND_FL) != 0;
}

const AccessCase kCases[] = {
    {"OutputFolderMissing", As::kCaller, kBadName,
     [](const SharedFolder& f) {
       const std::string wpt = f.Path("missing/points.wpt");
       return Paths{Source(f), wpt, f.Path("points.plt"), wpt};
     }},
    {"OutputIsAFolder", As::kCaller, kNotAFile,
     [](const SharedFolder& f) {
       const std::string plt = f.MakeFolder("points.plt");
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
    {"ReadOnlyFolder", As::kUnprivileged, kDenied,
     [](const SharedFolder& f) {
       const std::string folder = f.MakeFolder("locked", 0555);
       return Paths{Source(f), folder + "/points.wpt", folder + "/points.plt",
                    folder + "/points.wpt"};
     }},
    {"OutputWithoutPermission", As::kUnprivileged, kDenied,
     [](const SharedFolder& f) {
       const std::string plt = f.Write("points.plt", "older track\r\n", 0);
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
    {"SourceWithoutPermission", As::kUnprivileged, kDenied,
     [](const SharedFolder& f) {
       const std::string source = f.Write("points.txt", kTable, 0);
       return Paths{source, f.Path("points.wpt"), f.Path("points.plt"), source};
     }},
    {"OutputIsASymbolicLinkToTheSource", As::kCaller, kSame,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       const std::string link = f.Path("points.wpt");
       symlink("points.txt", link.c_str());
       return Paths{source, link, f.Path("points.plt"), link};
     }},
    {"OutputIsAHardLinkToTheSource", As::kCaller, kSame,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       const std::string hardLink = f.Path("points.plt");
       link(source.c_str(), hardLink.c_str());
       return Paths{source, f.Path("points.wpt"), hardLink, hardLink};
     }},
    {"OutputIsTheSourceSpelledDifferently", As::kCaller, kSame,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       f.MakeFolder("sub");
       const std::string other = f.Path("sub/../points.txt");
       return Paths{source, other, f.Path("points.plt"), other};
     }},
    {"BothOutputsNameOneExistingFile", As::kCaller, kSame,
     [](const SharedFolder& f) {
       const std::string wpt = f.Write("points.wpt", "older waypoints\r\n");
       symlink("points.wpt", f.Path("alias.plt").c_str());
       return Paths{Source(f), wpt, f.Path("alias.plt"), f.Path("alias.plt")};
     }},
    {"BothOutputsNameOneNewFile", As::kCaller, kSame,
     [](const SharedFolder& f) {
       const std::string other = f.Path("./points.out");
       return Paths{Source(f), f.Path("points.out"), other, other};
     }},
    // Another user's file in a sticky folder open to all: the track file
    // could be written beside it but never put in its place, so neither
    // output is replaced.
    {"AnotherUsersFileInAStickyFolder", As::kUnprivileged, kDenied,
     [](const SharedFolder& f) {
       const std::string shared = f.MakeFolder("shared", 01777);
       const std::string plt = f.Write("shared/points.plt", "older track\r\n", 0666);
       chown(plt.c_str(), SecondUser::Id(), SecondUser::GroupId());
       const std::string own = f.MakeFolder("own", 0755);
       const std::string wpt = f.Write("own/points.wpt", "older waypoints\r\n", 0644);
       chown(own.c_str(), kNobody, kNobody);
       chown(wpt.c_str(), kNobody, kNobody);
       return Paths{Source(f), wpt, plt, plt};
     }},
    // Another user's link there, to a file of the user's own: the system
    // refuses to follow it (fs.protected_symlinks), and so must the run.
    {"AnotherUsersLinkInAStickyFolder", As::kUnprivileged, kDenied,
     [](const SharedFolder& f) {
       const std::string link = f.MakeFolder("shared", 01777) + "/points.wpt";
       symlink(UsersNotes(f).c_str(), link.c_str());
       lchown(link.c_str(), SecondUser::Id(), SecondUser::GroupId());
       return Paths{Source(f), link, f.Path("own/points.plt"), link};
     }},
    // A folder whose entries cannot be renamed or removed (chattr +a).
    {"AppendOnlyFolder", As::kCaller, kDenied,
     [](const SharedFolder& f) {
       const std::string locked = f.MakeFolder("locked");
       const std::string plt = f.Write("locked/points.plt", "older track\r\n");
       AppendOnly(locked, true);
       return Paths{Source(f), f.Write("points.wpt", "older waypoints\r\n"), plt, plt};
     }},
    {"OutputWithASecondHardLink", As::kCaller, kOtherNames,
     [](const SharedFolder& f) {
       const std::string wpt = f.Write("points.wpt", "older waypoints\r\n");
       link(wpt.c_str(), f.Path("backup.wpt").c_str());
       return Paths{Source(f), wpt, f.Path("points.plt"), wpt};
     }},
    // Writable by all, in a group nobody is not in: the replacement would
    // get nobody's group.
    {"OutputInAGroupTheUserIsNotIn", As::kUnprivileged, kMetadata,
     [](const SharedFolder& f) {
       const std::string wpt = f.Write("points.wpt", "older waypoints\r\n", 0666);
       chown(wpt.c_str(), kNobody, SecondUser::GroupId());
       chmod(wpt.c_str(), 0666);
       return Paths{Source(f), wpt, f.Path("points.plt"), wpt};
     }},
    {"OutputLockedByAnotherProgram", As::kCaller, kLocked,
     [](const SharedFolder& f) {
       const std::string plt = f.Write("points.plt", "older track\r\n");
       HoldLock(plt);
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
    // The waypoint file could be replaced, the track file not: neither is.
    {"ReadOnlyFileSystem", As::kCaller, "файловая система только для чтения",
     [](const SharedFolder& f) {
       const std::string card = f.MakeFolder("card");
       const std::string plt = f.Write("card/points.plt", "older track\r\n");
       MountReadOnly(card);
       return Paths{Source(f), f.Write("points.wpt", "older waypoints\r\n"), plt, plt};
     }},
    {"OutputNameTooLong", As::kCaller, "слишком длинное имя",
     [](const SharedFolder& f) {
       const std::string plt = f.Path(std::string(252, 'p') + ".plt");
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
};

class FileAccessTest : public testing::TestWithParam<AccessCase> {
 protected:
  static void SetUpTestSuite() { secondUser = new SecondUser; }
  static void TearDownTestSuite() { delete secondUser; }
  void TearDown() override {
    if (lockHolder) lockHolder->Signal(SIGKILL);
    lockHolder.reset();
  }

  static SecondUser* secondUser;
};
SecondUser* FileAccessTest::secondUser = nullptr;

TEST_P(FileAccessTest, WarnsAboutThePathAndChangesNothing) {
  if (GetParam().as == As::kUnprivileged && !CanRunUnprivileged())
    GTEST_SKIP() << "cannot run the converter as an unprivileged user (setpriv as root)";
  const std::string name = GetParam().name;
  if ((name.find("Sticky") != std::string::npos || name.find("Group") != std::string::npos) &&
      !secondUser->made())
    GTEST_SKIP() << "no second user (useradd as root)";
  std::optional<ProtectedLinks> protectedLinks;
  if (name == "AnotherUsersLinkInAStickyFolder" && !protectedLinks.emplace().on())
    GTEST_SKIP() << "links in sticky folders are followed here (fs.protected_symlinks, root)";
  const SharedFolder folder;
  const ReadOnlyMountUndone unmount;
  const Paths paths = GetParam().prepare(folder);
  if (name == "AppendOnlyFolder" && !IsAppendOnly(folder.Path("locked")))
    GTEST_SKIP() << "no chattr +a here (root on a file system that has it)";
  if (name == "ReadOnlyFileSystem" && !IsReadOnly(folder.Path("card")))
    GTEST_SKIP() << "no read-only bind mount here (root with the right to mount)";
  const auto before = Snapshot(folder.path());

  const ConverterResult run =
      RunConverter({"--yes", paths.source, paths.waypoints, paths.tracks}, GetParam().as);

  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, CannotOpen(paths.warned, GetParam().reason));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Snapshot(folder.path()), before);
  if (name == "AppendOnlyFolder") {
    // Nothing is left that would stand in a later run's way.
    AppendOnly(folder.Path("locked"), false);
    const ConverterResult later =
        RunConverter({"--yes", paths.source, paths.waypoints, paths.tracks});
    EXPECT_EQ(later.exitStatus, 0) << later.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FileAccessTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another user keeps putting a link to the user's own file into a sticky
// folder open to all, and taking it away again, while the user converts into
// that folder: the system's rule for such links holds at every moment, so
// the user's file is never written, whatever each run finds.
TEST(FlippedLinkTest, AnotherUsersLinkIsNeverFollowed) {
  if (geteuid() != 0 || !CanRunUnprivileged()) GTEST_SKIP() << "needs root, to act as two users";
  const SecondUser other;
  if (!other.made()) GTEST_SKIP() << "no second user (useradd as root)";
  const ProtectedLinks protectedLinks;
  if (!protectedLinks.on()) GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  const SharedFolder f;
  const std::string source = Source(f);
  const std::string notes = UsersNotes(f);
  const std::string link = f.MakeFolder("shared", 01777) + "/points.wpt";
  const pid_t flipper = fork();
  ASSERT_GE(flipper, 0);
  if (flipper == 0) {
    if (setgroups(0, nullptr) != 0 ||
        setresgid(SecondUser::GroupId(), SecondUser::GroupId(), SecondUser::GroupId()) != 0 ||
        setresuid(SecondUser::Id(), SecondUser::Id(), SecondUser::Id()) != 0)
      _exit(1);
    for (;;) {
      symlink(notes.c_str(), link.c_str());
      unlink(link.c_str());
    }
  }
  for (int run = 0; run < 30; ++run) {
    RunConverter({"--yes", source, link, f.Path("own/points.plt")}, As::kUnprivileged);
    // A file a run made there in a free moment would stop the flipping.
    struct stat made;
    if (lstat(link.c_str(), &made) == 0 && S_ISREG(made.st_mode)) unlink(link.c_str());
  }
  kill(flipper, SIGKILL);
  waitpid(flipper, nullptr, 0);
  EXPECT_EQ(ReadFile(notes), "notes\r\n");
}

}  // namespace
}  // namespace tavrinok::faults

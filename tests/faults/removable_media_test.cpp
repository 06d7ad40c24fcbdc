// The file systems of SD cards and USB sticks, as Linux reaches them through
// FUSE (exFAT, NTFS, FAT; small images, loop-mounted where the driver wants a
// block device): outputs written fresh, replaced, refused, on a full disk,
// under folded names and under the longest names. Each image is unmounted
// after the run and mounted again, so what is judged is what reached it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

struct Medium {
  const char* name;
  const char* make;   // sh script; $1 is the image
  const char* mount;  // $1 the image, $2 the folder
};

const Medium kMedia[] = {
    {"exFAT", "mkfs.exfat \"$1\" >/dev/null",
     "mount.exfat-fuse \"$(losetup -f --show \"$1\")\" \"$2\" >/dev/null"},
    {"NTFS", "mkfs.ntfs -F -Q -q \"$1\"", "ntfs-3g \"$1\" \"$2\""},
    {"FAT", "mkfs.fat \"$1\" >/dev/null", "fusefat -o rw+ \"$1\" \"$2\" >/dev/null"},
};

constexpr const char* kUnmount = R"(
umount "$2" || exit 1
# The driver may still be writing the image out as it ends.
for i in $(seq 100); do fuser -s "$1" 2>/dev/null || break; sleep 0.05; done
losetup -j "$1" | cut -d: -f1 | xargs -r losetup -d
)";

// An image mounted at a folder of its own, for one test.
class Mounted {
 public:
  explicit Mounted(const Medium& medium) : medium_(medium) {
    if (Shell(std::string("truncate -s 8M \"$1\" && ") + medium.make) == 0) mounted_ = Mount();
  }
  ~Mounted() {
    if (mounted_) Unmount();
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  bool mounted() const { return mounted_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool Remount() { return Unmount() && (mounted_ = Mount()); }
  // Two spellings of a name are one file here.
  bool FoldsNames(const std::string& small, const std::string& capital) const {
    std::ofstream(Path(small)) << "";
    const bool folds = std::filesystem::exists(Path(capital));
    std::filesystem::remove(Path(small));
    return folds;
  }
  // What the medium holds: each file's bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
  }

 private:
  int Shell(const std::string& script) const {
    return Child({"sh", "-c", script, "sh", image_, dir_}).Wait().exitStatus;
  }
  bool Mount() { return Shell(medium_.mount) == 0; }
  bool Unmount() {
    mounted_ = false;
    return Shell(kUnmount) == 0;
  }

  const Medium& medium_;
  SharedFolder folder_;
  const std::string image_ = folder_.Path("image");
  const std::string dir_ = folder_.MakeFolder("mount");
  bool mounted_ = false;
};

const std::string kTable = PointLines(3, "PT");
const std::string kOlderWaypoints = "older waypoints\r\n";
const std::string kOlderTracks = "older tracks\r\n";
const std::string kLongName(251, 'n');

// What a file on the medium must hold afterwards.
enum class Holds {
  kTable,
  kNewWaypoints,
  kNewTracks,
  kNewGpxWithBoth,
  kOlderWaypoints,
  kOlderTracks,
  kAnything
};

// A name in small letters and in capitals.
struct Spellings {
  const char* small;
  const char* capital;
};
constexpr Spellings kLatinLetters{"fold.txt", "FOLD.TXT"};
constexpr Spellings kUkrainianLetters{"київ.txt", "КИЇВ.TXT"};

struct MediaCase {
  const char* name;
  const Spellings* onlyWhereFolded;  // null where it holds on every medium
  // Puts files on the medium; gives the converter's arguments.
  std::function<std::vector<std::string>(Mounted&)> prepare;
  int exitStatus;
  std::map<std::string, Holds> after;
};

std::string Put(Mounted& medium, const std::string& name, const std::string& bytes) {
  std::ofstream(medium.Path(name), std::ios::binary) << bytes;
  return medium.Path(name);
}

std::vector<std::string> OverOlderFiles(Mounted& m, const std::string& answer,
                                        const std::string& table = kTable) {
  return {answer, Put(m, "points.txt", table), Put(m, "p.wpt", kOlderWaypoints),
          Put(m, "p.plt", kOlderTracks)};
}

// Leaves about `room` bytes free, with bytes written (a file merely made
// longer would be sparse on NTFS, and FAT drivers refuse it).
void Fill(Mounted& m, unsigned long long room) {
  struct statvfs free;
  statvfs(m.Path("").c_str(), &free);
  const unsigned long long available = free.f_bavail * free.f_frsize;
  const std::string block(64 * 1024, 'f');
  std::ofstream filler(m.Path("filler"), std::ios::binary);
  for (unsigned long long put = 0; put + room < available; put += block.size()) filler << block;
}

const MediaCase kCases[] = {
    {"Fresh",
     nullptr,
     [](Mounted& m) {
       return std::vector<std::string>{Put(m, "points.txt", kTable), m.Path("p.wpt"),
                                       m.Path("p.plt")};
     },
     0,
     {{"points.txt", Holds::kTable},
      {"p.wpt", Holds::kNewWaypoints},
      {"p.plt", Holds::kNewTracks}}},
    {"Replaced",
     nullptr,
     [](Mounted& m) { return OverOlderFiles(m, "--yes"); },
     0,
     {{"points.txt", Holds::kTable},
      {"p.wpt", Holds::kNewWaypoints},
      {"p.plt", Holds::kNewTracks}}},
    {"Refused",
     nullptr,
     [](Mounted& m) { return OverOlderFiles(m, "--no"); },
     2,
     {{"points.txt", Holds::kTable},
      {"p.wpt", Holds::kOlderWaypoints},
      {"p.plt", Holds::kOlderTracks}}},
    {"Full",
     nullptr,
     [](Mounted& m) {
       auto arguments = OverOlderFiles(m, "--yes", PointLines(5000, "PT"));
       Fill(m, 128 * 1024);
       return arguments;
     },
     3,
     {{"points.txt", Holds::kAnything},
      {"p.wpt", Holds::kOlderWaypoints},
      {"p.plt", Holds::kOlderTracks},
      {"filler", Holds::kAnything}}},
    {"OutputNamedLikeTheSourceInCapitals",
     &kLatinLetters,
     [](Mounted& m) {
       return std::vector<std::string>{"--yes", Put(m, "points.txt", kTable), m.Path("POINTS.TXT"),
                                       m.Path("p.plt")};
     },
     3,
     {{"points.txt", Holds::kTable}}},
    // Letters beyond Russian fold on these media too.
    {"OutputNamedLikeTheSourceInUkrainianCapitals",
     &kUkrainianLetters,
     [](Mounted& m) {
       return std::vector<std::string>{"--yes", Put(m, "Київ.txt", kTable), m.Path("КИЇВ.TXT"),
                                       m.Path("p.plt")};
     },
     3,
     {{"Київ.txt", Holds::kTable}}},
    {"OutputsNamedAlikeButForCase",
     &kLatinLetters,
     [](Mounted& m) {
       return std::vector<std::string>{"--yes", Put(m, "points.txt", kTable), m.Path("x.wpt"),
                                       m.Path("X.WPT")};
     },
     3,
     {{"points.txt", Holds::kTable}}},
    // One .gpx for both kinds, however it is spelt, whether it is there or not.
    {"OneGpxNamedAlikeButForCase",
     &kLatinLetters,
     [](Mounted& m) {
       return std::vector<std::string>{"--yes", Put(m, "points.txt", kTable), m.Path("x.gpx"),
                                       m.Path("X.GPX")};
     },
     0,
     {{"points.txt", Holds::kTable}, {"x.gpx", Holds::kNewGpxWithBoth}}},
    {"NamesOf255Bytes",
     nullptr,
     [](Mounted& m) {
       return std::vector<std::string>{"--yes", Put(m, "points.txt", kTable),
                                       m.Path(kLongName + ".wpt"),
                                       Put(m, kLongName + ".plt", kOlderTracks)};
     },
     0,
     {{"points.txt", Holds::kTable},
      {kLongName + ".wpt", Holds::kNewWaypoints},
      {kLongName + ".plt", Holds::kNewTracks}}},
};

bool HoldsWhat(Holds what, const std::string& bytes) {
  switch (what) {
    case Holds::kTable:
      return bytes == kTable;
    case Holds::kNewWaypoints:
      return bytes.starts_with("OziExplorer Waypoint File") && bytes.ends_with(",,,\r\n");
    case Holds::kNewTracks:
      return bytes.starts_with("OziExplorer Track Point File") && bytes.ends_with(",,,\r\n");
    case Holds::kNewGpxWithBoth:
      return bytes.find("<wpt ") != std::string::npos &&
             bytes.find("<trkpt ") != std::string::npos && bytes.ends_with("</gpx>\n");
    case Holds::kOlderWaypoints:
      return bytes == kOlderWaypoints;
    case Holds::kOlderTracks:
      return bytes == kOlderTracks;
    case Holds::kAnything:
      return true;
  }
  return false;
}

bool CanMount() {
  return geteuid() == 0 && std::filesystem::exists("/dev/fuse") &&
         Child({"sh", "-c",
                "command -v mkfs.exfat mount.exfat-fuse mkfs.ntfs ntfs-3g mkfs.fat "
                "fusefat losetup >/dev/null"})
                 .Wait()
                 .exitStatus == 0;
}

class RemovableMediaTest : public testing::TestWithParam<std::tuple<Medium, MediaCase>> {};

TEST_P(RemovableMediaTest, OutputsAreWholeAndOnlyWithConsent) {
  if (!CanMount()) GTEST_SKIP() << "needs root, /dev/fuse and the FUSE drivers of exFAT, NTFS, FAT";
  const auto& [medium, c] = GetParam();
  Mounted m(medium);
  ASSERT_TRUE(m.mounted()) << "could not make or mount the " << medium.name << " image";
  if (c.onlyWhereFolded && !m.FoldsNames(c.onlyWhereFolded->small, c.onlyWhereFolded->capital))
    GTEST_SKIP() << medium.name << " keeps these names apart by case, or cannot hold them, here";
  const ConverterResult run = RunConverter(c.prepare(m));
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
  ASSERT_TRUE(m.Remount());
  const auto files = m.Files();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    names.push_back(name);
    const auto expected = c.after.find(name);
    if (expected != c.after.end()) {
      EXPECT_TRUE(HoldsWhat(expected->second, bytes)) << name << " holds " << bytes.substr(0, 60);
    }
  }
  std::vector<std::string> expectedNames;
  for (const auto& [name, what] : c.after) expectedNames.push_back(name);
  EXPECT_EQ(names, expectedNames) << "files created or removed";
}

// A FUSE driver may have no fsync at all (fusefat), and the kernel then
// reports every fsync as done: the whole file system is synced before the
// run says it is done.
class FuseSyncTest : public testing::TestWithParam<Medium> {};

TEST_P(FuseSyncTest, TheFileSystemIsSyncedBeforeTheRunIsDone) {
  if (!CanMount()) GTEST_SKIP() << "needs root, /dev/fuse and the FUSE drivers of exFAT, NTFS, FAT";
  Mounted m(GetParam());
  ASSERT_TRUE(m.mounted()) << "could not make or mount the " << GetParam().name << " image";
  const SharedFolder logs;
  const std::string log = logs.Path("probe.log");
  const ConverterResult run =
      Child({"env", std::string("LD_PRELOAD=") + COMMIT_PROBE,
             "ASAN_OPTIONS=verify_asan_link_order=0", "TAVRINOK_PROBE_LOG=" + log, CONVERTER_PATH,
             "--decimal-separator", ".", "--yes", Put(m, "points.txt", kTable), m.Path("p.wpt"),
             m.Path("p.plt")})
          .Wait();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string steps = ReadFile(log);
  const auto synced = steps.find("syncfs ");
  EXPECT_NE(synced, std::string::npos) << steps;
  EXPECT_GT(synced, steps.rfind("rename ")) << steps;
}

INSTANTIATE_TEST_SUITE_P(Faults, FuseSyncTest, testing::ValuesIn(kMedia),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Faults, RemovableMediaTest,
                         testing::Combine(testing::ValuesIn(kMedia), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tavrinok::faults

// A disk that fills up under a run: the run ends with "I/O error 112", the
// source and every older output stay as they were, and no temporary file is
// left to keep the disk full.
#include <gtest/gtest.h>

#include <filesystem>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

constexpr int kFewLines = 3;      // the write fails when the output is closed
constexpr int kManyLines = 5000;  // ~480 KB of waypoints: it fails mid-pass

struct DevFullCase {
  const char* name;
  int lines;
  bool waypointsOnDevFull;
};

class DevFullTest : public testing::TestWithParam<DevFullCase> {};

TEST_P(DevFullTest, ReportsDiskFull) {
  const SharedFolder folder;
  const std::string table = PointLines(GetParam().lines);
  const std::string source = folder.Write("points.txt", table);
  const bool onWaypoints = GetParam().waypointsOnDevFull;
  folder.Write(onWaypoints ? "points.plt" : "points.wpt", "older\r\n");
  const auto before = Snapshot(folder.path());

  const ConverterResult run =
      RunConverter({"--yes", source, onWaypoints ? "/dev/full" : folder.Path("points.wpt"),
                    onWaypoints ? folder.Path("points.plt") : "/dev/full"});

  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, "/dev/full: I/O error 112 (нет места на устройстве)\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, DevFullTest,
                         testing::Values(DevFullCase{"WaypointsAtClose", kFewLines, true},
                                         DevFullCase{"WaypointsMidPass", kManyLines, true},
                                         DevFullCase{"TracksAtClose", kFewLines, false},
                                         DevFullCase{"TracksMidPass", kManyLines, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mounts a size-limited tmpfs at $2 with the options $1 in a user and mount
// namespace, puts $3 there as an older waypoint file unless it is empty, runs
// the rest, and copies what the tmpfs holds to $4 before it vanishes.
constexpr const char* kInSmallFilesystem = R"(
options=$1 mount=$2 older=$3 keep=$4
shift 4
mount -t tmpfs -o "$options" tmpfs "$mount" || exit 125
[ -z "$older" ] || printf %s "$older" > "$mount/points.wpt"
"$@"
status=$?
cp -a "$mount/." "$keep/"
exit $status
)";

class SmallFilesystemTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> tryMount = {"unshare", "-rm",   "mount", "-t",
                                               "tmpfs",   "tmpfs", mount};
    if (Child(tryMount).Wait().exitStatus != 0)
      GTEST_SKIP() << "no user and mount namespace with a tmpfs here (unshare -rm), so no small "
                      "file system to fill";
  }

  // Converts the source into points.wpt and points.plt on a tmpfs mounted
  // with `options`; `kept` then holds copies of what the tmpfs held.
  ConverterResult ConvertOnto(const std::string& options, const std::string& olderWaypoints) {
    std::vector<std::string> command = {"unshare",          "-rm", "sh",    "-c",
                                        kInSmallFilesystem, "sh",  options, mount,
                                        olderWaypoints,     kept};
    for (std::string& part :
         ConverterCommand({"--yes", source, mount + "/points.wpt", mount + "/points.plt"}))
      command.push_back(std::move(part));
    return Child(command).Wait();
  }

  SharedFolder folder;
  const std::string table = PointLines(kManyLines);
  const std::string source = folder.Write("points.txt", table);
  const std::string mount = folder.MakeFolder("mount");
  const std::string kept = folder.MakeFolder("kept");
};

TEST_F(SmallFilesystemTest, FillsUpMidRunAndKeepsTheOlderFile) {
  const ConverterResult run = ConvertOnto("size=64k", "older waypoints\r\n");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, mount + "/points.wpt: I/O error 112 (нет места на устройстве)\n");
  EXPECT_EQ(ReadFile(source), table);
  EXPECT_EQ(Snapshot(kept),
            (std::map<std::string, std::string>{{"points.wpt", "older waypoints\r\n mode 420"}}));
}

TEST_F(SmallFilesystemTest, NoRoomForTheTrackFileKeepsTheOlderWaypointFile) {
  // Room for the tmpfs root, the older waypoint file and its replacement.
  const ConverterResult run = ConvertOnto("size=64k,nr_inodes=3", "older waypoints\r\n");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, CannotOpen(mount + "/points.plt", "нет места на устройстве"));
  EXPECT_EQ(Snapshot(kept),
            (std::map<std::string, std::string>{{"points.wpt", "older waypoints\r\n mode 420"}}));
  EXPECT_EQ(ReadFile(source), table);
}

}  // namespace
}  // namespace tavrinok::faults

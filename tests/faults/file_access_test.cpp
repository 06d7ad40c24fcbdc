// Outputs and sources the converter cannot use: each run ends with the
// warning for the path concerned and leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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
  std::function<Paths(const SharedFolder&)> prepare;
};

const std::string kTable = PointLines(3, "PT");

std::string Source(const SharedFolder& folder) {
  return folder.Write("points.txt", kTable);
}

const AccessCase kCases[] = {
    {"OutputFolderMissing", As::kCaller,
     [](const SharedFolder& f) {
       const std::string wpt = f.Path("missing/points.wpt");
       return Paths{Source(f), wpt, f.Path("points.plt"), wpt};
     }},
    {"OutputIsAFolder", As::kCaller,
     [](const SharedFolder& f) {
       const std::string plt = f.MakeFolder("points.plt");
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
    {"ReadOnlyFolder", As::kUnprivileged,
     [](const SharedFolder& f) {
       const std::string folder = f.MakeFolder("locked", 0555);
       return Paths{Source(f), folder + "/points.wpt", folder + "/points.plt",
                    folder + "/points.wpt"};
     }},
    {"OutputWithoutPermission", As::kUnprivileged,
     [](const SharedFolder& f) {
       const std::string plt = f.Write("points.plt", "older track\r\n", 0);
       return Paths{Source(f), f.Path("points.wpt"), plt, plt};
     }},
    {"SourceWithoutPermission", As::kUnprivileged,
     [](const SharedFolder& f) {
       const std::string source = f.Write("points.txt", kTable, 0);
       return Paths{source, f.Path("points.wpt"), f.Path("points.plt"), source};
     }},
    {"OutputIsASymbolicLinkToTheSource", As::kCaller,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       const std::string link = f.Path("points.wpt");
       symlink("points.txt", link.c_str());
       return Paths{source, link, f.Path("points.plt"), link};
     }},
    {"OutputIsAHardLinkToTheSource", As::kCaller,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       const std::string hardLink = f.Path("points.plt");
       link(source.c_str(), hardLink.c_str());
       return Paths{source, f.Path("points.wpt"), hardLink, hardLink};
     }},
    {"OutputIsTheSourceSpelledDifferently", As::kCaller,
     [](const SharedFolder& f) {
       const std::string source = Source(f);
       f.MakeFolder("sub");
       const std::string other = f.Path("sub/../points.txt");
       return Paths{source, other, f.Path("points.plt"), other};
     }},
    {"BothOutputsNameOneExistingFile", As::kCaller,
     [](const SharedFolder& f) {
       const std::string wpt = f.Write("points.wpt", "older waypoints\r\n");
       symlink("points.wpt", f.Path("alias.plt").c_str());
       return Paths{Source(f), wpt, f.Path("alias.plt"), f.Path("alias.plt")};
     }},
    {"BothOutputsNameOneNewFile", As::kCaller,
     [](const SharedFolder& f) {
       const std::string other = f.Path("./points.out");
       return Paths{Source(f), f.Path("points.out"), other, other};
     }},
};

class FileAccessTest : public testing::TestWithParam<AccessCase> {};

TEST_P(FileAccessTest, WarnsAboutThePathAndChangesNothing) {
  if (GetParam().as == As::kUnprivileged && !CanRunUnprivileged())
    GTEST_SKIP() << "cannot run the converter as an unprivileged user (setpriv as root)";
  const SharedFolder folder;
  const Paths paths = GetParam().prepare(folder);
  const auto before = Snapshot(folder.path());

  const ConverterResult run =
      RunConverter({"--yes", paths.source, paths.waypoints, paths.tracks}, GetParam().as);

  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, CannotOpen(paths.warned));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileAccessTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::faults

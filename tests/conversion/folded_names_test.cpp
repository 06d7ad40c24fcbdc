#include "conversion/files/folded_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrinok {
namespace {

struct FoldCase {
  std::string a;
  std::string b;
  bool one;
};

class FoldedEqualTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedEqualTest, MatchesAsACaseBlindFolderDoes) {
  EXPECT_EQ(FoldedEqual(GetParam().a, GetParam().b), GetParam().one)
      << GetParam().a << " " << GetParam().b;
}

// The letters exFAT, FAT and NTFS fold beyond Russian: Ukrainian (Є, І, Ї,
// Ґ), Belarusian (Ў), Kazakh (Қ, Ө, Ү), Latin with accents.
INSTANTIATE_TEST_SUITE_P(
    Names, FoldedEqualTest,
    ::testing::Values(
        FoldCase{"points.txt", "POINTS.TXT", true}, FoldCase{"полёты.wpt", "ПОЛЁТЫ.WPT", true},
        FoldCase{"Київ.txt", "КИЇВ.TXT", true}, FoldCase{"ґанок єдність", "ҐАНОК ЄДНІСТЬ", true},
        FoldCase{"ўзда.plt", "ЎЗДА.PLT", true}, FoldCase{"қала өзен үй", "ҚАЛА ӨЗЕН ҮЙ", true},
        FoldCase{"Grüße à Łódź", "GRÜSSE À ŁÓDŹ", false},  // ß is not one letter
        FoldCase{"grüße à łódź", "GRÜßE À ŁÓDŹ", true}, FoldCase{"київ.txt", "кіев.txt", false},
        FoldCase{"а.wpt", "б.wpt", false},
        // Windows-1251 bytes are not letters here.
        FoldCase{"\xC0.wpt", "\xE0.wpt", false}));

}  // namespace
}  // namespace tavrinok

// The closing boxes' note on skipped lines, as the user reads it.
#include "texts/run_texts.h"

#include <gtest/gtest.h>

namespace tavrinok {
namespace {

struct NoteCase {
  std::vector<Rejection> reasons;  // of lines 2, 3, ...
  const char* note;
};

class SkippedLinesNoteTest : public testing::TestWithParam<NoteCase> {};

TEST_P(SkippedLinesNoteTest, NamesTheLinesAndTheCause) {
  RunSummary summary;
  for (const Rejection why : GetParam().reasons) {
    // Each reason becomes a skipped line numbered from 2 upward, because skippedLines is read
    // before it grows. Cell and text are the same for every line, so only the reason can change
    // the note.
    summary.firstSkipped.push_back({summary.skippedLines + 2, kLatMinutes, why, "1"});
    ++summary.skippedLines;
  }
  EXPECT_EQ(SkippedLinesNote(summary), GetParam().note);
}

// An empty summary gives an empty note. kNotANumber and kOutOfRange share one cause in the text,
// while kOffTheGlobe adds a second cause.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SkippedLinesNoteTest,
    testing::Values(
        NoteCase{{}, ""},
        NoteCase{{Rejection::kNotANumber, Rejection::kOutOfRange},
                 "Пропущены строки: 2, 3 — числа в них не читаются."},
        NoteCase{{Rejection::kOffTheGlobe, Rejection::kNotANumber},
                 "Пропущены строки: 2, 3 — числа в них не читаются или точки вне земного шара."}));

}  // namespace
}  // namespace tavrinok

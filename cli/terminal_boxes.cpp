/*
 * Implements the run's message boxes for a terminal. Warnings and the closing report go to
 * standard error, information goes to its own stream, and each box records in ending_ how the run
 * ended. Confirmation answers from a preset when one is given; it prints the question and answers
 * no when standard input is no terminal, and otherwise prompts and reads a reply judged by IsYes.
 */
#include "cli/terminal_boxes.h"

#include "cli/console.h"
#include "cli/skip_report.h"
#include "conversion/files/folded_names.h"
#include "conversion/text/text_rules.h"
#include "texts/error_words.h"
#include "texts/run_texts.h"

namespace tavrinok::cli {

bool IsYes(const std::string& reply) {
  const std::string answer(Trim(reply));
  for (const char* yes : {"y", "yes", "д", "да"})
    if (FoldedEqual(answer, yes)) return true;
  return false;
}

void TerminalBoxes::Warning(const std::string& text) {
  Print(stderr, text + "\n");
  // A file error, once recorded by ReasonNote, stays the ending through any later warnings.
  if (ending_ != Ending::kFileError) ending_ = Ending::kWarning;
}

void TerminalBoxes::Information(const std::string& text) {
  Print(information_, text + "\n");
  ending_ = Ending::kInformation;
}

void TerminalBoxes::Finished(const RunSummary& summary) {
  std::string notes = SkipReport(summary);
  for (const std::string& note :
       {UnwrittenFileNote(summary), OldFilesLeftNote(summary.oldFilesLeft)})
    if (!note.empty()) notes += note + "\n";
  Print(stderr, notes);
}

// Asked only for the warning about a file that cannot be opened or created.
std::string TerminalBoxes::ReasonNote(const FileError& error) {
  ending_ = Ending::kFileError;
  return " (" + FileErrorReason(error) + ")";
}

void TerminalBoxes::Kept(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) Print(stderr, "Файл " + path + " оставлен как был.\n");
}

Answer TerminalBoxes::Confirmation(const std::string& text) {
  Answer answer = Answer::kNo;
  if (preset_ != Preset::kAsk) {
    answer = preset_ == Preset::kYes ? Answer::kYes : Answer::kNo;
  } else if (!inputIsTerminal_) {
    // Nobody to ask: never replace a file unasked.
    Print(stderr, text + "\n");
  } else {
    Print(stderr, text + " [y/N] ");
    // The prompt ends without a newline, so it is flushed before the reply is read.
    std::fflush(stderr);
    answer = Ask();
  }
  // Every no, whether preset, unasked or typed, marks the run as refused.
  if (answer == Answer::kNo) ending_ = Ending::kRefused;
  return answer;
}

Answer TerminalBoxes::Ask() {
  return IsYes(ReadReply(input_)) ? Answer::kYes : Answer::kNo;
}

}  // namespace tavrinok::cli

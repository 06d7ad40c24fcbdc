// A stand-in for the message boxes that records what the run showed and
// answers its questions from a script, then with `afterScript`.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "texts/run_texts.h"

namespace tavrinok::testing_support {

class ScriptedBoxes final : public MessageBoxes {
 public:
  explicit ScriptedBoxes(std::deque<Answer> answers = {}, Answer afterScript = Answer::kNo)
      : answers_(std::move(answers)), afterScript_(afterScript) {}

  void Warning(const std::string& text) override { shown.push_back("warning: " + text); }
  void Information(const std::string& text) override { shown.push_back("information: " + text); }
  Answer Confirmation(const std::string& text) override {
    shown.push_back("question: " + text);
    if (answers_.empty()) return afterScript_;
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void Finished(const RunSummary& summary) override { this->summary = summary; }

  std::vector<std::string> shown;
  RunSummary summary;

 private:
  std::deque<Answer> answers_;
  Answer afterScript_;
};

}  // namespace tavrinok::testing_support

// Putting a run's outputs in place all together on Windows, and paths
// compared by their files' identities. An existing file
// is replaced with ReplaceFileW, which keeps its attributes, security and
// streams and, given a backup name, keeps the old file itself there until
// every output is in place, so that it can be put back. A file not there
// when the run decided is moved in without MOVEFILE_REPLACE_EXISTING, so one
// that appeared meanwhile is found and asked about.
#include <windows.h>

#include "conversion/files/file_layer.h"
#include "conversion/files/file_layer_win32.h"
#include "conversion/files/place_outputs.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/files/wide_path_win32.h"

namespace tavrinok {
namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

struct OutputCommit {
  struct Step {
    OutputFile* output;
    std::string backup;  // the old file, empty for a file created
  };
  // The target is not the file the output recorded.
  static constexpr DWORD kChanged = ERROR_ALREADY_EXISTS;

  // Puts each output in place and is done with them; on the first failure
  // puts those before it back, each new file under its temporary name again.
  // Returns an output whose target changed, else null.
  OutputFile* PlaceAll(const std::vector<OutputFile*>& outputs,
                       std::vector<std::string>& oldFilesLeft) {
    for (OutputFile* output : outputs) {
      if (output->temp_.empty()) continue;
      // The run's own handle would keep the old file from being replaced.
      win32::CloseQuietly(output->targetFd_);
      const DWORD error = output->replacing_ ? Replace(*output) : Create(*output);
      if (error == 0) continue;
      std::vector<LeftOutput> left = Undo();
      const bool changed = error == kChanged || error == ERROR_FILE_EXISTS;
      if (changed && left.empty()) return output;
      throw FileError(static_cast<int>(error), output->path_).Leaving(std::move(left));
    }
    for (const Step& step : done) {
      if (!step.backup.empty() && !DeleteFileW(SystemPath(step.backup).c_str()))
        oldFilesLeft.push_back(step.backup);
      UnregisterTempFile(step.output->temp_);
      step.output->temp_.clear();
    }
    for (OutputFile* output : outputs) output->Abandon();
    return nullptr;
  }

  DWORD Replace(OutputFile& output) {
    const std::wstring target = SystemPath(output.target_);
    const auto standing = win32::IdentifyExisting(output.target_);
    if (!standing) return Create(output);  // removed meanwhile
    if (*standing != output.targetIdentity_) return kChanged;
    std::string backup;
    do backup = win32::NameBeside(output.target_);
    while (Exists(SystemPath(backup)));
    const std::wstring aside = SystemPath(backup);
    if (ReplaceFileW(target.c_str(), SystemPath(output.temp_).c_str(), aside.c_str(), 0, nullptr,
                     nullptr)) {
      done.push_back({&output, backup});
      return 0;
    }
    const DWORD error = GetLastError();
    // The old file was moved aside, the new one not in: it goes back.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        !MoveFileExW(aside.c_str(), target.c_str(), 0))
      done.push_back({&output, backup});
    return error;
  }

  DWORD Create(OutputFile& output) {
    if (!MoveFileExW(SystemPath(output.temp_).c_str(), SystemPath(output.target_).c_str(),
                     MOVEFILE_WRITE_THROUGH))
      return GetLastError();
    done.push_back({&output, {}});
    return 0;
  }

  // Puts back what was done; says what could not be put back.
  std::vector<LeftOutput> Undo() {
    std::vector<LeftOutput> left;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      OutputFile& output = *step->output;
      const std::wstring target = SystemPath(output.target_);
      const bool newIn = win32::IdentifyExisting(output.target_) == output.tempIdentity_;
      if (newIn && !MoveFileExW(target.c_str(), SystemPath(output.temp_).c_str(), 0))
        left.push_back({output.path_, true, step->backup});
      else if (!step->backup.empty() &&
               !MoveFileExW(SystemPath(step->backup).c_str(), target.c_str(), 0))
        left.push_back({output.path_, false, step->backup});
    }
    done.clear();
    return left;
  }

  std::vector<Step> done;
};

OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs,
                         std::vector<std::string>& oldFilesLeft) {
  return OutputCommit().PlaceAll(outputs, oldFilesLeft);
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyPath(a);
  const auto second = IdentifyPath(b);
  return first && second && *first == *second;
}

}  // namespace tavrinok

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

  // Puts each output in place and is done with them; on the first failure
  // puts those before it back, each new file under its temporary name again.
  // Returns an output whose target has appeared, else null.
  OutputFile* PlaceAll(const std::vector<OutputFile*>& outputs) {
    for (OutputFile* output : outputs) {
      if (output->temp_.empty()) continue;
      // The run's own handle would keep the old file from being replaced.
      win32::CloseQuietly(output->targetFd_);
      const DWORD error = output->replacing_ ? Replace(*output) : Create(*output);
      if (error == 0) continue;
      Undo();
      if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return output;
      throw FileError(static_cast<int>(error), output->path_);
    }
    Finish(outputs);
    return nullptr;
  }

  // The old files go; the outputs are done with.
  void Finish(const std::vector<OutputFile*>& outputs) {
    for (const Step& step : done) {
      if (!step.backup.empty()) DeleteFileW(SystemPath(step.backup).c_str());
      UnregisterTempFile(step.output->temp_);
      step.output->temp_.clear();
    }
    for (OutputFile* output : outputs) output->Abandon();
  }

  DWORD Replace(OutputFile& output) {
    const std::wstring target = SystemPath(output.target_);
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
    if (error == ERROR_FILE_NOT_FOUND && !Exists(target))
      return Create(output);  // removed meanwhile
    // The old file was moved aside, the new one not in: it goes back.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileExW(aside.c_str(), target.c_str(), 0);
    return error;
  }

  DWORD Create(OutputFile& output) {
    if (!MoveFileExW(SystemPath(output.temp_).c_str(), SystemPath(output.target_).c_str(),
                     MOVEFILE_WRITE_THROUGH))
      return GetLastError();
    done.push_back({&output, {}});
    return 0;
  }

  void Undo() {
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      OutputFile& output = *step->output;
      const std::wstring target = SystemPath(output.target_);
      if (win32::IdentifyExisting(output.target_) == output.tempIdentity_)
        MoveFileExW(target.c_str(), SystemPath(output.temp_).c_str(), 0);
      if (!step->backup.empty()) MoveFileExW(SystemPath(step->backup).c_str(), target.c_str(), 0);
    }
    done.clear();
  }

  std::vector<Step> done;
};

OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs) {
  return OutputCommit().PlaceAll(outputs);
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyPath(a);
  const auto second = IdentifyPath(b);
  return first && second && *first == *second;
}

}  // namespace tavrinok

// Putting a run's outputs in place all together on POSIX systems. An
// existing file is swapped with its replacement (renameat2 RENAME_EXCHANGE),
// so the old one stays under the temporary name until every output is in
// place and can be swapped back; where a file system cannot swap, the old
// file is first linked, or failing that renamed, to a name of its own. A file
// not there when the run decided is created without replacing anything
// (RENAME_NOREPLACE, or link() then unlink()), so one that appeared meanwhile
// is found and asked about.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "conversion/files/file_layer.h"
#include "conversion/files/file_layer_posix.h"
#include "conversion/files/place_outputs.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_names.h"

namespace tavrinok {
namespace {

// The file system cannot swap, or rename without replacing.
bool NoRenameFlags(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The file system has no hard links (FAT and exFAT say EPERM).
bool NoLinks(int error) {
  return NoRenameFlags(error) || error == EPERM || error == EMLINK;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A name beside `target` for its old file while the new one moves in.
std::string AsideName(const std::string& target) {
  const posix::SplitPath parts = posix::Split(target);
  std::string aside;
  do aside = parts.folder + "/" + TempNameFor(parts.name);
  while (Exists(aside));
  return aside;
}

int RenameTo(const std::string& from, const std::string& to, unsigned flags = 0) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

}  // namespace

struct OutputCommit {
  enum class How { kExchanged, kAside, kCreated };
  struct Step {
    OutputFile* output;
    How how;
    std::string aside;  // where the old file is, for kAside
  };

  // Puts each output in place and is done with them; on the first failure
  // puts those before it back, each new file under its temporary name again.
  // Returns an output whose target has appeared, else null.
  OutputFile* PlaceAll(const std::vector<OutputFile*>& outputs) {
    for (OutputFile* output : outputs) {
      if (output->temp_.empty()) continue;
      const int error = output->replacing_ ? Replace(*output) : Create(*output);
      if (error == 0) continue;
      Undo();
      if (error == EEXIST) return output;
      throw ErrnoError(error, output->target_, output->path_);
    }
    SyncFolders();
    Finish(outputs);
    return nullptr;
  }

  // The old files go; the outputs are done with.
  void Finish(const std::vector<OutputFile*>& outputs) {
    for (const Step& step : done) {
      OutputFile& output = *step.output;
      if (step.how == How::kExchanged) unlink(output.temp_.c_str());
      if (step.how == How::kAside) unlink(step.aside.c_str());
      UnregisterTempFile(output.temp_);
      output.temp_.clear();
    }
    for (OutputFile* output : outputs) output->Abandon();
  }

  int Replace(OutputFile& output) {
    const std::string& temp = output.temp_;
    const std::string& target = output.target_;
    int error = RenameTo(temp, target, RENAME_EXCHANGE);
    if (error == 0) {
      done.push_back({&output, How::kExchanged, {}});
      return 0;
    }
    if (error == ENOENT && !Exists(target)) return Create(output);  // removed meanwhile
    if (!NoRenameFlags(error)) return error;
    // Kept by a second name, or moved aside: FAT and exFAT have no links.
    const std::string aside = AsideName(target);
    const bool linked = link(target.c_str(), aside.c_str()) == 0;
    if (!linked && (error = RenameTo(target, aside)) != 0) return error;
    if ((error = RenameTo(temp, target)) != 0) {
      if (linked)
        unlink(aside.c_str());
      else
        RenameTo(aside, target);
      return error;
    }
    done.push_back({&output, How::kAside, aside});
    return 0;
  }

  int Create(OutputFile& output) {
    const std::string& temp = output.temp_;
    const std::string& target = output.target_;
    int error = RenameTo(temp, target, RENAME_NOREPLACE);
    if (NoRenameFlags(error)) {
      error = link(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
      if (error == 0) unlink(temp.c_str());
      // Without either call a look first is the best there is.
      if (NoLinks(error)) error = Exists(target) ? EEXIST : RenameTo(temp, target);
    }
    if (error == 0) done.push_back({&output, How::kCreated, {}});
    return error;
  }

  void Undo() {
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      OutputFile& output = *step->output;
      switch (step->how) {
        case How::kExchanged:
          RenameTo(output.temp_, output.target_, RENAME_EXCHANGE);
          break;
        case How::kAside:
          RenameTo(output.target_, output.temp_);
          RenameTo(step->aside, output.target_);
          break;
        case How::kCreated:
          if (posix::NamesOpenFile(output.target_, static_cast<int>(output.holdFd_)))
            RenameTo(output.target_, output.temp_);
          break;
      }
    }
    done.clear();
  }

  // The renames on the disk too, before the run says it is done.
  void SyncFolders() {
    std::set<std::string> folders;
    for (const Step& step : done) folders.insert(posix::Split(step.output->target_).folder);
    for (const std::string& folder : folders) {
      const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int error = fd < 0 ? errno : fsync(fd) == 0 ? 0 : errno;
      if (fd >= 0) close(fd);
      // Some file systems cannot sync a folder; their renames are as done
      // as they get.
      if (error == 0 || NoRenameFlags(error) || error == EACCES) continue;
      const OutputFile& output = *done.front().output;
      Undo();
      throw ErrnoError(error, folder + "/x", output.path_);
    }
  }

  std::vector<Step> done;
};

OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs) {
  return OutputCommit().PlaceAll(outputs);
}

}  // namespace tavrinok

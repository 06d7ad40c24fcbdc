// Putting a run's outputs in place all together on POSIX systems, every name
// relative to its folder's descriptor. An existing file is swapped with its
// replacement (renameat2 RENAME_EXCHANGE), so the old one stays under the
// temporary name until every output is in place and can be swapped back;
// where a file system cannot swap, the old file is first linked, or failing
// that renamed, to a name of its own. Either way the file swapped out must be
// the one the output recorded, or it goes back and is asked about. A file
// not there when the run decided is created without replacing anything
// (RENAME_NOREPLACE, or link() then unlink()), so one that appeared meanwhile
// is found and asked about.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "conversion/files/file_layer.h"
#include "conversion/files/file_layer_posix.h"
#include "conversion/files/file_metadata_posix.h"
#include "conversion/files/place_outputs.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_names.h"

namespace tavrinok {
namespace {

constexpr long kFuse = 0x65735546;  // fuse and fuseblk

// The file system cannot swap, or rename without replacing.
bool NoRenameFlags(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The file system has no hard links (FAT and exFAT say EPERM).
bool NoLinks(int error) {
  return NoRenameFlags(error) || error == EPERM || error == EMLINK;
}

int Rename(int folder, const std::string& from, const std::string& to, unsigned flags = 0) {
  return renameat2(folder, from.c_str(), folder, to.c_str(), flags) == 0 ? 0 : errno;
}

// Syncs the folder; through FUSE the whole file system too, as a driver
// without fsync (fusefat) gets its data to the device no other way, while
// the kernel reports its fsync as done.
int SyncFolder(int folder) {
  const int fd = posix::OpenFolderItself(folder);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 ? 0 : errno;
  struct statfs system;
  if (fstatfs(fd, &system) == 0 && system.f_type == kFuse && syncfs(fd) != 0 && error == 0)
    error = errno;
  close(fd);
  return error;
}

}  // namespace

struct OutputCommit {
  enum class How { kExchanged, kAside, kCreated };
  struct Step {
    OutputFile* output;
    How how;
    std::string aside;    // where the old file is, for kAside
    bool linked = false;  // the old file has that name beside its own
  };
  // The target is not the file the output recorded.
  static constexpr int kChanged = -1;

  // Puts each output in place and is done with them; on the first failure
  // puts those before it back, each new file under its temporary name again.
  // Returns an output whose target changed, else null.
  OutputFile* PlaceAll(const std::vector<OutputFile*>& outputs,
                       std::vector<std::string>& oldFilesLeft) {
    for (OutputFile* output : outputs) {
      if (output->tempName_.empty()) continue;
      const int error = output->replacing_ ? Replace(*output) : Create(*output);
      if (error == 0) continue;
      const bool changed = error == kChanged || error == EEXIST;
      std::vector<LeftOutput> left = Undo();
      if (changed && left.empty()) return output;
      if (error < kChanged) throw FileError(-error, output->path_).Leaving(std::move(left));
      throw ErrnoError(changed ? EEXIST : error, output->target_, output->path_)
          .Leaving(std::move(left));
    }
    // Some file systems cannot sync a folder; their renames are as done as
    // they get.
    const int error = SyncFolders();
    if (error != 0 && !NoRenameFlags(error) && error != EACCES) {
      const OutputFile& output = *done.front().output;
      std::vector<LeftOutput> left = Undo();
      throw ErrnoError(error, output.target_, output.path_).Leaving(std::move(left));
    }
    Finish(outputs, oldFilesLeft);
    return nullptr;
  }

  // The old files go, on the disk too; the outputs are done with.
  void Finish(const std::vector<OutputFile*>& outputs, std::vector<std::string>& oldFilesLeft) {
    for (const Step& step : done) {
      OutputFile& output = *step.output;
      const std::string& old = step.how == How::kAside ? step.aside : output.tempName_;
      if (step.how != How::kCreated && unlinkat(Folder(output), old.c_str(), 0) != 0)
        oldFilesLeft.push_back(Beside(output, old));
      UnregisterTempFile(output.temp_);
      if (output.made_) UnregisterTempFile(output.target_);
      output.temp_.clear();
      output.tempName_.clear();
      output.made_ = false;
    }
    SyncFolders();
    for (OutputFile* output : outputs) output->Abandon();
  }

  // Each folder of the outputs once; the first error.
  int SyncFolders() const {
    std::vector<FileIdentity> synced;
    int error = 0;
    for (const Step& step : done) {
      struct stat folder;
      if (fstat(Folder(*step.output), &folder) != 0) continue;
      const FileIdentity identity = posix::IdentityOf(folder);
      if (std::find(synced.begin(), synced.end(), identity) != synced.end()) continue;
      synced.push_back(identity);
      const int failed = SyncFolder(Folder(*step.output));
      if (error == 0) error = failed;
    }
    return error;
  }

  int Replace(OutputFile& output) {
    const int folder = Folder(output);
    const std::string& name = output.name_;
    const auto standing = posix::EntryIdentity(folder, name);
    if (!standing && errno == ENOENT) return Create(output);  // removed meanwhile
    if (standing != output.targetIdentity_) return kChanged;
    if (!KeepCurrentMetadata(output)) return -file_code::kKeepsNoMetadata;
    int error = Rename(folder, output.tempName_, name, RENAME_EXCHANGE);
    if (error == 0) {
      done.push_back({&output, How::kExchanged, {}});
      // Swapped with whatever stood there at that instant.
      return posix::EntryIdentity(folder, output.tempName_) == output.targetIdentity_ ? 0
                                                                                      : kChanged;
    }
    if (!NoRenameFlags(error)) return error;
    // Kept by a second name, or moved aside: FAT and exFAT have no links.
    std::string aside;
    do aside = TempNameFor(name);
    while (posix::EntryIdentity(folder, aside));
    const bool linked = linkat(folder, name.c_str(), folder, aside.c_str(), 0) == 0;
    if (!linked && (error = Rename(folder, name, aside)) != 0) return error;
    done.push_back({&output, How::kAside, aside, linked});
    if (posix::EntryIdentity(folder, aside) != output.targetIdentity_) return kChanged;
    return Rename(folder, output.tempName_, name);
  }

  int Create(OutputFile& output) {
    const int folder = Folder(output);
    const std::string& temp = output.tempName_;
    const std::string& target = output.name_;
    int error = Rename(folder, temp, target, RENAME_NOREPLACE);
    if (NoRenameFlags(error)) {
      error = linkat(folder, temp.c_str(), folder, target.c_str(), 0) == 0 ? 0 : errno;
      if (error == 0) unlinkat(folder, temp.c_str(), 0);
      // Without either call a look first is the best there is.
      if (NoLinks(error))
        error = posix::EntryIdentity(folder, target) ? EEXIST : Rename(folder, temp, target);
    }
    if (error == 0) done.push_back({&output, How::kCreated, {}});
    return error;
  }

  // Puts back what was done; says what could not be put back.
  std::vector<LeftOutput> Undo() {
    std::vector<LeftOutput> left;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      OutputFile& output = *step->output;
      const int folder = Folder(output);
      const std::string& temp = output.tempName_;
      const std::string& name = output.name_;
      const bool newIn = posix::NamesOpenFile(folder, name, static_cast<int>(output.holdFd_));
      switch (step->how) {
        case How::kExchanged:
          if (Rename(folder, temp, name, RENAME_EXCHANGE) != 0)
            left.push_back({output.path_, true, output.made_ ? "" : Beside(output, temp)});
          break;
        case How::kAside:
          if (newIn && Rename(folder, name, temp) != 0) {
            left.push_back({output.path_, true, Beside(output, step->aside)});
          } else if (step->linked) {
            unlinkat(folder, step->aside.c_str(), 0);
          } else if (Rename(folder, step->aside, name) != 0) {
            left.push_back({output.path_, false, Beside(output, step->aside)});
          }
          break;
        case How::kCreated:
          if (newIn && Rename(folder, name, temp) != 0) left.push_back({output.path_, true, ""});
          break;
      }
    }
    done.clear();
    return left;
  }

  // The owner, mode and attributes the old file has now, where they changed
  // since it was opened.
  static bool KeepCurrentMetadata(OutputFile& output) {
    if (!output.Replaces()) return true;
    struct stat now;
    const int old = static_cast<int>(output.targetFd_);
    const int made = static_cast<int>(output.holdFd_);
    if (fstat(old, &now) != 0) return false;
    if (MetadataTime(now) == output.metadataTime_) return true;
    output.metadataTime_ = MetadataTime(now);
    return KeepMetadata(now, old, made) && fsync(made) == 0;
  }

  static int Folder(const OutputFile& output) { return static_cast<int>(output.folderFd_); }

  // The path of a name beside the output's target.
  static std::string Beside(const OutputFile& output, const std::string& name) {
    return posix::Split(output.target_).folder + "/" + name;
  }

  std::vector<Step> done;
};

OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs,
                         std::vector<std::string>& oldFilesLeft) {
  return OutputCommit().PlaceAll(outputs, oldFilesLeft);
}

}  // namespace tavrinok

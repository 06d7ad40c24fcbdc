// The file layer on POSIX systems: descriptors, flock() for the sharing
// rule, errno mapped onto the program's codes.
#include "conversion/files/file_layer_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "conversion/files/file_metadata_posix.h"
#include "conversion/files/folded_names.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_names.h"

namespace tavrinok {

namespace posix {

SplitPath Split(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void CloseQuietly(FileHandle& fd) {
  if (fd != kNoFile) close(static_cast<int>(fd));
  fd = kNoFile;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

std::optional<FileIdentity> EntryIdentity(int folder, const std::string& name) {
  struct stat info;
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return IdentityOf(info);
}

bool NamesOpenFile(int folder, const std::string& name, int fd) {
  struct stat open;
  return fstat(fd, &open) == 0 && EntryIdentity(folder, name) == IdentityOf(open);
}

void RemoveOwnFile(int folder, const std::string& name, int fd) {
  if (NamesOpenFile(folder, name, fd)) unlinkat(folder, name.c_str(), 0);
}

int OpenFolderItself(int folder) {
  return openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace posix

namespace {

using posix::CloseQuietly;
using posix::IdentityOf;
using posix::Split;
using posix::SplitPath;

constexpr int kTempAttempts = 16;

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Another opener holding a conflicting lock is a sharing violation; file
// systems without lock support simply go unlocked.
bool Lock(FileHandle fd, int operation) {
  return flock(static_cast<int>(fd), operation | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

int Fd(FileHandle fd) {
  return static_cast<int>(fd);
}

// O_NONBLOCK keeps the opening of a FIFO from waiting for its other end;
// reads and writes then block as usual.
int OpenWithoutWaiting(int folder, const std::string& name, int flags, mode_t mode = 0) {
  const int fd = openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool IsLink(int folder, const std::string& name) {
  struct stat info;
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

int FolderFlags(int folder) {
  const int fd = posix::OpenFolderItself(folder);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
  if (fd >= 0) close(fd);
  return flags;
}

// A folder whose entries cannot be renamed or removed (chattr +a or +i), or
// a sticky one where someone else's file may not be replaced: the temporary
// file could be made there but never put in place nor taken away again.
bool FolderRefusesReplacing(int folder, const struct stat* old) {
  struct stat info;
  const bool sticky = fstat(folder, &info) == 0 && (info.st_mode & S_ISVTX) != 0;
  const uid_t user = geteuid();
  return (FolderFlags(folder) & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0 ||
         (sticky && old != nullptr && user != 0 && old->st_uid != user && info.st_uid != user);
}

// Calls `visit` with each name in the folder until it returns true.
template <typename Visit>
bool AnyEntry(int folder, Visit&& visit) {
  const int fd = posix::OpenFolderItself(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(fd < 0 ? nullptr : fdopendir(fd), closedir);
  if (!entries) {
    if (fd >= 0) close(fd);
    return false;
  }
  while (const dirent* entry = readdir(entries.get()))
    if (visit(std::string(entry->d_name))) return true;
  return false;
}

// Another copy of the program writing a file not there yet holds a lock on
// its temporary file beside it.
bool AnotherCopyCreates(int folder, const std::string& name, const std::string& ownTemp) {
  return AnyEntry(folder, [&](const std::string& entry) {
    if (!IsTempNameFor(entry, name) || entry == ownTemp) return false;
    const int fd = OpenWithoutWaiting(folder, entry, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info;
    const bool taken = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return taken;
  });
}

// File systems that may match names case-blind without saying so: FAT,
// exFAT, NTFS, network shares and anything through FUSE.
bool MayFoldNames(long type) {
  constexpr long kTypes[] = {0x4d44,     0x2011BAB0, 0x5346544e, 0x65735546,
                             0xFE534D42, 0xFF534D42, 0x517B};
  for (const long known : kTypes)
    if (type == known) return true;
  return false;
}

// The name with the case of its Latin letters turned round; the name itself
// when it has none.
std::string OtherCase(std::string name) {
  for (char& c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
  return name;
}

// Told by a name already in the folder that is missing in the other case.
// The other case found says little where each spelling may get an identity
// of its own (exFAT through FUSE): a folder with no name that tells counts
// as case-blind, so that no two spellings are taken for two files there.
bool NamesFoldIn(int folder) {
  return !AnyEntry(folder, [&](const std::string& entry) {
    const std::string other = OtherCase(entry);
    return other != entry && !posix::EntryIdentity(folder, other) && errno == ENOENT;
  });
}

bool FolderIsCaseBlind(const std::string& path) {
  const int folder = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  struct statfs system;
  const bool blind =
      (FolderFlags(folder) & FS_CASEFOLD_FL) != 0 ||
      (fstatfs(folder, &system) == 0 && MayFoldNames(system.f_type) && NamesFoldIn(folder));
  close(folder);
  return blind;
}

// Where the system found the file open as `fd` through a link: its folder,
// as the system names it, and its name there, checked against the open file
// so that a link changed meanwhile leads nowhere.
struct Place {
  int folder = -1;
  std::string path;
};
std::optional<Place> PlaceOf(int fd) {
  std::string path(PATH_MAX, '\0');
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
  if (length <= 0 || length >= PATH_MAX || path.front() != '/') return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  const SplitPath parts = Split(path);
  Place place{-1, std::move(path)};
  place.folder = open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (place.folder >= 0 && posix::NamesOpenFile(place.folder, parts.name, fd)) return place;
  if (place.folder >= 0) close(place.folder);
  return std::nullopt;
}

}  // namespace

int FileCodeFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return IsFolder(Split(path).folder) ? file_code::kNotFound : file_code::kInvalidName;
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
      return file_code::kInvalidName;
    case ENAMETOOLONG:
      return file_code::kNameTooLong;
    case EMFILE:
    case ENFILE:
      return file_code::kTooManyOpen;
    case EACCES:
    case EPERM:
      return file_code::kAccessDenied;
    case EROFS:
      return file_code::kWriteProtected;
    case EISDIR:
      return file_code::kNotAFile;
    case ENOMEM:
      return file_code::kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return file_code::kDiskFull;
    case EIO:
      return file_code::kDeviceError;
    case ENXIO:
      return file_code::kNoReader;
    default:
      return file_code::kSystemError;
  }
}

FileError ErrnoError(int error, const std::string& path, std::string shown) {
  return FileError(FileCodeFromErrno(error, path), error, std::move(shown));
}

int LastFileErrorCode(const std::string& path) {
  return FileCodeFromErrno(errno, path);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<PathIdentity> IdentifyPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return PathIdentity{IdentityOf(info), {}};
  if (errno != ENOENT) return std::nullopt;
  const SplitPath parts = Split(path);
  if (parts.name.empty() || stat(parts.folder.c_str(), &info) != 0) return std::nullopt;
  return PathIdentity{IdentityOf(info), parts.name};
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyPath(a);
  const auto second = IdentifyPath(b);
  if (first && second && *first == *second) return true;
  const SplitPath one = Split(a);
  const SplitPath other = Split(b);
  struct stat oneFolder, otherFolder;
  return one.name != other.name && FoldedEqual(one.name, other.name) &&
         stat(one.folder.c_str(), &oneFolder) == 0 &&
         stat(other.folder.c_str(), &otherFolder) == 0 &&
         IdentityOf(oneFolder) == IdentityOf(otherFolder) && FolderIsCaseBlind(one.folder);
}

std::optional<FileIdentity> IdentifyStandardOutput() {
  struct stat out;
  if (fstat(STDOUT_FILENO, &out) != 0) return std::nullopt;
  return FileIdentity{out.st_dev, out.st_ino};
}

std::optional<FileIdentity> IdentifyStandardInput() {
  // A terminal or /dev/null may well be an output too.
  struct stat in;
  if (fstat(STDIN_FILENO, &in) != 0 || !(S_ISREG(in.st_mode) || S_ISFIFO(in.st_mode)))
    return std::nullopt;
  return FileIdentity{in.st_dev, in.st_ino};
}

InputFile::InputFile(FileHandle fd, std::string path) : fd_(fd), path_(std::move(path)) {
  struct stat info;
  if (fstat(Fd(fd_), &info) != 0) {
    const int error = errno;
    Close();
    throw ErrnoError(error, path_, path_);
  }
  identity_ = {info.st_dev, info.st_ino};
}

InputFile::InputFile(const std::string& path) : path_(path) {
  // An empty path would otherwise mean nothing at all; it names no file.
  if (path.empty()) throw FileError(file_code::kNotFound, path);
  const int fd = OpenWithoutWaiting(AT_FDCWD, path, O_RDONLY);
  if (fd < 0) throw ErrnoError(errno, path, path);
  fd_ = fd;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    Close();
    throw ErrnoError(error, path, path);
  }
  if (!S_ISREG(info.st_mode)) {
    Close();
    throw FileError(file_code::kNotAFile, path);
  }
  identity_ = {info.st_dev, info.st_ino};
  if (!Lock(fd, LOCK_SH)) {
    Close();
    throw FileError(file_code::kSharingViolation, path);
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile InputFile::CopyOfStandardInput() {
  const std::string kName = "-";
  const char* folder = std::getenv("TMPDIR");
  const std::string tmp = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = open(tmp.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without unnamed files: a named one, removed at once.
    std::string pattern = tmp + "/tavrinok-stdin-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw ErrnoError(errno, pattern, kName);
    unlink(pattern.c_str());
  }
  InputFile copy(fd, kName);
  for (char block[64 * 1024];;) {
    ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ErrnoError(errno, kName, kName);
    if (got == 0) break;
    for (const char* p = block; got > 0;) {
      const ssize_t put = write(Fd(copy.fd_), p, static_cast<std::size_t>(got));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw ErrnoError(errno, tmp + "/x", kName);
      p += put;
      got -= put;
    }
  }
  copy.Rewind();
  return copy;
}

void InputFile::Close() {
  CloseQuietly(fd_);
}

void InputFile::Seek(std::uint64_t offset) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  if (lseek(Fd(fd_), static_cast<off_t>(offset), SEEK_SET) < 0)
    throw ErrnoError(errno, path_, path_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  for (;;) {
    const ssize_t got = read(Fd(fd_), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw ErrnoError(errno, {}, path_);
  }
}

std::uint64_t InputFile::Size() {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  struct stat info;
  if (fstat(Fd(fd_), &info) != 0) throw ErrnoError(errno, {}, path_);
  return static_cast<std::uint64_t>(info.st_size);
}

void OutputFile::Open(Streams streams) {
  const SplitPath parts = Split(path_);
  folderFd_ = open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) throw ErrnoError(errno, path_, path_);
  name_ = parts.name;
  target_ = path_;
  // The system follows a link in the last step by its own rules (another
  // user's link in a sticky folder is refused); the settings follow none.
  const int links = streams == Streams::kRefused ? O_NOFOLLOW : 0;
  int fd = OpenWithoutWaiting(Fd(folderFd_), name_, O_WRONLY | links);
  int error = errno;
  if (fd < 0 && error == ENOENT && links == 0 && IsLink(Fd(folderFd_), name_)) {
    // A link to where nothing is yet: the system makes the file it names,
    // empty, which the commit then fills.
    fd = OpenWithoutWaiting(Fd(folderFd_), name_, O_WRONLY | O_CREAT, 0666);
    if (fd < 0 && errno == ENOENT) throw FileError(file_code::kInvalidName, path_);
    error = errno;
    made_ = fd >= 0;
  }
  if (fd < 0 && error == ENOENT) return OpenReplacement();  // nothing there yet
  if (fd < 0) throw ErrnoError(error, path_, path_);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    throw FileError(file_code::kDeviceError, path_);
  }
  if (!S_ISREG(info.st_mode)) {
    // A disk device or a folder is never a waypoint file; a FIFO nobody
    // reads failed above (ENXIO) instead of blocking.
    made_ = false;
    fd_ = fd;
    if ((S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) && streams != Streams::kRefused) return;
    throw FileError(file_code::kNotAFile, path_);
  }
  targetFd_ = fd;
  made_ = made_ && info.st_size == 0;
  if (!posix::NamesOpenFile(Fd(folderFd_), name_, fd)) {
    // Reached through a link: replaced where the system found it.
    const auto place = PlaceOf(fd);
    if (!place) throw FileError(file_code::kInvalidName, path_);
    CloseQuietly(folderFd_);
    folderFd_ = place->folder;
    target_ = place->path;
    name_ = Split(target_).name;
  }
  OpenReplacement();
}

void OutputFile::OpenReplacement() {
  if (name_.empty() || name_ == "." || name_ == "..") throw FileError(file_code::kNotAFile, path_);
  struct stat old {};
  replacing_ = targetFd_ != kNoFile;
  if (replacing_) {
    // The descriptor opened for writing, the permission check, takes the
    // lock that keeps other copies out.
    if (!Lock(targetFd_, LOCK_EX)) throw FileError(file_code::kSharingViolation, path_);
    if (fstat(Fd(targetFd_), &old) != 0) throw FileError(file_code::kDeviceError, path_);
    // A rename would split them.
    if (old.st_nlink > 1) throw FileError(file_code::kOtherNames, path_);
    targetIdentity_ = IdentityOf(old);
    metadataTime_ = MetadataTime(old);
  }
  if (FolderRefusesReplacing(Fd(folderFd_), Replaces() ? &old : nullptr))
    throw FileError(file_code::kAccessDenied, path_);
  int fd = -1;
  std::string temp;
  int error = 0;
  {
    // Created and listed for the cleanup as one step: an ending signal
    // between the two would leave the file behind.
    const EndingDeferred creating;
    for (int attempt = 0; fd < 0 && attempt < kTempAttempts; ++attempt) {
      temp = TempNameFor(name_);
      fd = OpenWithoutWaiting(Fd(folderFd_), temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                              Replaces() ? 0600 : 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    error = errno;
    if (fd >= 0) {
      // Held first, so that a failure below still removes the file.
      fd_ = fd;
      tempName_ = std::move(temp);
      temp_ = Split(target_).folder + "/" + tempName_;
      RegisterTempFile(temp_);
    }
  }
  if (fd < 0) throw ErrnoError(error, target_, path_);
  if (made_) RegisterTempFile(target_);
  // The lock also stands for a target not created yet; a second descriptor
  // keeps it once the writing one is closed.
  holdFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (holdFd_ < 0 || !Lock(fd, LOCK_EX) ||
      (!Replaces() && AnotherCopyCreates(Fd(folderFd_), name_, tempName_)))
    throw FileError(file_code::kSharingViolation, path_);
  if (Replaces() && !KeepMetadata(old, Fd(targetFd_), fd))
    throw FileError(file_code::kKeepsNoMetadata, path_);
}

void OutputFile::KeepWhatAppeared() {
  // As at the start: opening it for writing is the permission check and
  // takes the lock that keeps other programs out.
  const int appeared = OpenWithoutWaiting(Fd(folderFd_), name_, O_WRONLY | O_NOFOLLOW);
  if (appeared < 0) throw ErrnoError(errno, target_, path_);
  // What stands there now is someone's, whatever the run made before.
  if (made_) UnregisterTempFile(target_);
  made_ = false;
  CloseQuietly(targetFd_);
  targetFd_ = appeared;
  struct stat old;
  int refusal = 0;
  if (!Lock(appeared, LOCK_EX))
    refusal = file_code::kSharingViolation;
  else if (fstat(appeared, &old) != 0 || !S_ISREG(old.st_mode))
    refusal = file_code::kNotAFile;
  else if (old.st_nlink > 1)
    refusal = file_code::kOtherNames;  // a rename would split them
  if (refusal != 0) throw FileError(refusal, path_);
  replacing_ = true;
  targetIdentity_ = IdentityOf(old);
  metadataTime_ = -1;  // taken at the commit
}

void OutputFile::Abandon() {
  if (!temp_.empty()) UnregisterTempFile(temp_);
  const FileHandle own = holdFd_ != kNoFile ? holdFd_ : fd_;
  if (!tempName_.empty() && own != kNoFile) posix::RemoveOwnFile(Fd(folderFd_), tempName_, Fd(own));
  if (made_) {
    UnregisterTempFile(target_);
    posix::RemoveOwnFile(Fd(folderFd_), name_, Fd(targetFd_));
    made_ = false;
  }
  temp_.clear();
  tempName_.clear();
  CloseQuietly(fd_);
  CloseQuietly(holdFd_);
  CloseQuietly(targetFd_);
  CloseQuietly(folderFd_);
}

void OutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(Fd(fd_), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void OutputFile::Finish() {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  Flush();
  // On the disk before it takes the old file's place: FAT, exFAT and NTFS
  // keep no journal that would order the two.
  if (!temp_.empty() && fsync(Fd(fd_)) != 0) Fail();
  const int fd = Fd(std::exchange(fd_, kNoFile));
  if (close(fd) != 0 && errno != EINTR) Fail();
}

}  // namespace tavrinok

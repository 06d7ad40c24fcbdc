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

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat named, open;
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

void RemoveOwnFile(const std::string& path, int fd) {
  if (NamesOpenFile(path, fd)) unlink(path.c_str());
}

}  // namespace posix

namespace {

using posix::CloseQuietly;
using posix::Split;
using posix::SplitPath;

constexpr int kMostLinks = 40;  // as the kernel allows before ELOOP
constexpr std::size_t kLongestName = 255;
constexpr int kTempAttempts = 16;

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Another opener holding a conflicting lock is a sharing violation; file
// systems without lock support simply go unlocked.
bool Lock(int fd, int operation) {
  return flock(fd, operation | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

int Fd(FileHandle fd) {
  return static_cast<int>(fd);
}

// O_NONBLOCK keeps the opening of a FIFO from waiting for its other end;
// reads and writes then block as usual.
int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The file a path finally names when its links are followed, also when
// the last link points where nothing is yet.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return current;
    target.resize(static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : Split(current).folder + "/" + target;
  }
  throw FileError(file_code::kInvalidName, path);
}

int FolderFlags(int folder) {
  int flags = 0;
  return ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

// A folder whose entries cannot be renamed or removed (chattr +a or +i), or
// a sticky one where someone else's file may not be replaced: the temporary
// file could be made there but never put in place nor taken away again.
bool FolderRefusesReplacing(const std::string& folder, const struct stat* old) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  const bool fixedEntries = (FolderFlags(fd) & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  const bool sticky = fstat(fd, &info) == 0 && (info.st_mode & S_ISVTX) != 0;
  close(fd);
  const uid_t user = geteuid();
  return fixedEntries ||
         (sticky && old != nullptr && user != 0 && old->st_uid != user && info.st_uid != user);
}

// Another copy of the program writing a file not there yet holds a lock on
// its temporary file beside it.
bool AnotherCopyCreates(const SplitPath& target, const std::string& ownTemp) {
  DIR* folder = opendir(target.folder.c_str());
  if (folder == nullptr) return false;
  bool taken = false;
  while (const dirent* entry = readdir(folder)) {
    const std::string path = target.folder + "/" + entry->d_name;
    if (!IsTempNameFor(entry->d_name, target.name) || path == ownTemp) continue;
    const int fd = OpenWithoutWaiting(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info;
    taken = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_SH | LOCK_NB) != 0 &&
            errno == EWOULDBLOCK;
    close(fd);
    if (taken) break;
  }
  closedir(folder);
  return taken;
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

std::string UpperCase(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

// Asks the folder itself: a file made under a small-letter name, looked up
// in capitals. A folder where nothing can be made counts as case-blind, so
// that no two spellings are taken for two files there.
bool ProbeFolding(const std::string& folder) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    const std::string name = TempNameFor("tavrinok-probe");
    const std::string probe = folder + "/" + name;
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return true;
    struct stat info;
    const bool folds = stat((folder + "/" + UpperCase(name)).c_str(), &info) == 0;
    posix::RemoveOwnFile(probe, fd);
    close(fd);
    return folds;
  }
  return true;
}

bool FolderIsCaseBlind(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct statfs system;
  const bool casefolded = (FolderFlags(fd) & FS_CASEFOLD_FL) != 0;
  const bool mayFold = fstatfs(fd, &system) == 0 && MayFoldNames(system.f_type);
  close(fd);
  return casefolded || (mayFold && ProbeFolding(folder));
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
  if (stat(path.c_str(), &info) == 0) return PathIdentity{{info.st_dev, info.st_ino}, {}};
  if (errno != ENOENT) return std::nullopt;
  // A dangling link creates its target, so that is the file it names.
  const SplitPath parts = Split(ResolveLinks(path));
  if (parts.name.empty() || stat(parts.folder.c_str(), &info) != 0) return std::nullopt;
  return PathIdentity{{info.st_dev, info.st_ino}, parts.name};
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyPath(a);
  const auto second = IdentifyPath(b);
  if (first && second && *first == *second) return true;
  try {
    const SplitPath one = Split(ResolveLinks(a));
    const SplitPath other = Split(ResolveLinks(b));
    struct stat oneFolder, otherFolder;
    return one.name != other.name && FoldedEqual(one.name, other.name) &&
           stat(one.folder.c_str(), &oneFolder) == 0 &&
           stat(other.folder.c_str(), &otherFolder) == 0 &&
           oneFolder.st_dev == otherFolder.st_dev && oneFolder.st_ino == otherFolder.st_ino &&
           FolderIsCaseBlind(one.folder);
  } catch (const FileError&) {
    return false;  // a loop of links names no file; opening it fails anyway
  }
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
  const int fd = OpenWithoutWaiting(path, O_RDONLY);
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
  struct stat info;
  if (stat(path_.c_str(), &info) != 0) {
    // Links are followed by hand only to a target that is missing; a link
    // the system refuses to follow (another user's, in a sticky folder) is
    // refused here too.
    if (errno != ENOENT) throw ErrnoError(errno, path_, path_);
    return OpenReplacement();
  }
  if (S_ISREG(info.st_mode)) return OpenReplacement();
  // A disk device or a folder is never a waypoint file.
  if ((!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) || streams == Streams::kRefused)
    throw FileError(file_code::kNotAFile, path_);
  // A FIFO nobody reads fails here (ENXIO) instead of blocking.
  const int fd = OpenWithoutWaiting(path_, O_WRONLY);
  if (fd < 0) throw ErrnoError(errno, path_, path_);
  fd_ = fd;
}

void OutputFile::OpenReplacement() {
  target_ = ResolveLinks(path_);
  const SplitPath parts = Split(target_);
  if (parts.name.size() > kLongestName) throw FileError(file_code::kNameTooLong, path_);
  struct stat old;
  replacing_ = stat(target_.c_str(), &old) == 0;
  if (replacing_) {
    // Opening the file for writing is the permission check (a read-only
    // file is not replaced because its folder happens to be writable) and
    // takes the lock that keeps other copies out.
    const int fd = OpenWithoutWaiting(target_, O_WRONLY);
    if (fd < 0) throw ErrnoError(errno, target_, path_);
    targetFd_ = fd;
    int refusal = 0;
    if (!Lock(fd, LOCK_EX))
      refusal = file_code::kSharingViolation;
    else if (fstat(fd, &old) != 0)
      refusal = file_code::kDeviceError;
    else if (old.st_nlink > 1)
      refusal = file_code::kOtherNames;  // a rename would split them
    if (refusal != 0) {
      CloseQuietly(targetFd_);
      throw FileError(refusal, path_);
    }
  }
  if (FolderRefusesReplacing(parts.folder, replacing_ ? &old : nullptr)) {
    CloseQuietly(targetFd_);
    throw FileError(file_code::kAccessDenied, path_);
  }
  int fd = -1;
  std::string temp;
  int error = 0;
  {
    // Created and listed for the cleanup as one step: an ending signal
    // between the two would leave the file behind.
    const EndingDeferred creating;
    for (int attempt = 0; fd < 0 && attempt < kTempAttempts; ++attempt) {
      temp = parts.folder + "/" + TempNameFor(parts.name);
      fd = OpenWithoutWaiting(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                              replacing_ ? 0600 : 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    error = errno;
    if (fd >= 0) RegisterTempFile(temp);
  }
  if (fd < 0) {
    CloseQuietly(targetFd_);
    throw ErrnoError(error, target_, path_);
  }
  fd_ = fd;
  temp_ = temp;
  // The lock also stands for a target not created yet; a second descriptor
  // keeps it once the writing one is closed.
  holdFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (!Lock(fd, LOCK_EX) || holdFd_ < 0) {
    holdFd_ = kNoFile;
    Abandon();
    throw FileError(file_code::kSharingViolation, path_);
  }
  if (!replacing_ && AnotherCopyCreates(parts, temp_)) {
    Abandon();
    throw FileError(file_code::kSharingViolation, path_);
  }
  if (replacing_ && !KeepMetadata(old, Fd(targetFd_), fd)) {
    Abandon();
    throw FileError(file_code::kKeepsNoMetadata, path_);
  }
}

void OutputFile::KeepWhatAppeared() {
  // As at the start: opening it for writing is the permission check and
  // takes the lock that keeps other programs out.
  const int appeared = OpenWithoutWaiting(target_, O_WRONLY | O_NOFOLLOW);
  if (appeared < 0) throw ErrnoError(errno, target_, path_);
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
  else if (!KeepMetadata(old, appeared, Fd(holdFd_)) || fsync(Fd(holdFd_)) != 0)
    refusal = file_code::kKeepsNoMetadata;
  if (refusal != 0) throw FileError(refusal, path_);
}

void OutputFile::Abandon() {
  if (!temp_.empty()) {
    UnregisterTempFile(temp_);
    if (holdFd_ != kNoFile) posix::RemoveOwnFile(temp_, Fd(holdFd_));
    temp_.clear();
  }
  CloseQuietly(fd_);
  CloseQuietly(holdFd_);
  CloseQuietly(targetFd_);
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

void OutputFile::Commit() {
  CommitOutputs({this}, [](const std::string&) { return true; });
}

}  // namespace tavrinok

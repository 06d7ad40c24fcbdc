// The file layer on POSIX systems: descriptors, flock() for the sharing
// rule, errno mapped onto the program's codes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "conversion/file_layer.h"
#include "conversion/temp_cleanup.h"

namespace tavrinok {
namespace {

constexpr int kMostLinks = 40;  // as the kernel allows before ELOOP

struct SplitPath {
  std::string folder;
  std::string name;
};

SplitPath Split(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Another opener holding a conflicting lock is a sharing violation; file
// systems without lock support simply go unlocked.
bool Lock(int fd, int operation) {
  return flock(fd, operation | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void CloseQuietly(FileHandle& fd) {
  if (fd != kNoFile) close(static_cast<int>(fd));
  fd = kNoFile;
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

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat named, open;
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace

int FileCodeFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return IsFolder(Split(path).folder) ? file_code::kNotFound : file_code::kInvalidName;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return file_code::kInvalidName;
    case EMFILE:
    case ENFILE:
      return file_code::kTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return file_code::kAccessDenied;
    case ENOMEM:
      return file_code::kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return file_code::kDiskFull;
    case EIO:
      return file_code::kDeviceError;
    default:
      return error;
  }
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

std::optional<FileIdentity> IdentifyStandardOutput() {
  struct stat out;
  if (fstat(STDOUT_FILENO, &out) != 0) return std::nullopt;
  return FileIdentity{out.st_dev, out.st_ino};
}

InputFile::InputFile(FileHandle fd, std::string path) : fd_(fd), path_(std::move(path)) {
  struct stat info;
  if (fstat(Fd(fd_), &info) != 0) {
    const int error = errno;
    Close();
    throw FileError(FileCodeFromErrno(error, path_), path_);
  }
  if (!S_ISREG(info.st_mode)) {
    Close();
    throw FileError(file_code::kAccessDenied, path_);
  }
  identity_ = {info.st_dev, info.st_ino};
}

InputFile::InputFile(const std::string& path) : path_(path) {
  // An empty path would otherwise mean nothing at all; it names no file.
  if (path.empty()) throw FileError(file_code::kNotFound, path);
  const int fd = OpenWithoutWaiting(path, O_RDONLY);
  if (fd < 0) throw FileError(FileCodeFromErrno(errno, path), path);
  fd_ = fd;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode) ? EACCES : errno;
    Close();
    throw FileError(FileCodeFromErrno(error, path), path);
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
    if (fd < 0) throw FileError(FileCodeFromErrno(errno, pattern), kName);
    unlink(pattern.c_str());
  }
  InputFile copy(fd, kName);
  for (char block[64 * 1024];;) {
    ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(FileCodeFromErrno(errno, kName), kName);
    if (got == 0) break;
    for (const char* p = block; got > 0;) {
      const ssize_t put = write(Fd(copy.fd_), p, static_cast<std::size_t>(got));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw FileError(FileCodeFromErrno(errno, tmp + "/x"), kName);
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
    throw FileError(FileCodeFromErrno(errno, path_), path_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  for (;;) {
    const ssize_t got = read(Fd(fd_), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw FileError(FileCodeFromErrno(errno, {}), path_);
  }
}

std::uint64_t InputFile::Size() {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  struct stat info;
  if (fstat(Fd(fd_), &info) != 0) throw FileError(FileCodeFromErrno(errno, {}), path_);
  return static_cast<std::uint64_t>(info.st_size);
}

void OutputFile::Open(Streams streams) {
  struct stat info;
  if (stat(path_.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return OpenReplacement();
  // A disk device or a folder is never a waypoint file.
  if ((!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) || streams == Streams::kRefused)
    throw FileError(file_code::kAccessDenied, path_);
  // A FIFO nobody reads fails here (ENXIO) instead of blocking.
  const int fd = OpenWithoutWaiting(path_, O_WRONLY);
  if (fd < 0) throw FileError(FileCodeFromErrno(errno, path_), path_);
  fd_ = fd;
}

void OutputFile::OpenReplacement() {
  target_ = ResolveLinks(path_);
  struct stat old;
  const bool replacing = stat(target_.c_str(), &old) == 0;
  if (replacing) {
    // Opening the file for writing is the permission check (a read-only
    // file is not replaced because its folder happens to be writable) and
    // takes the lock that keeps other copies out.
    const int fd = OpenWithoutWaiting(target_, O_WRONLY);
    if (fd < 0) throw FileError(FileCodeFromErrno(errno, path_), path_);
    targetFd_ = fd;
    if (!Lock(fd, LOCK_EX)) {
      CloseQuietly(targetFd_);
      throw FileError(file_code::kSharingViolation, path_);
    }
  }
  const std::string temp = target_ + std::string(kTempSuffix);
  // The temporary file's lock also stands for a target not created yet. One
  // left by a crash is unlocked: remove it and start anew.
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    fd = OpenWithoutWaiting(temp, O_WRONLY | O_CREAT | O_EXCL, replacing ? 0600 : 0666);
    if (fd >= 0) break;
    const int error = errno;
    FileHandle stale = error == EEXIST ? OpenWithoutWaiting(temp, O_RDONLY | O_NOFOLLOW) : -1;
    const bool ours = stale != kNoFile && attempt < 3 && flock(Fd(stale), LOCK_EX | LOCK_NB) == 0;
    if (ours) unlink(temp.c_str());
    CloseQuietly(stale);
    if (ours) continue;
    CloseQuietly(targetFd_);
    if (error == EEXIST) throw FileError(file_code::kSharingViolation, path_);
    throw FileError(FileCodeFromErrno(error, target_), path_);
  }
  fd_ = fd;
  if (!Lock(fd, LOCK_EX) || !NamesOpenFile(temp, fd)) {
    // Another copy took the new file before we could lock it.
    CloseQuietly(fd_);
    CloseQuietly(targetFd_);
    throw FileError(file_code::kSharingViolation, path_);
  }
  temp_ = temp;
  RegisterTempFile(temp_);
  if (replacing) {
    // The new file keeps the old one's permissions and, where allowed, owner.
    [[maybe_unused]] const int owned = fchown(fd, old.st_uid, old.st_gid);
    fchmod(fd, old.st_mode & 07777);
  }
}

int OutputFile::LastErrorCode() const {
  return FileCodeFromErrno(errno, target_.empty() ? path_ : target_);
}

void OutputFile::Abandon() {
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    UnregisterTempFile(temp_);
    temp_.clear();
  }
  CloseQuietly(fd_);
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
  if (temp_.empty()) {
    const int fd = Fd(std::exchange(fd_, kNoFile));
    if (close(fd) != 0 && errno != EINTR) Fail();
  }
}

void OutputFile::Commit() {
  if (temp_.empty()) return;
  if (!RenameIntoPlace(temp_, target_)) Fail();
  temp_.clear();
  // Closed only now: until the rename the lock keeps the file ours.
  CloseQuietly(fd_);
  CloseQuietly(targetFd_);
}

}  // namespace tavrinok

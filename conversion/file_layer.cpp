/*
 * Wraps POSIX file descriptors for the converter's input and output, turning errno values into the
 * program's file codes so FileErrorText can word them. InputFile opens read-only under a shared
 * lock; OutputFile opens for writing under an exclusive lock without truncating, buffers writes
 * and empties the file only when Truncate is called. A lock already held elsewhere ends the
 * opening with a sharing violation. OutputFile remembers whether it created the file, so Abandon
 * removes only a file it made.
 */
#include "conversion/file_layer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrinok {
namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;

struct SplitPath {
  std::string folder;
  std::string name;
};

// "a/b.txt" gives {"a", "b.txt"}, "b.txt" gives {".", "b.txt"}, "/b" gives {"/", "b"}, and "a/"
// leaves the name empty.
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
void LockOrThrow(int& fd, int operation) {
  // Only EWOULDBLOCK, a conflicting lock, refuses the opening; any other flock failure leaves the
  // file open but unlocked.
  if (flock(fd, operation | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  close(fd);
  fd = -1;
  throw FileError(file_code::kSharingViolation);
}

}  // namespace

std::string FileErrorText(int code) {
  switch (code) {
    case file_code::kNotFound:
      return "File not found";
    case file_code::kInvalidName:
      return "Invalid filename";
    case file_code::kTooManyOpen:
      return "Too many open files";
    case file_code::kAccessDenied:
      return "File access denied";
    default:
      // Codes with no text of their own, including errno values passed through FileCodeFromErrno
      // unchanged, show as their number.
      return "I/O error " + std::to_string(code);
  }
}

int FileCodeFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // A missing file in an existing folder is not found; a missing folder makes the name itself
      // invalid.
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
    case ENOSPC:
    case EDQUOT:
      return file_code::kDiskFull;
    case EIO:
      return file_code::kDeviceError;
    default:
      return error;
  }
}

bool FileExists(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<PathIdentity> IdentifyPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat info;
  // An existing path is known by device and inode alone; a missing one by its folder's device and
  // inode plus its name, so two spellings of one place compare equal either way.
  if (stat(path.c_str(), &info) == 0) return PathIdentity{{info.st_dev, info.st_ino}, {}};
  if (errno != ENOENT) return std::nullopt;
  const SplitPath parts = Split(path);
  if (parts.name.empty() || stat(parts.folder.c_str(), &info) != 0) return std::nullopt;
  return PathIdentity{{info.st_dev, info.st_ino}, parts.name};
}

InputFile::InputFile(const std::string& path) {
  // An empty path would otherwise mean nothing at all; it names no file.
  if (path.empty()) throw FileError(file_code::kNotFound);
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(FileCodeFromErrno(errno, path));
  struct stat info;
  if (fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    Close();
    throw FileError(FileCodeFromErrno(error, path));
  }
  identity_ = {info.st_dev, info.st_ino};
  // Taken after fstat, so a folder is refused before any lock; a refused lock closes fd_ before
  // the throw.
  LockOrThrow(fd_, LOCK_SH);
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
  Close();
}

void InputFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  if (fd_ < 0) throw FileError(file_code::kNotOpen);
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // Interrupted reads are retried; a return of zero is passed on as the end of the file.
    if (errno != EINTR) throw FileError(FileCodeFromErrno(errno, {}));
  }
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  if (path.empty()) throw FileError(file_code::kNotFound);
  // Tell a file this opening creates from one that was there before.
  do {
    // No O_TRUNC: an existing file keeps its bytes until Truncate runs under the lock.
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) {
      fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      created_ = fd_ >= 0;
    }
  } while (fd_ < 0 && errno == EEXIST);
  if (fd_ < 0) throw FileError(FileCodeFromErrno(errno, path));
  LockOrThrow(fd_, LOCK_EX);
  buffer_.reserve(kWriteBufferSize);
}

// Only closes; bytes still buffered are lost unless Close ran first.
OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

void OutputFile::Fail(int error) {
  close(fd_);
  fd_ = -1;
  throw FileError(FileCodeFromErrno(error, path_));
}

void OutputFile::Truncate() {
  struct stat info;
  if (fstat(fd_, &info) != 0) Fail(errno);
  // Only regular files are emptied; a pipe or device is written as it is.
  if (S_ISREG(info.st_mode) && ftruncate(fd_, 0) != 0) Fail(errno);
}

void OutputFile::Abandon() {
  if (fd_ < 0) return;
  // A file that existed before is left in place, though it may already be truncated or written.
  if (created_) unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(file_code::kNotOpen);
  // With 200 KiB buffered and 100 KiB more, the buffer is flushed first; writes of 256 KiB or more
  // go straight to the file.
  if (buffer_.size() + bytes.size() > kWriteBufferSize) Flush();
  if (bytes.size() >= kWriteBufferSize)
    WriteAll(bytes);
  else
    buffer_ += bytes;
}

void OutputFile::Flush() {
  WriteAll(buffer_);
  buffer_.clear();
}

void OutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  // Cleared before close so a failing close is not retried by the destructor.
  fd_ = -1;
  if (close(fd) != 0 && errno != EINTR) throw FileError(FileCodeFromErrno(errno, path_));
}

}  // namespace tavrinok

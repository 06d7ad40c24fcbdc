// Every file operation of the program goes through here: existence tests,
// opening, sharing, buffered reads and writes, and closing. Failures become
// FileError with the code the program's messages are written for.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrinok {

namespace file_code {
constexpr int kNotFound = 2;
constexpr int kInvalidName = 3;
constexpr int kTooManyOpen = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotOpen = 103;  // a write to an output the run never opened
constexpr int kSharingViolation = 32;
constexpr int kDiskFull = 112;
constexpr int kDeviceError = 1117;
}  // namespace file_code

// "File not found", "I/O error 112", ...
std::string FileErrorText(int code);

class FileError : public std::runtime_error {
 public:
  explicit FileError(int code) : std::runtime_error(FileErrorText(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The program's code for a failed system call on `path`.
int FileCodeFromErrno(int error, const std::string& path);

// True when something other than a folder exists at the path.
bool FileExists(const std::string& path);

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Identity of the file a path names, also for a file not created yet (then
// the folder's identity plus the last path component), so that different
// spellings of one path compare equal.
struct PathIdentity {
  FileIdentity file;
  std::string missingName;  // empty when the file exists
  bool operator==(const PathIdentity&) const = default;
};
std::optional<PathIdentity> IdentifyPath(const std::string& path);

// Anything the line reader can pull bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes; 0 means the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// A file open for reading. Others may read it meanwhile but not write it.
class InputFile final : public ByteSource {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;
  FileIdentity identity() const { return identity_; }
  void Close();

 private:
  int fd_ = -1;
  FileIdentity identity_;
};

// A file open for writing, held exclusively. Opening never truncates, so a
// refused opening cannot damage the file; Truncate() empties it once every
// output of a run has been opened.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Truncate();
  // Closes without writing anything more and removes the file if this
  // opening created it, for a run that could not get all its outputs.
  void Abandon();
  void Write(std::string_view bytes);
  // Flushes and closes; a failure here is a write error like any other.
  void Close();
  bool is_open() const { return fd_ >= 0; }

 private:
  void Flush();
  void WriteAll(std::string_view bytes);
  void Fail(int error);

  int fd_ = -1;
  bool created_ = false;
  std::string path_;
  std::string buffer_;
};

}  // namespace tavrinok

// Every file operation of the program goes through here: existence tests,
// opening, sharing, buffered reads and writes, safe replacement and closing.
// Failures become FileError with the code the program's messages are written
// for, and the path they concern. The system calls live in file_layer_posix.cpp
// and file_layer_win32.cpp; paths are byte strings, on Windows always UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinok {

namespace file_code {
// A system error number the program has no code for; FileError::systemError()
// holds it.
constexpr int kSystemError = -1;
constexpr int kNotFound = 2;
constexpr int kInvalidName = 3;
constexpr int kTooManyOpen = 4;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kWriteProtected = 19;  // a read-only file system
constexpr int kSharingViolation = 32;
constexpr int kNotOpen = 103;          // a write to an output the run never opened
constexpr int kSourceChanged = 104;    // the source differs between the two passes
constexpr int kNotAFile = 105;         // a folder, device, pipe or socket
constexpr int kOtherNames = 106;       // hard links that a replacement would split
constexpr int kKeepsNoMetadata = 107;  // owner, mode or attributes that cannot be kept
constexpr int kSameFile = 108;         // an output that names the source or the other output
constexpr int kNoReader = 109;         // a FIFO output that nobody reads
constexpr int kTooLarge = 110;         // larger than any file of its kind
constexpr int kDiskFull = 112;
constexpr int kNameTooLong = 206;
constexpr int kDeviceError = 1117;
}  // namespace file_code

// "File not found", "I/O error 112", ...
std::string FileErrorText(int code);

// An output that a failed commit could not put back as it was.
struct LeftOutput {
  std::string path;     // as given
  bool isNew = true;    // the new file stands under the name; else nothing does
  std::string oldCopy;  // where the old file lies; empty when there was none
};

class FileError : public std::runtime_error {
 public:
  // One of the program's own reasons.
  explicit FileError(int code, std::string path = {}) : FileError(code, 0, std::move(path)) {}
  // A failed system call: its error number, and the program's code for it
  // (kSystemError when there is none).
  FileError(int code, int systemError, std::string path)
      : std::runtime_error(FileErrorText(code == file_code::kSystemError ? systemError : code)),
        code_(code),
        systemError_(systemError),
        path_(std::move(path)) {}
  int code() const { return code_; }
  // 0 for the program's own reasons.
  int systemError() const { return systemError_; }
  // The path as the caller gave it; empty where no single file is concerned.
  const std::string& path() const { return path_; }
  // The outputs a failed commit left changed; empty when all are as they were.
  const std::vector<LeftOutput>& left() const { return left_; }
  FileError&& Leaving(std::vector<LeftOutput> left) && {
    left_ = std::move(left);
    return std::move(*this);
  }

 private:
  int code_;
  int systemError_;
  std::string path_;
  std::vector<LeftOutput> left_;
};

// The program's code for the system call on `path` that has just failed: on
// Windows the system's own error code, which the codes above are; elsewhere
// errno mapped onto them.
int LastFileErrorCode(const std::string& path);

#ifndef _WIN32
// The program's code for a failed system call on `path`, kSystemError for an
// errno it has none for.
int FileCodeFromErrno(int error, const std::string& path);
// The error of a failed system call on `path`, reported for `shown`.
FileError ErrnoError(int error, const std::string& path, std::string shown);
#endif

// A replacement is written under the target's name with a random part and
// this added, see TempNameFor.
inline constexpr std::string_view kTempSuffix = ".tavrinok-tmp";

// A file descriptor, or on Windows a HANDLE; kNoFile when none is open.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// True when something other than a folder exists at the path.
bool FileExists(const std::string& path);

// Device and inode, or on Windows volume serial number and file index.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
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

// True when two paths name one file: one identity, or two spellings that a
// case-blind folder (FAT, exFAT, NTFS, case-folded ext4) takes for one name,
// also where the system gives each spelling an identity of its own.
bool NameOneFile(const std::string& a, const std::string& b);

// The file standard output writes to, when it is one.
std::optional<FileIdentity> IdentifyStandardOutput();

// The file or pipe standard input reads, when it is one: an output naming it
// would overwrite the table or block on a pipe only this process reads.
std::optional<FileIdentity> IdentifyStandardInput();

// Anything the line reader can pull bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes; 0 means the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Bytes by position, for containers read from their end (zip archives).
class RandomAccessSource {
 public:
  virtual ~RandomAccessSource() = default;
  virtual std::uint64_t Size() = 0;
  // Fills up to `size` bytes from `offset`; fewer only at the end.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

// A regular file open for reading. Others may read it meanwhile but not
// write it. Anything else (a folder, pipe, device or socket) is refused
// without blocking, since it could not be read twice or might never end.
class InputFile final : public ByteSource, public RandomAccessSource {
 public:
  explicit InputFile(const std::string& path);
  // Standard input, copied once into a temporary file that goes with the
  // last handle (unnamed, or deleted on close), so that it reads like any
  // table, from any kind of input.
  static InputFile CopyOfStandardInput();
  InputFile(InputFile&& other) noexcept;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t Size() override;
  // Moves the reading position, as Read() does.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  // Back to the first byte of the same open file.
  void Rewind();
  void Seek(std::uint64_t offset);
  FileIdentity identity() const { return identity_; }
  void Close();

 private:
  InputFile(FileHandle fd, std::string path);

  FileHandle fd_ = kNoFile;
  std::string path_;
  FileIdentity identity_;
};

// An output file. A regular file, or a path where nothing is yet, is
// written into a temporary file beside it (beside the file a link points to,
// as the system follows the link, except on Windows), created for this output
// alone; only a commit puts it in the file's place, so a run that fails or is
// interrupted leaves the old file as it was. Opening it records what stands at
// the path (nothing, or which file), and the commit replaces only that: a file
// that appeared or was put there since is asked about again, and a path that
// was free is only ever created, never replaced. The replacement keeps the
// owner, mode and extended attributes (ACLs among them) the old file has at
// the commit, on Windows its attributes, security and streams; a file with
// other hard links, or whose owner or attributes cannot be kept, is refused,
// on Windows also a read-only one and one that another program holds open
// without delete sharing. Character devices and pipes with a reader (on
// Windows also NUL, CON and ports) are written directly. While it is open,
// another copy of the program can neither write the file nor read it as a
// source.
class OutputFile {
 public:
  // Files that must survive as files (the settings) refuse devices, pipes
  // and, on POSIX systems, links.
  enum class Streams { kWrittenDirectly, kRefused };
  explicit OutputFile(const std::string& path, Streams streams = Streams::kWrittenDirectly);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes);
  // Room for up to `size` bytes, at most kWriteBufferSize, after those
  // written, to be filled in place and taken with Written(end of them): a
  // line built there is not copied once more. Valid until the next call.
  static constexpr std::size_t kWriteBufferSize = 256 * 1024;
  char* Space(std::size_t size);
  void Written(const char* end);
  // Writes out what is buffered, puts it on the disk and closes the file;
  // every write error shows here at the latest.
  void Finish();
  // Replaces the file with what was written. Call after Finish().
  void Commit();
  // Drops what was written; the file stays as it was.
  void Abandon();
  const std::string& path() const { return path_; }
  // A file of someone's stood at the path when it was opened: the one the
  // user is asked about, and the only one the commit replaces unasked.
  bool Replaces() const { return replacing_ && !made_; }

 private:
  friend struct OutputCommit;
  friend bool CommitOutputs(const std::vector<OutputFile*>& outputs,
                            const std::function<bool(const std::string&)>& mayReplace,
                            std::vector<std::string>& oldFilesLeft);
  void Open(Streams streams);
  void OpenReplacement();
  // The user agreed to replace a file that appeared at the target after
  // this output was opened: it becomes the file the commit replaces.
  void KeepWhatAppeared();
  void Flush();
  void WriteAll(std::string_view bytes);
  // On Windows: the program's code for the system call on this file that
  // has just failed.
  int LastErrorCode() const;
  [[noreturn]] void Fail();

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced, links followed
  std::string temp_;    // empty when written directly
  FileHandle fd_ = kNoFile;
  FileHandle targetFd_ = kNoFile;  // holds the lock on an existing target
  FileHandle holdFd_ = kNoFile;    // keeps the temporary file locked once closed
  FileHandle folderFd_ = kNoFile;  // on POSIX: the target's folder, names relative to it
  std::string name_;               // on POSIX: the target's and the temporary file's names
  std::string tempName_;           // in that folder
  FileIdentity targetIdentity_;    // the file that stood at the target
  FileIdentity tempIdentity_;      // on Windows: the temporary file's, which renames keep
  std::int64_t metadataTime_ = 0;  // on POSIX: when the target's metadata last changed
  bool replacing_ = false;         // a file stood at the target when opened
  bool made_ = false;              // on POSIX: that file is the run's own, made through a link
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
};

// Puts every finished output in its file's place, or none: when one cannot
// be put in place, those before it are put back and the error leaves as
// FileError, naming (left()) any that could not be. A target that is not
// the file its output recorded (one appeared, or another was put there) is
// replaced only when `mayReplace` (given that output's path) says yes;
// otherwise nothing is put in place and the result is false. Once it returns
// true the new files are on the disk, folders included; `oldFilesLeft` then
// names any old file that could not be removed, under its temporary name.
bool CommitOutputs(const std::vector<OutputFile*>& outputs,
                   const std::function<bool(const std::string&)>& mayReplace,
                   std::vector<std::string>& oldFilesLeft);

}  // namespace tavrinok

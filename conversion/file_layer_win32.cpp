// The file layer on Windows: handles, the share modes of CreateFileW for the
// sharing rule (a reader shares reading only; a writer lets others read), and
// GetLastError(), whose codes are the program's own. Paths are UTF-8 and
// widened at each call.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "conversion/file_layer.h"
#include "conversion/temp_cleanup.h"
#include "conversion/wide_path_win32.h"

namespace tavrinok {
namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

HANDLE Handle(FileHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

FileHandle Adopt(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

void CloseQuietly(FileHandle& handle) {
  if (handle != kNoFile) CloseHandle(Handle(handle));
  handle = kNoFile;
}

int LastError() {
  return static_cast<int>(GetLastError());
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Only looks: shares everything, and opens folders too.
std::optional<FileIdentity> IdentifyExisting(const std::string& path) {
  const HANDLE handle =
      CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto identity = IdentityOf(handle);
  CloseHandle(handle);
  return identity;
}

struct SplitPath {
  std::string folder;
  std::string name;
};

// Either slash separates; "C:name" is a name in drive C's current folder.
SplitPath Split(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const bool drive = path.size() >= 2 && path[1] == ':';
  const std::size_t nameStart = slash != std::string::npos ? slash + 1 : drive ? 2 : 0;
  if (nameStart == 0) return {std::string(1, '.'), path};
  std::string folder = path.substr(0, nameStart);
  const bool root = folder.size() == 1 || (drive && folder.size() == 3);
  if (folder.back() == ':')
    folder += '.';
  else if (!root)
    folder.pop_back();
  return {folder, path.substr(nameStart)};
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A temporary file that no handle holds any more was left by a crash: taking
// it without sharing fails while another copy writes it.
bool RemoveStale(const std::string& temp) {
  const HANDLE handle = CreateFileW(Widen(temp).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

FileHandle OpenForReading(const std::string& path) {
  // An empty path would otherwise mean nothing at all; it names no file.
  if (path.empty()) throw FileError(file_code::kNotFound, path);
  // Sharing reading only: nobody may write the table while the run reads it.
  // A folder fails here with access denied.
  const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw FileError(LastError(), path);
  return Adopt(handle);
}

}  // namespace

int LastFileErrorCode(const std::string&) {
  return LastError();
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<PathIdentity> IdentifyPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (const auto identity = IdentifyExisting(path)) return PathIdentity{*identity, {}};
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  // Names differ only in case for the same file; beyond ASCII the second
  // opening's sharing violation tells.
  const SplitPath parts = Split(path);
  const auto folder = parts.name.empty() ? std::nullopt : IdentifyExisting(parts.folder);
  if (!folder) return std::nullopt;
  return PathIdentity{*folder, UpperAscii(parts.name)};
}

std::optional<FileIdentity> IdentifyStandardOutput() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_DISK)
    return std::nullopt;
  return IdentityOf(out);
}

InputFile::InputFile(FileHandle fd, std::string path) : fd_(fd), path_(std::move(path)) {
  // A device, console or pipe could not be read twice or might never end.
  const auto identity =
      GetFileType(Handle(fd_)) == FILE_TYPE_DISK ? IdentityOf(Handle(fd_)) : std::nullopt;
  if (!identity) {
    Close();
    throw FileError(file_code::kAccessDenied, path_);
  }
  identity_ = *identity;
}

InputFile::InputFile(const std::string& path) : InputFile(OpenForReading(path), path) {}

InputFile InputFile::CopyOfStandardInput() {
  const std::string kName = "-";
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) throw FileError(file_code::kInvalidName, kName);
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(folder, L"tav", 0, name) == 0) throw FileError(LastError(), kName);
  // Deleted with its last handle, also when the process is ended.
  const HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    DeleteFileW(name);
    throw FileError(error, kName);
  }
  InputFile copy(Adopt(handle), kName);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (char block[64 * 1024];;) {
    DWORD got = 0;
    if (!ReadFile(input, block, sizeof block, &got, nullptr)) {
      // The writing end of a pipe closed: the end of the input.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      throw FileError(LastError(), kName);
    }
    if (got == 0) break;
    DWORD put = 0;
    if (!WriteFile(handle, block, got, &put, nullptr) || put != got)
      throw FileError(LastError(), kName);
  }
  copy.Rewind();
  return copy;
}

void InputFile::Close() {
  CloseQuietly(fd_);
}

void InputFile::Seek(std::uint64_t offset) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(Handle(fd_), position, nullptr, FILE_BEGIN))
    throw FileError(LastError(), path_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  DWORD got = 0;
  if (!ReadFile(Handle(fd_), buffer, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got,
                nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw FileError(LastError(), path_);
  }
  return got;
}

std::uint64_t InputFile::Size() {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle(fd_), &size)) throw FileError(LastError(), path_);
  return static_cast<std::uint64_t>(size.QuadPart);
}

void OutputFile::Open(Streams streams) {
  // Opening an existing file for writing is the permission check (a
  // read-only file is not replaced because its folder happens to be
  // writable) and, sharing reading only, keeps other copies from writing it
  // or reading it as a source. A folder fails here with access denied.
  const HANDLE existing = CreateFileW(Widen(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) throw FileError(LastError(), path_);
  } else if (GetFileType(existing) != FILE_TYPE_DISK) {
    // NUL, CON, a port or a pipe.
    fd_ = Adopt(existing);
    if (streams == Streams::kRefused) {
      Abandon();
      throw FileError(file_code::kAccessDenied, path_);
    }
    return;
  } else {
    targetFd_ = Adopt(existing);
  }
  target_ = path_;
  OpenReplacement();
}

void OutputFile::OpenReplacement() {
  const std::string temp = target_ + std::string(kTempSuffix);
  // The write access held keeps every other copy out of the temporary file,
  // which also stands for a target not created yet. Deletion is shared so
  // that the cleanup on Ctrl+C can remove it while it is open.
  for (int attempt = 0;; ++attempt) {
    const HANDLE handle =
        CreateFileW(Widen(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      fd_ = Adopt(handle);
      break;
    }
    const int error = LastError();
    if (error == ERROR_FILE_EXISTS && attempt < 3 && RemoveStale(temp)) continue;
    CloseQuietly(targetFd_);
    throw FileError(error == ERROR_FILE_EXISTS ? file_code::kSharingViolation : error, path_);
  }
  temp_ = temp;
  RegisterTempFile(temp_);
}

int OutputFile::LastErrorCode() const {
  return LastError();
}

void OutputFile::Abandon() {
  if (!temp_.empty()) {
    DeleteFileW(Widen(temp_).c_str());
    UnregisterTempFile(temp_);
    temp_.clear();
  }
  CloseQuietly(fd_);
  CloseQuietly(targetFd_);
}

void OutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(Handle(fd_), bytes.data(),
                   static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer)), &put, nullptr))
      Fail();
    bytes.remove_prefix(put);
  }
}

void OutputFile::Finish() {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  Flush();
  // On the disk before it takes the old file's place.
  if (!temp_.empty() && !FlushFileBuffers(Handle(fd_))) Fail();
  if (temp_.empty() && !CloseHandle(Handle(std::exchange(fd_, kNoFile)))) Fail();
}

void OutputFile::Commit() {
  if (temp_.empty()) return;
  // The old file's handle would keep it from being replaced.
  CloseQuietly(targetFd_);
  if (!RenameIntoPlace(temp_, target_)) Fail();
  temp_.clear();
  CloseQuietly(fd_);
}

}  // namespace tavrinok

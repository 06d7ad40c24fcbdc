// The file layer on Windows: handles, the share modes of CreateFileW for the
// sharing rule (a reader shares reading and writing; a writer lets others
// read), and
// GetLastError(), whose codes are the program's own. Paths are UTF-8 and
// widened at each call, long ones to their \\?\ form.
#include "conversion/files/file_layer_win32.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "conversion/files/file_layer.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_names.h"
#include "conversion/files/wide_path_win32.h"

namespace tavrinok {
namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kTempAttempts = 16;

HANDLE Handle(FileHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

FileHandle Adopt(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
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
std::optional<FileIdentity> Identify(const std::string& path, DWORD flags) {
  const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto identity = IdentityOf(handle);
  CloseHandle(handle);
  return identity;
}

// Gone once its last handle closes; the handle needs DELETE access.
void DeleteOnClose(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

struct SplitPath {
  std::string folder;
  std::string name;
};

// Either slash separates; "C:name" is a name in drive C's current folder.
std::size_t NameStart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const bool drive = path.size() >= 2 && path[1] == ':';
  return slash != std::string::npos ? slash + 1 : drive ? 2 : 0;
}

SplitPath Split(const std::string& path) {
  const std::size_t nameStart = NameStart(path);
  if (nameStart == 0) return {std::string(1, '.'), path};
  std::string folder = path.substr(0, nameStart);
  const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
  if (folder.back() == ':')
    folder += '.';
  else if (!root)
    folder.pop_back();
  return {folder, path.substr(nameStart)};
}

// Names as NTFS matches them: case-blind, Cyrillic and the rest included.
std::string FoldedCase(const std::string& name) {
  const std::wstring wide = Widen(name);
  const int length = static_cast<int>(wide.size());
  const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length,
                                 nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return name;
  std::wstring upper(static_cast<std::size_t>(size), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length, upper.data(), size,
                nullptr, nullptr, 0);
  return Narrow(upper);
}

// The old file's hidden, system and like attributes on its replacement.
// ReplaceFileW carries them too on Windows; Wine's does not.
bool KeepAttributes(HANDLE replacement, DWORD attributes) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = (attributes & kKept) != 0 ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(replacement, FileBasicInfo, &basic, sizeof basic) != 0;
}

HANDLE OpenExisting(const std::string& path, DWORD access) {
  return CreateFileW(SystemPath(path).c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Another copy of the program writing a file not there yet holds its
// temporary file beside it open for writing.
bool AnotherCopyCreates(const std::string& target, const std::string& ownTemp) {
  const std::size_t nameStart = NameStart(target);
  const std::string folder = target.substr(0, nameStart);
  const std::string name = target.substr(nameStart);
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileW(SystemPath(folder + "*" + std::string(kTempSuffix)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool taken = false;
  do {
    const std::string candidate = Narrow(found.cFileName);
    const std::string path = Narrow(SystemPath(folder + candidate));
    if (!IsTempNameFor(candidate, name) || path == ownTemp) continue;
    const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    taken = handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  } while (!taken && FindNextFileW(search, &found));
  FindClose(search);
  return taken;
}

FileHandle OpenForReading(const std::string& path) {
  // An empty path would otherwise mean nothing at all; it names no file.
  if (path.empty()) throw FileError(file_code::kNotFound, path);
  // Sharing writing too: Excel keeps a table it saved open for writing. A
  // table changed between the passes is noticed by the run; only a program
  // that shares nothing keeps it from being read. A folder fails here with
  // access denied.
  const HANDLE handle =
      CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw FileError(LastError(), path);
  return Adopt(handle);
}

}  // namespace

namespace win32 {

void CloseQuietly(FileHandle& handle) {
  if (handle != kNoFile) CloseHandle(Handle(handle));
  handle = kNoFile;
}

std::optional<FileIdentity> IdentifyExisting(const std::string& path) {
  return Identify(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

std::string NameBeside(const std::string& target) {
  const std::size_t nameStart = NameStart(target);
  return Narrow(SystemPath(target.substr(0, nameStart) + TempNameFor(target.substr(nameStart))));
}

void RemoveOwnFile(const std::string& path, const FileIdentity& made) {
  const HANDLE handle =
      CreateFileW(SystemPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  if (IdentityOf(handle) == made) DeleteOnClose(handle);
  CloseHandle(handle);
}

}  // namespace win32

using win32::CloseQuietly;

int LastFileErrorCode(const std::string&) {
  return LastError();
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<PathIdentity> IdentifyPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (const auto identity = Identify(path, 0)) return PathIdentity{*identity, {}};
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  // Names that differ only in case name one file.
  const SplitPath parts = Split(path);
  const auto folder = parts.name.empty() ? std::nullopt : Identify(parts.folder, 0);
  if (!folder) return std::nullopt;
  return PathIdentity{*folder, FoldedCase(parts.name)};
}

std::optional<FileIdentity> IdentifyStandardOutput() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_DISK)
    return std::nullopt;
  return IdentityOf(out);
}

std::optional<FileIdentity> IdentifyStandardInput() {
  // A pipe has no identity an output path could name.
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_DISK)
    return std::nullopt;
  return IdentityOf(in);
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
  // Deletion is what a replacement needs: a program holding the file open
  // without delete sharing (a map viewer can) is found here, before anything
  // is written, rather than once the other output has been replaced.
  const HANDLE probe =
      CreateFileW(SystemPath(path_).c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  const int probeError = LastError();
  if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
  // Opening an existing file for writing is the permission check and,
  // sharing reading only, keeps other copies from writing it. A folder fails
  // here with access denied.
  const HANDLE existing = OpenExisting(path_, GENERIC_WRITE);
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
  } else if (probe == INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    throw FileError(probeError, path_);
  } else {
    targetFd_ = Adopt(existing);
    replacing_ = true;
    if (const auto identity = IdentityOf(existing)) targetIdentity_ = *identity;
  }
  target_ = path_;
  OpenReplacement();
}

void OutputFile::OpenReplacement() {
  BY_HANDLE_FILE_INFORMATION old{};
  if (replacing_) {
    int refusal = 0;
    if (!GetFileInformationByHandle(Handle(targetFd_), &old))
      refusal = LastError();
    else if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
      refusal = file_code::kAccessDenied;  // also where the system would let it be written
    else if (old.nNumberOfLinks > 1)
      refusal = file_code::kOtherNames;  // a replacement would split them
    if (refusal != 0) {
      CloseQuietly(targetFd_);
      throw FileError(refusal, path_);
    }
  }
  // Created exclusively under a name of its own; deletion is shared so that
  // the cleanup on Ctrl+C can remove it while it is open.
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string temp;
  int error = 0;
  {
    // Created and listed for the cleanup as one step: a console event
    // between the two would leave the file behind.
    const EndingDeferred creating;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < kTempAttempts; ++attempt) {
      temp = win32::NameBeside(target_);
      handle = CreateFileW(Widen(temp).c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      error = LastError();
      if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
    }
    if (handle != INVALID_HANDLE_VALUE) {
      // Held first, so that a failure below still removes the file.
      fd_ = Adopt(handle);
      temp_ = std::move(temp);
      RegisterTempFile(temp_);
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    CloseQuietly(targetFd_);
    throw FileError(error, path_);
  }
  const auto identity = IdentityOf(handle);
  if (!identity || (replacing_ && !KeepAttributes(handle, old.dwFileAttributes))) {
    Abandon();
    throw FileError(file_code::kKeepsNoMetadata, path_);
  }
  tempIdentity_ = *identity;
  if (!replacing_ && AnotherCopyCreates(target_, temp_)) {
    Abandon();
    throw FileError(file_code::kSharingViolation, path_);
  }
}

int OutputFile::LastErrorCode() const {
  return LastError();
}

void OutputFile::KeepWhatAppeared() {
  const HANDLE appeared =
      CreateFileW(SystemPath(target_).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known =
      appeared != INVALID_HANDLE_VALUE && GetFileInformationByHandle(appeared, &info);
  if (appeared != INVALID_HANDLE_VALUE) CloseHandle(appeared);
  // As at the start.
  if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
    throw FileError(file_code::kAccessDenied, path_);
  if (known && info.nNumberOfLinks > 1) throw FileError(file_code::kOtherNames, path_);
  replacing_ = true;
  targetIdentity_ = {info.dwVolumeSerialNumber,
                     (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  HANDLE temp = CreateFileW(SystemPath(temp_).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool kept =
      known && temp != INVALID_HANDLE_VALUE && KeepAttributes(temp, info.dwFileAttributes);
  if (temp != INVALID_HANDLE_VALUE) CloseHandle(temp);
  if (!kept) throw FileError(file_code::kKeepsNoMetadata, path_);
}

void OutputFile::Abandon() {
  if (!temp_.empty()) {
    UnregisterTempFile(temp_);
    if (fd_ != kNoFile)
      DeleteOnClose(Handle(fd_));
    else
      win32::RemoveOwnFile(temp_, tempIdentity_);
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
  // On the disk before it takes the old file's place: FAT and exFAT keep no
  // journal that would order the two. Closed here, with the result known.
  if (!temp_.empty() && !FlushFileBuffers(Handle(fd_))) Fail();
  if (!CloseHandle(Handle(std::exchange(fd_, kNoFile)))) Fail();
}

}  // namespace tavrinok

// The part of the file layer that makes no system call: error texts, the
// output's buffering and the question about a file that appeared.
#include "conversion/files/file_layer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "conversion/files/place_outputs.h"
#include "conversion/files/temp_cleanup.h"

namespace tavrinok {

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
    case file_code::kOutOfMemory:
      return "Out of memory";
    default:
      return "I/O error " + std::to_string(code);
  }
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, kNoFile)),
      path_(std::move(other.path_)),
      identity_(other.identity_) {}

InputFile::~InputFile() {
  Close();
}

void InputFile::Rewind() {
  Seek(0);
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  Seek(offset);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t got = Read(buffer + done, size - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

OutputFile::OutputFile(const std::string& path, Streams streams)
    : path_(path), buffer_(std::make_unique<char[]>(kWriteBufferSize)) {
  if (path.empty()) throw FileError(file_code::kNotFound, path);
  // Whatever fails on the way, memory running out too, takes back what was
  // opened and made so far.
  try {
    Open(streams);
  } catch (...) {
    Abandon();
    throw;
  }
}

OutputFile::~OutputFile() {
  Abandon();
}

void OutputFile::Fail() {
#ifdef _WIN32
  const FileError error(LastErrorCode(), path_);
#else
  const FileError error = ErrnoError(errno, target_.empty() ? path_ : target_, path_);
#endif
  Abandon();
  throw error;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  if (buffered_ + bytes.size() > kWriteBufferSize) Flush();
  if (bytes.size() >= kWriteBufferSize) {
    WriteAll(bytes);
  } else {
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
  }
}

char* OutputFile::Space(std::size_t size) {
  if (fd_ == kNoFile) throw FileError(file_code::kNotOpen, path_);
  if (size > kWriteBufferSize) throw std::length_error("OutputFile::Space");
  if (buffered_ + size > kWriteBufferSize) Flush();
  return buffer_.get() + buffered_;
}

void OutputFile::Written(const char* end) {
  buffered_ = static_cast<std::size_t>(end - buffer_.get());
}

void OutputFile::Flush() {
  WriteAll({buffer_.get(), buffered_});
  buffered_ = 0;
}

bool CommitOutputs(const std::vector<OutputFile*>& outputs,
                   const std::function<bool(const std::string&)>& mayReplace,
                   std::vector<std::string>& oldFilesLeft) {
  for (;;) {
    OutputFile* changed = nullptr;
    {
      const EndingDeferred allOrNone;
      changed = PlaceOutputs(outputs, oldFilesLeft);
      if (changed == nullptr) return true;
    }
    // Asked with no signal held back; the file found stays until every
    // output is in place, and stays for good on no.
    if (!mayReplace(changed->path())) {
      for (OutputFile* output : outputs) output->Abandon();
      return false;
    }
    changed->KeepWhatAppeared();
  }
}

void OutputFile::Commit() {
  std::vector<std::string> oldFilesLeft;
  CommitOutputs(
      {this}, [](const std::string&) { return true; }, oldFilesLeft);
}

}  // namespace tavrinok

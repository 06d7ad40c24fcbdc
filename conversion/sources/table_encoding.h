// A table's text stays in one of two encodings: a Windows-1251 table's bytes
// as they are, and UTF-8 for a table saved as UTF-8 or UTF-16, decoded once
// before lines, Ctrl-Z, TABs or fields are looked at. Each writer brings text
// into its own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"

namespace tavrinok {

enum class TableEncoding { kAuto, kWindows1251, kUtf8, kUtf16Le, kUtf16Be };

// The encoding of text the reader hands on.
enum class TextEncoding { kWindows1251, kUtf8 };

// The encoding to read a table in, never kAuto. For kAuto it reads `source`
// from where it stands: a mark (EF BB BF, FF FE, FE FF) decides; without one
// the zero bytes of UTF-16 text (LE or BE) in its first 64 KiB, then, up to
// the first Ctrl-Z, its lines that hold a byte of 0x80 or more: UTF-8 when
// at most a third of them are invalid UTF-8, else Windows-1251. An explicit
// encoding is returned as it is, with nothing read. The caller rewinds.
TableEncoding ResolveEncoding(ByteSource& source, TableEncoding requested);

// The Windows-1251 byte of a code point, or '?' when there is none.
char ToWindows1251(char32_t codePoint);
// The code point of a Windows-1251 byte; 0 for 0x98, which has none.
char32_t FromWindows1251(unsigned char byte);

// UTF-8 text, as the decoder writes it, narrowed to Windows-1251: a
// character Windows-1251 lacks becomes '?'.
void AppendNarrowed(std::string& out, std::string_view utf8);
// Windows-1251 text in UTF-8; 0x98, which stands for no character, as '?'.
void AppendWidened(std::string& out, std::string_view windows1251);
// Well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view text);
// Text meant to be UTF-8 made well-formed as DecodingSource makes a table:
// each maximal invalid subpart becomes '?'.
void RepairUtf8(std::string& text);

// Reads `raw` in a resolved encoding and yields the text in TextOf(encoding).
// A mark of that encoding at the start is dropped; each maximal invalid
// subpart of UTF-8, each unpaired surrogate and an odd last byte of UTF-16
// become '?'. Windows-1251 passes through untouched.
class DecodingSource final : public ByteSource {
 public:
  DecodingSource(ByteSource& raw, TableEncoding encoding);
  std::size_t Read(char* buffer, std::size_t size) override;
  // Whether a '?' put for bad bytes lies before `offset` of the text handed
  // out, and not before an offset asked about earlier: asked with each
  // line's end, it tells the lines that held bad bytes.
  bool ReplacedBefore(std::uint64_t offset);

 private:
  std::size_t DecodeInto(char* buffer, std::size_t size);
  void NoteReplacements(const char* decoded);
  // Reads until `want` bytes wait or the source is exhausted.
  void FillTo(std::size_t want);
  void DropMark();

  ByteSource& raw_;
  TableEncoding encoding_;
  std::unique_ptr<unsigned char[]> input_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  bool atStart_ = true;
  // A character decoded ahead for a read too small to take it whole.
  char spare_[4];
  std::size_t spareBegin_ = 0;
  std::size_t spareEnd_ = 0;
  // The text handed out or held in spare_ so far, and where in it a '?'
  // stands for bad bytes: one offset per line at least, those before
  // forgotten_ already asked about.
  std::uint64_t produced_ = 0;
  std::vector<std::uint64_t> replaced_;
  std::size_t forgotten_ = 0;
  std::vector<std::size_t> found_;  // of the last decoding, in its output
};

inline TextEncoding TextOf(TableEncoding resolved) {
  return resolved == TableEncoding::kWindows1251 ? TextEncoding::kWindows1251 : TextEncoding::kUtf8;
}

}  // namespace tavrinok

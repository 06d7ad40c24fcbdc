// Tables saved as UTF-8 or UTF-16 are read as the Windows-1251 bytes the rest
// of the core works on: each character becomes its Windows-1251 byte before
// lines, Ctrl-Z, TABs or fields are looked at.
#pragma once

#include <cstddef>
#include <memory>

#include "conversion/file_layer.h"

namespace tavrinok {

enum class TableEncoding { kAuto, kWindows1251, kUtf8, kUtf16Le, kUtf16Be };

// The encoding to read a table in, never kAuto. For kAuto it reads `source`
// from where it stands: a mark (EF BB BF, FF FE, FE FF) decides; without one
// the table is UTF-8 when the bytes up to the first Ctrl-Z hold a byte of
// 0x80 or more and are all valid UTF-8, else Windows-1251. An explicit
// encoding is returned as it is, with nothing read. The caller rewinds.
TableEncoding ResolveEncoding(ByteSource& source, TableEncoding requested);

// The Windows-1251 byte of a code point, or '?' when there is none.
char ToWindows1251(char32_t codePoint);
// The code point of a Windows-1251 byte; 0 for 0x98, which has none.
char32_t FromWindows1251(unsigned char byte);

// Reads `raw` in a resolved encoding and yields Windows-1251 bytes. A mark of
// that encoding at the start is dropped; a character Windows-1251 lacks, each
// maximal invalid subpart of UTF-8, each unpaired surrogate and an odd last
// byte of UTF-16 become '?'. Windows-1251 passes through untouched.
class DecodingSource final : public ByteSource {
 public:
  DecodingSource(ByteSource& raw, TableEncoding encoding);
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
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
};

}  // namespace tavrinok

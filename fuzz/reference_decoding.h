// The fuzzer's own view of tables in UTF-8 and UTF-16, worked out without
// the program's decoder.
#pragma once

#include <string>
#include <string_view>

#include "conversion/sources/table_encoding.h"

namespace tavrinok::fuzz {

// The rule for kAuto: a mark decides; else UTF-8 when the bytes up to the
// first Ctrl-Z hold one of 0x80 or more and glibc's iconv reads them all as
// UTF-8.
TableEncoding ReferenceEncoding(std::string_view table);

// What the run reads from a table in `encoding`, as far as the counts go:
// the mark dropped, ASCII characters kept and every other character or
// invalid byte as some '?'. Whatever else a character becomes, it is never
// ASCII, so lines, cells and markers are the same.
std::string AsciiSkeleton(std::string_view table, TableEncoding encoding);

// The table as a Windows-1251 table, 0x98 (which stands for no character)
// read as '?'; and that written in UTF-8 or UTF-16, the encoding's mark first
// when `withMark`, with the characters glibc's iconv gives the bytes.
std::string WithoutUnmappedByte(std::string_view windows1251);
std::string Reencoded(std::string_view windows1251, TableEncoding encoding, bool withMark);

}  // namespace tavrinok::fuzz

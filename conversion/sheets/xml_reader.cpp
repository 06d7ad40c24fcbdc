/*
 * Pulls XML events from a ByteSource through one sliding buffer. Next skips a leading byte-order
 * mark, processing instructions and comments, sends start tags to ParseStartTag and end tags to
 * EndTag, and returns text and CDATA as kText. Start-tag names and raw attribute values are views
 * into the buffer, so they last only until the next call that consumes or refills. The open
 * elements are one string of joined qualified names, with openEnds_ marking where each name ends.
 * EndTag, or a pending self-close in Next, pops that stack. SkipToEnd scans past an element's
 * content by counting nesting, without building events.
 */
#include "conversion/sheets/xml_reader.h"

#include <array>
#include <cstring>

#include "conversion/sheets/sheet_cells.h"
#include "conversion/sheets/sheet_error.h"
#include "conversion/text/text_rules.h"
#include "conversion/text/utf8_encoder.h"

namespace tavrinok {
namespace {

// Size of each read. The buffer starts at two chunks and doubles when less than one chunk of room
// is free.
constexpr std::size_t kReadChunk = 64 * 1024;
// A tag holds a name and a few attributes; a text, one cell's or one shared
// string's content (Excel allows 32767 characters).
constexpr std::size_t kLongestTag = 1u << 20;
// Bounds a text run, comment or CDATA section. Find fails with kXmlTooComplex when the pending
// bytes pass this limit without the terminator.
constexpr std::size_t kLongestText = 8u << 20;
// Most elements open at once. SkipToEnd counts its own nesting together with openEnds_ against
// this limit.
constexpr std::size_t kDeepest = 256;

// Every fault goes through here, so callers can let control fall past a call to it.
[[noreturn]] void Fail(SheetProblem problem) {
  throw SheetError(problem);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes that end a name inside a tag, looked up rather than compared.
constexpr auto kEndsName = [] {
  // Built at compile time: true for space, tab, LF, CR, '=', '/' and '>', the bytes where a name
  // scan stops.
  std::array<bool, 256> table{};
  for (const unsigned char c : std::string_view(" \t\n\r=/>")) table[c] = true;
  return table;
}();

// "table:table-cell" gives "table-cell". A name without a colon comes back whole.
std::string_view LocalPart(std::string_view qualified) {
  const auto colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// `reference` is the text between '&' and ';'. "#x41" and "#65" both append 'A'. Any other named
// reference, or a malformed character reference, fails as kDamaged.
void AppendReference(std::string_view reference, std::string& out) {
  if (reference == "lt") return out.push_back('<');
  if (reference == "gt") return out.push_back('>');
  if (reference == "amp") return out.push_back('&');
  if (reference == "quot") return out.push_back('"');
  if (reference == "apos") return out.push_back('\'');
  // Any other name would need a declaration, and none is read.
  if (reference.size() < 2 || reference[0] != '#') Fail(SheetProblem::kDamaged);
  // Only a lowercase 'x' selects base 16. Otherwise every digit is checked against base 10.
  const bool hex = reference[1] == 'x';
  const std::string_view digits = reference.substr(hex ? 2 : 1);
  if (digits.empty()) Fail(SheetProblem::kDamaged);
  char32_t code = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    // Rejects a digit that is not below the base, as well as anything HexDigitValue returns as
    // negative.
    if (digit < 0 || digit >= (hex ? 16 : 10)) Fail(SheetProblem::kDamaged);
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    // Checked after every digit, so the value stays small and cannot overflow however many digits
    // follow.
    if (code > 0x10FFFF) Fail(SheetProblem::kDamaged);
  }
  // NUL and surrogate code points are refused, so AppendUtf8 only receives Unicode scalar values.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) Fail(SheetProblem::kDamaged);
  AppendUtf8(code, out);
}

// Resolves references; line ends become LF in text and blanks become spaces
// in attribute values, as XML has them read.
void Decode(std::string_view raw, std::string& out, bool attribute) {
  std::size_t i = 0;
  while (i < raw.size()) {
    // A run of bytes copied as is ends at '&' or CR, and in attributes also at LF or tab.
    std::size_t run = i;
    while (run < raw.size() && raw[run] != '&' && raw[run] != '\r' &&
           !(attribute && (raw[run] == '\n' || raw[run] == '\t')))
      ++run;
    out.append(raw.data() + i, run - i);
    if (run == raw.size()) break;
    if (raw[run] == '&') {
      const auto semicolon = raw.find(';', run + 1);
      if (semicolon == std::string_view::npos) Fail(SheetProblem::kDamaged);
      AppendReference(raw.substr(run + 1, semicolon - run - 1), out);
      i = semicolon + 1;
    } else if (attribute) {
      out += ' ';
      // A CRLF pair becomes one space. A lone CR, LF or tab also becomes one space.
      i = run + (raw[run] == '\r' && run + 1 < raw.size() && raw[run + 1] == '\n' ? 2 : 1);
    } else {
      out += '\n';
      // Only a CR reaches here, since LF does not end a text run. CRLF and a lone CR both become
      // one LF.
      i = run + (run + 1 < raw.size() && raw[run + 1] == '\n' ? 2 : 1);
    }
  }
}

}  // namespace

XmlReader::XmlReader(ByteSource& source) : source_(source), buffer_(2 * kReadChunk) {}

// Moves the unread bytes to the front first, so offsets taken from begin_ stay valid but earlier
// views into the buffer do not. Once the source returns 0, Refill stays false.
bool XmlReader::Refill() {
  if (exhausted_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Grows only while a token is being gathered, within the limits below.
  if (buffer_.size() - end_ < kReadChunk) buffer_.resize(buffer_.size() * 2);
  const std::size_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    exhausted_ = true;
    return false;
  }
  end_ += got;
  return true;
}

// Returns an offset from begin_. Running out of input fails as kDamaged, and passing `limit` fails
// as kXmlTooComplex.
std::size_t XmlReader::Find(std::size_t from, std::string_view what, std::size_t limit) {
  for (;;) {
    const std::string_view pending = Pending(0, end_ - begin_);
    const auto at = pending.find(what, from);
    if (at != std::string_view::npos) return at;
    if (pending.size() > limit) Fail(SheetProblem::kXmlTooComplex);
    // Restarts the next search just before the old end, so a terminator split across reads is
    // still found. With "-->" and 100 pending bytes, the search resumes at 98.
    if (pending.size() >= what.size()) from = std::max(from, pending.size() - what.size() + 1);
    if (!Refill()) Fail(SheetProblem::kDamaged);
  }
}

// Decodes at most once per kText. The CDATA path fills text_ itself and marks it decoded.
std::string_view XmlReader::text() const {
  if (!textDecoded_) {
    text_.clear();
    Decode(rawText_, text_, false);
    textDecoded_ = true;
  }
  return text_;
}

std::optional<std::string_view> XmlReader::Attribute(std::string_view localName) const {
  // The first attribute with this local name wins, whatever its prefix.
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (attributes_[i].name == localName) return attributeValue(i);
  return std::nullopt;
}

XmlReader::Event XmlReader::StartTag() {
  // Parsed in place; a tag that runs past the buffer is parsed again after
  // a refill.
  while (!ParseStartTag()) {
    // ParseStartTag returning false means the tag is incomplete. A tag longer than kLongestTag is
    // refused instead of refilling forever.
    if (end_ - begin_ > kLongestTag) Fail(SheetProblem::kXmlTooComplex);
    if (!Refill()) Fail(SheetProblem::kDamaged);
  }
  return Event::kStart;
}

// p[0] is the '<', so the name starts at 1. A false return leaves only the attribute lists
// touched, and a retry clears them, so re-parsing after a refill is harmless.
bool XmlReader::ParseStartTag() {
  const char* p = buffer_.data() + begin_;
  const std::size_t n = end_ - begin_;
  const auto name = [&](std::size_t& i, std::string_view& local) {
    const std::size_t start = i;
    std::size_t localStart = i;
    for (; i < n && !kEndsName[static_cast<unsigned char>(p[i])]; ++i)
      if (p[i] == ':') localStart = i + 1;
    local = std::string_view(p + localStart, i - localStart);
    return std::string_view(p + start, i - start);
  };
  std::size_t i = 1;
  std::string_view local;
  const std::string_view qualified = name(i, local);
  if (i == n) return false;
  // "<>" or "< a" gives an empty name.
  if (qualified.empty()) Fail(SheetProblem::kDamaged);
  attributes_.clear();
  attributeValues_.clear();
  bool selfClosing = false;
  for (;;) {
    while (i < n && IsBlank(p[i])) ++i;
    if (i == n) return false;
    if (p[i] == '>') break;
    if (p[i] == '/') {
      if (i + 1 == n) return false;
      if (p[i + 1] != '>') Fail(SheetProblem::kDamaged);
      selfClosing = true;
      ++i;
      break;
    }
    std::string_view attributeLocal;
    const std::string_view attributeName = name(i, attributeLocal);
    while (i < n && IsBlank(p[i])) ++i;
    if (i == n) return false;
    if (p[i] != '=' || attributeName.empty()) Fail(SheetProblem::kDamaged);
    ++i;
    while (i < n && IsBlank(p[i])) ++i;
    if (i == n) return false;
    const char quote = p[i];
    if (quote != '"' && quote != '\'') Fail(SheetProblem::kDamaged);
    // The value ends at the next matching quote. A quote of the same kind cannot appear inside it.
    const void* close = std::memchr(p + i + 1, quote, n - i - 1);
    if (!close) return false;
    const std::string_view raw(p + i + 1, static_cast<const char*>(close) - (p + i + 1));
    // Steps past the value and both of its quotes.
    i += raw.size() + 2;
    // Namespace declarations are not attributes of the element's own.
    if (attributeName == "xmlns" || attributeName.starts_with("xmlns:")) continue;
    bool decode = false;
    // Only values holding '&' or a control byte (tab, LF and CR among them) are decoded. The rest
    // stay views into the buffer.
    for (const char c : raw) decode |= c == '&' || static_cast<unsigned char>(c) < 0x20;
    // Stored as an offset, not a pointer, because appending can reallocate attributeValues_.
    const std::size_t valueBegin = attributeValues_.size();
    if (decode) Decode(raw, attributeValues_, true);
    attributes_.push_back(
        {attributeLocal, raw, decode, valueBegin, attributeValues_.size() - valueBegin});
  }
  if (openEnds_.size() == kDeepest) Fail(SheetProblem::kXmlTooComplex);
  // Opening "a" and then "b:c" gives openNames_ "ab:c" and openEnds_ {1, 4}.
  openNames_ += qualified;
  openEnds_.push_back(openNames_.size());
  rootSeen_ = true;
  // The next call to Next returns this element's kEnd without reading input.
  closePending_ = selfClosing;
  name_ = local;
  Consume(i + 1);
  return true;
}

// Trailing blanks are allowed, as in "</a >". The name must equal the innermost open qualified
// name exactly, prefix included. With "ab:c" and {1, 4}, start is 1 and "b:c" must match.
XmlReader::Event XmlReader::EndTag() {
  const std::size_t end = Find(2, ">", kLongestTag);
  std::string_view qualified = Pending(2, end - 2);
  while (!qualified.empty() && IsBlank(qualified.back())) qualified.remove_suffix(1);
  if (openEnds_.empty()) Fail(SheetProblem::kDamaged);
  const std::size_t start = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
  if (std::string_view(openNames_).substr(start) != qualified) Fail(SheetProblem::kDamaged);
  // Copied because the buffer bytes are consumed next. name_ then views this copy.
  closedName_.assign(qualified);
  openNames_.resize(start);
  openEnds_.pop_back();
  name_ = LocalPart(closedName_);
  Consume(end + 1);
  return Event::kEnd;
}

bool XmlReader::Have(std::size_t count) {
  while (end_ - begin_ < count)
    if (!Refill()) return false;
  return true;
}

void XmlReader::SkipToEnd() {
  // A self-closed element has only its kEnd left, which Next delivers.
  if (closePending_) {
    Next();
    return;
  }
  std::size_t depth = 1;  // elements open within the skipped content
  for (;;) {
    for (;;) {
      const char* pending = buffer_.data() + begin_;
      // Text between tags is dropped undecoded, and fully consumed before each refill, so it does
      // not grow the buffer.
      const void* lt = std::memchr(pending, '<', end_ - begin_);
      if (lt) {
        Consume(static_cast<std::size_t>(static_cast<const char*>(lt) - pending));
        break;
      }
      Consume(end_ - begin_);
      if (!Refill()) Fail(SheetProblem::kDamaged);
    }
    if (!Have(2)) Fail(SheetProblem::kDamaged);
    const char second = buffer_[begin_ + 1];
    if (second == '/') {
      if (--depth == 0) {
        // Only the skipped element's own end tag is checked and popped, through EndTag. Inner end
        // tags are consumed unchecked.
        EndTag();
        return;
      }
      Consume(Find(2, ">", kLongestTag) + 1);
    } else if (second == '?') {
      Consume(Find(2, "?>", kLongestTag) + 2);
    } else if (second == '!') {
      if (Have(4) && Pending(0, 4) == "<!--") {
        Consume(Find(4, "-->", kLongestText) + 3);
      } else if (Have(9) && Pending(0, 9) == "<![CDATA[") {
        Consume(Find(9, "]]>", kLongestText) + 3);
      } else {
        if (Have(9) && Pending(0, 9) == "<!DOCTYPE") Fail(SheetProblem::kEntityDeclarations);
        Fail(SheetProblem::kDamaged);
      }
    } else {
      // A start tag ends at the first '>' outside its quoted values.
      std::size_t i = 1;
      char quote = 0;
      for (;; ++i) {
        if (i == end_ - begin_) {
          if (i > kLongestTag) Fail(SheetProblem::kXmlTooComplex);
          if (!Refill()) Fail(SheetProblem::kDamaged);
        }
        const char c = buffer_[begin_ + i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      // A tag whose byte before '>' is not '/' opens one more element, counted against kDeepest
      // together with the real open elements.
      if (buffer_[begin_ + i - 1] != '/' && ++depth + openEnds_.size() > kDeepest)
        Fail(SheetProblem::kXmlTooComplex);
      Consume(i + 1);
    }
  }
}

XmlReader::Event XmlReader::Next() {
  if (closePending_) {
    closePending_ = false;
    const std::size_t start = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    // Copies the innermost qualified name out of openNames_ before it is truncated.
    closedName_.assign(openNames_, start);
    openNames_.resize(start);
    openEnds_.pop_back();
    name_ = LocalPart(closedName_);
    return Event::kEnd;
  }
  if (!started_) {
    started_ = true;
    // A UTF-8 byte-order mark is skipped only at the very start of the input.
    if (Have(3) && Pending(0, 3) == "\xEF\xBB\xBF") Consume(3);
  }
  for (;;) {
    if (!Have(1)) {
      // Ending with elements still open, or before any element was seen, is a damaged document.
      if (!openEnds_.empty() || !rootSeen_) Fail(SheetProblem::kDamaged);
      return Event::kDone;
    }
    if (buffer_[begin_] != '<') {
      std::size_t lt;
      for (;;) {
        const std::string_view pending = Pending(0, end_ - begin_);
        lt = pending.find('<');
        if (lt != std::string_view::npos) break;
        if (pending.size() > kLongestText) Fail(SheetProblem::kXmlTooComplex);
        if (!Refill()) {
          // Only blanks may follow the document's element.
          if (!openEnds_.empty() || !rootSeen_) Fail(SheetProblem::kDamaged);
          return Event::kDone;
        }
      }
      const std::string_view raw = Pending(0, lt);
      Consume(lt);
      // Text met while no element is open is dropped, not returned.
      if (openEnds_.empty()) continue;  // blanks around the document element
      // Kept raw. text() decodes it only if asked.
      rawText_ = raw;
      textDecoded_ = false;
      return Event::kText;
    }
    if (!Have(2)) Fail(SheetProblem::kDamaged);
    const char second = buffer_[begin_ + 1];
    if (second == '/') return EndTag();
    if (second == '?') {
      // Processing instructions and the XML declaration are skipped.
      Consume(Find(2, "?>", kLongestTag) + 2);
      continue;
    }
    if (second != '!') return StartTag();
    if (Have(4) && Pending(0, 4) == "<!--") {
      Consume(Find(4, "-->", kLongestText) + 3);
      continue;
    }
    if (Have(9) && Pending(0, 9) == "<![CDATA[") {
      // CDATA gets only line-end normalisation, not reference decoding: "a&amp;\r\nb" becomes
      // "a&amp;\nb".
      const std::size_t end = Find(9, "]]>", kLongestText);
      text_.clear();
      const std::string_view raw = Pending(9, end - 9);
      for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r')
          text_ += raw[i];
        else if (i + 1 == raw.size() || raw[i + 1] != '\n')
          text_ += '\n';
      Consume(end + 3);
      // CDATA outside the document element is refused.
      if (openEnds_.empty()) Fail(SheetProblem::kDamaged);
      textDecoded_ = true;
      return Event::kText;
    }
    // A document type is where entities would be declared.
    if (Have(9) && Pending(0, 9) == "<!DOCTYPE") Fail(SheetProblem::kEntityDeclarations);
    Fail(SheetProblem::kDamaged);
  }
}

}  // namespace tavrinok

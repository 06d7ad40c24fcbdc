/*
 * Pulls start, end and text events from XML bytes read through a ByteSource, one call to Next at a
 * time. Unread bytes lie in buffer_ between begin_ and end_; Refill shifts them to the front and
 * reads more, so views taken from the buffer hold only until it runs. Open element names are
 * concatenated in openNames_ with their end offsets in openEnds_, which end tags are checked
 * against. Every malformed or oversized input throws SheetError, and document types are refused
 * outright.
 */
#include "conversion/xml_reader.h"

#include <cstring>

#include "conversion/sheet_cells.h"
#include "conversion/sheet_error.h"

namespace tavrinok {
namespace {

// The buffer starts at two chunks, and each read asks for all of its free space.
constexpr std::size_t kReadChunk = 64 * 1024;
// A tag holds a name and a few attributes; a text, one cell's or one shared
// string's content (Excel allows 32767 characters).
constexpr std::size_t kLongestTag = 1u << 20;
// Bounds on how far one pending token may span before Find or FindTagEnd gives up as too complex;
// comments and CDATA share the text bound.
constexpr std::size_t kLongestText = 8u << 20;
// Nesting depth; StartTag refuses the element that would open the 257th level.
constexpr std::size_t kDeepest = 256;

[[noreturn]] void Fail(SheetProblem problem) {
  throw SheetError(problem);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Drops any prefix up to the last colon: "x:row" gives "row"; a name without one is kept whole.
std::string_view LocalPart(std::string_view qualified) {
  const auto colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

}  // namespace

XmlReader::XmlReader(ByteSource& source) : source_(source), buffer_(2 * kReadChunk) {}

// After the source gives zero bytes, exhausted_ makes every later call return false. A 128 KiB
// buffer holding 100 KiB after the shift has 28 KiB free, under a chunk, so it grows to 256 KiB.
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

// Returns where `what` starts, counted from begin_; after a miss only the last what.size() - 1
// bytes are searched again, as a match may straddle new bytes. End of input fails as damaged.
std::size_t XmlReader::Find(std::size_t from, std::string_view what, std::size_t limit) {
  for (;;) {
    const std::string_view pending = Pending(0, end_ - begin_);
    const auto at = pending.find(what, from);
    if (at != std::string_view::npos) return at;
    if (pending.size() > limit) Fail(SheetProblem::kXmlTooComplex);
    if (pending.size() >= what.size()) from = std::max(from, pending.size() - what.size() + 1);
    if (!Refill()) Fail(SheetProblem::kDamaged);
  }
}

// Scans from just past '<' for a '>' outside quotes; i and quote survive refills, so "<c v='a>b'>"
// ends at its last byte.
std::size_t XmlReader::FindTagEnd() {
  char quote = 0;
  std::size_t i = 1;
  for (;;) {
    const char* p = buffer_.data() + begin_;
    const std::size_t n = end_ - begin_;
    for (; i < n; ++i) {
      const char c = p[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    if (n > kLongestTag) Fail(SheetProblem::kXmlTooComplex);
    if (!Refill()) Fail(SheetProblem::kDamaged);
  }
}

std::optional<std::string_view> XmlReader::Attribute(std::string_view localName) const {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (attributes_[i].name == localName) return attributeValue(i);
  return std::nullopt;
}

void XmlReader::AppendReference(std::string_view reference, std::string& out) {
  if (reference == "lt") return out.push_back('<');
  if (reference == "gt") return out.push_back('>');
  if (reference == "amp") return out.push_back('&');
  if (reference == "quot") return out.push_back('"');
  if (reference == "apos") return out.push_back('\'');
  // Any other name would need a declaration, and none is read.
  if (reference.size() < 2 || reference[0] != '#') Fail(SheetProblem::kDamaged);
  // Only a lowercase x marks hexadecimal; "#X41" fails on its X.
  const bool hex = reference[1] == 'x';
  const std::string_view digits = reference.substr(hex ? 2 : 1);
  if (digits.empty()) Fail(SheetProblem::kDamaged);
  char32_t code = 0;
  for (const char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      Fail(SheetProblem::kDamaged);
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    if (code > 0x10FFFF) Fail(SheetProblem::kDamaged);
  }
  // Zero and surrogates are refused, as PutUtf8 takes no surrogate; "#x41" gives 'A'.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) Fail(SheetProblem::kDamaged);
  AppendUtf8(code, out);
}

// Resolves references; line ends become LF in text and blanks become spaces
// in attribute values, as XML has them read.
void XmlReader::Decode(std::string_view raw, std::string& out, bool attribute) {
  // Copies each run free of special bytes in one append, then handles the byte that stopped it. In
  // an attribute "a\r\nb" becomes "a b", CR LF counting as one blank.
  std::size_t i = 0;
  while (i < raw.size()) {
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
      i = run + (raw[run] == '\r' && run + 1 < raw.size() && raw[run + 1] == '\n' ? 2 : 1);
    } else {
      out += '\n';
      i = run + (run + 1 < raw.size() && raw[run + 1] == '\n' ? 2 : 1);
    }
  }
}

XmlReader::Event XmlReader::StartTag(std::size_t end) {
  std::string_view tag = Pending(1, end - 1);
  // A '/' before '>' makes the tag self-closing; Next then gives its end event without reading.
  closePending_ = !tag.empty() && tag.back() == '/';
  if (closePending_) tag.remove_suffix(1);
  std::size_t i = 0;
  while (i < tag.size() && !IsBlank(tag[i])) ++i;
  const std::string_view qualified = tag.substr(0, i);
  if (qualified.empty()) Fail(SheetProblem::kDamaged);
  // Cleared per start tag, so attributes belong only to the latest one; each entry keeps a local
  // name and an offset and length into attributeValues_.
  attributes_.clear();
  attributeValues_.clear();
  for (;;) {
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i == tag.size()) break;
    const std::size_t nameBegin = i;
    while (i < tag.size() && tag[i] != '=' && !IsBlank(tag[i])) ++i;
    const std::string_view attributeName = tag.substr(nameBegin, i - nameBegin);
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i == tag.size() || tag[i] != '=' || attributeName.empty()) Fail(SheetProblem::kDamaged);
    ++i;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i == tag.size() || (tag[i] != '"' && tag[i] != '\'')) Fail(SheetProblem::kDamaged);
    const auto close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) Fail(SheetProblem::kDamaged);
    const std::string_view raw = tag.substr(i + 1, close - i - 1);
    i = close + 1;
    // Namespace declarations are not attributes of the element's own.
    if (attributeName == "xmlns" || attributeName.substr(0, 6) == "xmlns:") continue;
    const std::size_t valueBegin = attributeValues_.size();
    Decode(raw, attributeValues_, true);
    attributes_.push_back(
        {LocalPart(attributeName), valueBegin, attributeValues_.size() - valueBegin});
  }
  // Checked before the push, keeping openEnds_ within kDeepest entries.
  if (openEnds_.size() == kDeepest) Fail(SheetProblem::kXmlTooComplex);
  // Opening "worksheet" then "sheetData" leaves openNames_ as "worksheetsheetData" and openEnds_
  // as {9, 18}.
  openNames_ += qualified;
  openEnds_.push_back(openNames_.size());
  rootSeen_ = true;
  name_ = LocalPart(qualified);
  Consume(end + 1);
  return Event::kStart;
}

XmlReader::Event XmlReader::EndTag() {
  // Blanks may precede the '>', and the qualified name, prefix included, must match the innermost
  // open element.
  const std::size_t end = Find(2, ">", kLongestTag);
  std::string_view qualified = Pending(2, end - 2);
  while (!qualified.empty() && IsBlank(qualified.back())) qualified.remove_suffix(1);
  if (openEnds_.empty()) Fail(SheetProblem::kDamaged);
  const std::size_t start = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
  if (std::string_view(openNames_).substr(start) != qualified) Fail(SheetProblem::kDamaged);
  // Copied because openNames_ is cut back below, and name_ must stay a view into the copy.
  closedName_.assign(qualified);
  openNames_.resize(start);
  openEnds_.pop_back();
  name_ = LocalPart(closedName_);
  Consume(end + 1);
  return Event::kEnd;
}

XmlReader::Event XmlReader::Next() {
  // The end of a self-closing tag, taken from the names stack without reading input.
  if (closePending_) {
    closePending_ = false;
    const std::size_t start = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    closedName_.assign(openNames_, start);
    openNames_.resize(start);
    openEnds_.pop_back();
    name_ = LocalPart(closedName_);
    return Event::kEnd;
  }
  // Refills until `count` bytes are buffered, or returns false when the source ends first.
  const auto have = [this](std::size_t count) {
    while (end_ - begin_ < count)
      if (!Refill()) return false;
    return true;
  };
  if (!started_) {
    started_ = true;
    // A UTF-8 byte order mark is skipped, and only at the very start.
    if (have(3) && Pending(0, 3) == "\xEF\xBB\xBF") Consume(3);
  }
  for (;;) {
    if (!have(1)) {
      // Input ends cleanly only after a root element has opened and every element has closed.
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
      if (openEnds_.empty()) continue;  // blanks around the document element
      text_.clear();
      Decode(raw, text_, false);
      return Event::kText;
    }
    if (!have(2)) Fail(SheetProblem::kDamaged);
    const char second = buffer_[begin_ + 1];
    if (second == '/') return EndTag();
    if (second == '?') {
      // Processing instructions, the XML declaration among them, are skipped whole.
      Consume(Find(2, "?>", kLongestTag) + 2);
      continue;
    }
    if (second != '!') return StartTag(FindTagEnd());
    if (have(4) && Pending(0, 4) == "<!--") {
      Consume(Find(4, "-->", kLongestText) + 3);
      continue;
    }
    if (have(9) && Pending(0, 9) == "<![CDATA[") {
      const std::size_t end = Find(9, "]]>", kLongestText);
      text_.clear();
      const std::string_view raw = Pending(9, end - 9);
      // CDATA is taken as it is, without references; CR LF and a lone CR each become LF.
      for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r')
          text_ += raw[i];
        else if (i + 1 == raw.size() || raw[i + 1] != '\n')
          text_ += '\n';
      Consume(end + 3);
      // Checked after consuming, so CDATA outside the root element fails.
      if (openEnds_.empty()) Fail(SheetProblem::kDamaged);
      return Event::kText;
    }
    // A document type is where entities would be declared.
    if (have(9) && Pending(0, 9) == "<!DOCTYPE") Fail(SheetProblem::kEntityDeclarations);
    Fail(SheetProblem::kDamaged);
  }
}

}  // namespace tavrinok

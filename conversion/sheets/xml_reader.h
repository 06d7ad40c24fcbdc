// A small streaming XML reader for the parts of spreadsheet files: elements,
// attributes and text, pulled one event at a time from a byte stream in
// UTF-8. It knows only the five predefined entities and character
// references; a document type declaration is refused, so no entity can
// expand. Nesting, tag and text sizes are bounded. Faults are SheetErrors.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"

namespace tavrinok {

class XmlReader {
 public:
  enum class Event { kStart, kEnd, kText, kDone };

  explicit XmlReader(ByteSource& source);

  // A self-closing element gives kStart and then kEnd.
  Event Next();
  // Reads past the end of the element open innermost as if its kEnd had been
  // given, looking at its content only for where tags begin and end: the
  // cells a reader does not keep cost no more than their bytes.
  void SkipToEnd();
  // The element's name without its prefix ("table-cell" for
  // "table:table-cell"); on kStart and kEnd.
  std::string_view name() const { return name_; }
  // An attribute of the element just started, by name without prefix.
  std::optional<std::string_view> Attribute(std::string_view localName) const;
  // All of them in order, namespace declarations left out.
  std::size_t attributeCount() const { return attributes_.size(); }
  std::string_view attributeName(std::size_t i) const { return attributes_[i].name; }
  std::string_view attributeValue(std::size_t i) const {
    const AttributeSpan& a = attributes_[i];
    return a.decoded ? std::string_view(attributeValues_).substr(a.begin, a.size) : a.raw;
  }
  // Text with references resolved and line ends as LF; on kText. A text run
  // may come in more than one event (around comments and CDATA).
  std::string_view text() const;
  // Elements open, the one just started included.
  std::size_t depth() const { return openEnds_.size(); }

 private:
  // A value without references or blanks to change is its bytes in the
  // buffer; only the others are decoded, into attributeValues_.
  struct AttributeSpan {
    std::string_view name;
    std::string_view raw;
    bool decoded;
    std::size_t begin;
    std::size_t size;
  };

  bool Refill();
  // At least `count` bytes pending; false at the end of the input.
  bool Have(std::size_t count);
  // Offset from begin_ of `what`, searched from `from`; refills as needed.
  std::size_t Find(std::size_t from, std::string_view what, std::size_t limit);
  Event StartTag();
  // False when the tag runs past the bytes read so far.
  bool ParseStartTag();
  Event EndTag();
  void Consume(std::size_t count) { begin_ += count; }
  std::string_view Pending(std::size_t offset, std::size_t size) const {
    return {buffer_.data() + begin_ + offset, size};
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  bool started_ = false;  // past a mark and the first byte
  bool rootSeen_ = false;
  bool closePending_ = false;  // the last start tag closed itself
  std::string openNames_;      // the open elements' qualified names, joined
  std::vector<std::size_t> openEnds_;
  std::string closedName_;
  std::string_view name_;
  std::vector<AttributeSpan> attributes_;
  std::string attributeValues_;
  // Text is decoded when asked for: most of a sheet's is never looked at.
  std::string_view rawText_;
  mutable bool textDecoded_ = false;
  mutable std::string text_;
};

}  // namespace tavrinok

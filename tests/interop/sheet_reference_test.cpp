// The zip and XML readers against libzip and libxml2 on every committed
// spreadsheet: the same entries with the same bytes, and for every XML part
// the same elements, attributes and text.
#include <gtest/gtest.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "conversion/sheets/xml_reader.h"
#include "conversion/sheets/zip_archive.h"
#include "sheet_files.h"
#include "test_support.h"

namespace tavrinok::interop {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::string>;
using Events = std::vector<std::string>;

// Reads the archive at the path with libzip into a name-to-bytes map. If the archive cannot be
// opened, a non-fatal failure is recorded and the map comes back empty, so the later comparison
// fails unless our reader also finds nothing.
Entries LibzipEntries(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(archive, nullptr) << path;
  Entries entries;
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t info;
    zip_stat_index(archive, i, 0, &info);
    // The buffer is sized from the stat's uncompressed size so that one zip_fread call can fill it
    // completely.
    std::string bytes(info.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // The map is keyed by entry name, so a name repeated in the archive keeps only its last
    // entry's bytes. OurEntries collapses duplicates the same way, so both maps still compare
    // alike.
    entries[info.name] = bytes;
  }
  zip_close(archive);
  return entries;
}

// Reads the same archive from memory through ZipArchive, opening each listed entry and draining
// its stream in 4096-byte chunks.
Entries OurEntries(const std::string& bytes) {
  testing_support::MemoryFile file(bytes);
  ZipArchive archive(file);
  Entries entries;
  for (const ZipEntry& entry : archive.entries()) {
    const auto stream = archive.Open(entry);
    std::string data;
    // The loop below stops on the first Read that returns zero, so the stream must report its end
    // that way.
    char buffer[4096];
    while (const std::size_t got = stream->Read(buffer, sizeof buffer)) data.append(buffer, got);
    entries[entry.name] = data;
  }
  return entries;
}

// Texts joined, so that the two readers may cut them differently.
void AddText(Events& events, const std::string& text) {
  // Consecutive text runs merge into one event, so "a" then "b" become a single "text ab". This
  // makes the comparison blind to where either reader splits text.
  if (!events.empty() && events.back().starts_with("text "))
    events.back() += text;
  else
    events.push_back("text " + text);
}

// Attribute strings are sorted so that order in the source does not matter. For example, "c" with
// {"b=1", "a=2"} gives "start c a=2 b=1".
std::string Start(std::string name, std::vector<std::string> attributes) {
  std::sort(attributes.begin(), attributes.end());
  for (const std::string& a : attributes) name += " " + a;
  return "start " + name;
}

// Turns an XML document into libxml2's view as event strings. Node types not listed in the switch
// (comments, processing instructions, doctype) produce nothing.
Events LibxmlEvents(const std::string& xml) {
  Events events;
  // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while parsing.
  xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr,
                                               nullptr, XML_PARSE_NONET);
  // A null string from libxml2 becomes an empty string.
  const auto text = [](const xmlChar* s) {
    return std::string(s ? reinterpret_cast<const char*>(s) : "");
  };
  // The read returns 1 while nodes remain and 0 or -1 at the end or on an error. Either way the
  // loop stops, and a parse error simply ends the event list early.
  while (xmlTextReaderRead(reader) == 1) {
    switch (xmlTextReaderNodeType(reader)) {
      case XML_READER_TYPE_ELEMENT: {
        const std::string name = text(xmlTextReaderConstLocalName(reader));
        // Emptiness is read before moving onto the attributes, which changes the reader's current
        // node. libxml2 gives no end node for a self-closing element, so an end event is added for
        // it below.
        const bool empty = xmlTextReaderIsEmptyElement(reader);
        std::vector<std::string> attributes;
        // Namespace declarations are skipped, and both element and attribute names are local
        // names, so prefixes never reach the comparison.
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
          if (!xmlTextReaderIsNamespaceDecl(reader))
            attributes.push_back(text(xmlTextReaderConstLocalName(reader)) + "=" +
                                 text(xmlTextReaderConstValue(reader)));
        events.push_back(Start(name, attributes));
        if (empty) events.push_back("end " + name);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        events.push_back("end " + text(xmlTextReaderConstLocalName(reader)));
        break;
      // Whitespace nodes count as text, so our reader must report whitespace between elements too.
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        AddText(events, text(xmlTextReaderConstValue(reader)));
        break;
    }
  }
  xmlFreeTextReader(reader);
  return events;
}

// Builds the same event strings from XmlReader. No end is added here for self-closing elements, so
// the comparison holds only if XmlReader itself reports kEnd after one.
Events OurEvents(const std::string& xml) {
  testing_support::MemorySource source(xml, 1000);
  XmlReader reader(source);
  Events events;
  // Any event other than kText or kEnd is treated as a start tag, and its attributes are read by
  // index.
  for (XmlReader::Event e; (e = reader.Next()) != XmlReader::Event::kDone;) {
    if (e == XmlReader::Event::kText) {
      AddText(events, std::string(reader.text()));
    } else if (e == XmlReader::Event::kEnd) {
      events.push_back("end " + std::string(reader.name()));
    } else {
      std::vector<std::string> attributes;
      for (std::size_t i = 0; i < reader.attributeCount(); ++i)
        attributes.push_back(std::string(reader.attributeName(i)) + "=" +
                             std::string(reader.attributeValue(i)));
      events.push_back(Start(std::string(reader.name()), attributes));
    }
  }
  return events;
}

class SheetReference : public testing::TestWithParam<std::string> {};

// Our reader gets the file's bytes, while libzip opens the path itself.
TEST_P(SheetReference, SameEntriesAndXml) {
  const std::string path = fs::path(TAVRINOK_INTEROP_SHEETS) / GetParam();
  const Entries ours = OurEntries(testing_support::ReadFile(path));
  const Entries theirs = LibzipEntries(path);
  // ASSERT ends the case here, so XML parts are compared only once both readers agree on every
  // entry.
  ASSERT_EQ(ours, theirs);
  for (const auto& [name, bytes] : ours) {
    // Only .xml and .rels entries are parsed; every other entry is covered by the byte comparison
    // alone.
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(OurEvents(bytes), LibxmlEvents(bytes));
  }
}

// Dots are replaced because test parameter names allow only letters, digits and underscores:
// "points.ods" becomes "points_ods".
INSTANTIATE_TEST_SUITE_P(Sheets, SheetReference,
                         testing::Values("points.ods", "comma.ods", "track.ods", "points.xlsx",
                                         "comma.xlsx", "track.xlsx"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace tavrinok::interop

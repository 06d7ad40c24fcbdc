// A table typed off an SK-42 map says so in its heading row.
#pragma once

#include <string_view>

namespace tavrinok {

// The datum a table's coordinates are in: as its heading says (kAuto), or as
// the user says whatever the heading.
enum class Datum { kAuto, kWgs84, kSk42 };

// Whether a cell names the Pulkovo 1942 datum: «СК-42», «СК42», «SK-42»,
// «SK42», «Пулково 1942», «Pulkovo 1942», in any case, with a hyphen (or a
// dash), a space (or a no-break space) or nothing before the number,
// anywhere in the cell as a word of its own.
// The cell may be Windows-1251 or UTF-8; a Latin C or K typed for the
// Cyrillic letter counts as it.
bool NamesPulkovo1942(std::string_view cell);

// Whether a cell holds a digit that is not part of such a name: a heading's
// coordinate cells hold none, but «Широта СК-42» is a heading.
bool HasDigitBesideDatumNames(std::string_view cell);

}  // namespace tavrinok

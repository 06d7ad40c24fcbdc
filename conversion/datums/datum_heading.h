// A table typed off an SK-42 map says so in its heading row.
#pragma once

#include <string_view>

namespace tavrinok {

// The datum a table's coordinates are in: as its heading says (kAuto), or as
// the user says whatever the heading.
enum class Datum { kAuto, kWgs84, kSk42 };

// Whether a cell names the Pulkovo 1942 datum: «СК-42», «СК42», «SK-42»,
// «SK42», «S-42», «СК-1942», «Пулково 1942», «Pulkovo 1942», «Пулково-42»,
// «Pulkovo-42», in any case (not «Pulkovo 1942(58)» nor «(83)»), with a hyphen (or a
// dash), a space (or a no-break space) or nothing before the number,
// anywhere in the cell as a word of its own.
// The cell may be Windows-1251 or UTF-8; a Latin C or K typed for the
// Cyrillic letter counts as it.
bool NamesPulkovo1942(std::string_view cell);

// What a heading cell says of the table's datum: kSk42 only for a name of
// SK-42 alone; a cell that names WGS 84 too («пересчитано из СК-42 в WGS
// 84») or another datum («Pulkovo 1942(58)», «МСК-23») does not mark it.
enum class DatumNaming { kNone, kSk42, kAlsoWgs84, kOtherDatum };
DatumNaming JudgeDatumCell(std::string_view cell);

// Whether a cell holds a digit that is not part of such a name: a heading's
// coordinate cells hold none, but «Широта СК-42» is a heading.
bool HasDigitBesideDatumNames(std::string_view cell);

}  // namespace tavrinok

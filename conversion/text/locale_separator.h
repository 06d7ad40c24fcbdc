// The decimal separator of the user's regional settings, which minutes are
// read with unless the user gives another.
#pragma once

namespace tavrinok {

// Its first byte, or a point when the setting cannot be read.
char LocaleDecimalSeparator();

}  // namespace tavrinok

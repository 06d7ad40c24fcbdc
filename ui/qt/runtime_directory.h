// The session's runtime folder for Qt when the session names none.
#pragma once

namespace tavrinok::ui {

// Qt's start-up looks in $XDG_RUNTIME_DIR for flatpak-info and prints a
// warning when the variable is unset, as it is under su, sudo or a bare X
// server. Then this points it at the private folder Qt itself would fall back
// to, /tmp/runtime-<user>, created with mode 0700; a folder there that is
// not ours is left alone.
void ProvideRuntimeDirectory();

}  // namespace tavrinok::ui

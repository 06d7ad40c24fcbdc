#!/usr/bin/env bash
# Installs what is missing, builds the two programs (the tests are left to
# scripts/test.sh, which builds them in the same folder), and starts the
# window program. On the first start it writes a settings file naming the
# sample table written with the locale's decimal separator, so that "Делать"
# converts it right away.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target tavrinok tavrinok-convert
settings=build/ui/tavrinok.ini
if [ ! -e "$settings" ]; then
  sample="$PWD/examples/points"
  if [ "$(locale decimal_point 2>/dev/null)" = "," ]; then sample="$sample-comma"; fi
  printf 'Tavrinok initialisation file\r\n\r\nIN = %s.txt\r\nOUTPOINTS = %s.wpt\r\nOUTTRACKS = %s.plt\r\n' \
    "$sample" "$sample" "$sample" > "$settings"
fi
exec build/ui/tavrinok

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. On the
# first start it writes a settings file naming the sample table, so that
# "Делать" converts it right away.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
scripts/build.sh
settings=build/ui/tavrinok.ini
if [ ! -e "$settings" ]; then
  sample="$PWD/examples/points"
  printf 'Tavrinok initialisation file\r\n\r\nIN = %s.txt\r\nOUTPOINTS = %s.wpt\r\nOUTTRACKS = %s.plt\r\n' \
    "$sample" "$sample" "$sample" > "$settings"
fi
exec build/ui/tavrinok

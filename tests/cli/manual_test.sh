#!/usr/bin/env bash
# The manual page names every option that --help lists, so that a new option
# cannot land without its description there.
# Usage: manual_test.sh TAVRINOK_CONVERT MANUAL_PAGE
set -euo pipefail
help=$("$1" --help)
manual=$(sed 's/\\-/-/g' "$2")
missing=0
for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
  grep -qE -- "${option}([^a-z0-9-]|\$)" <<<"$manual" || { echo "the manual lacks $option"; missing=1; }
done
exit $missing

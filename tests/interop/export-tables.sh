#!/usr/bin/env bash
# Regenerates tables/*.txt from sheets/*.ods with LibreOffice Calc, the way a
# user saves a sheet as tab-delimited text: Windows-1251, cells as shown (so
# the minutes carry the decimal separator of the cell's locale), text cells
# quoted where Calc quotes them, or every text cell quoted.
#
# Calc on this platform ends lines with LF; Calc on Windows writes CR LF.
# The CR LF tables are the LF export with a CR added before every LF.
# Needs soffice (Debian libreoffice-calc-nogui); the tests do not.
set -euo pipefail
cd "$(dirname "$0")"

# Field separator TAB (9), text delimiter " (34), Windows-1251 (34), first
# line 1, no column formats, system language, quote all text cells (token 7),
# no special numbers, save cell contents as shown.
filter() { echo "txt:Text - txt - csv (StarCalc):9,34,34,1,,0,$1,false,true"; }

profile=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$profile" "$work"' EXIT

export_sheet() {  # sheet, table name, quote all (true/false)
  mkdir -p "$work/$2"
  soffice "-env:UserInstallation=file://$profile" --headless \
    --convert-to "$(filter "$3")" --outdir "$work/$2" "sheets/$1.ods" >/dev/null
  cp "$work/$2/$1.txt" "tables/$2-lf.txt"
  sed 's/$/\r/' "$work/$2/$1.txt" >"tables/$2-crlf.txt"
}

export_sheet points points false
export_sheet points points-quoted true
export_sheet comma comma false
export_sheet track track false
ls -l tables

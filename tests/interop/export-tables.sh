#!/usr/bin/env bash
# Regenerates tables/*.txt from sheets/*.ods with LibreOffice Calc, the way a
# user saves a sheet as tab-delimited text: Windows-1251, cells as shown (so
# the minutes carry the decimal separator of the cell's locale), text cells
# quoted where Calc quotes them, or every text cell quoted; and each sheet
# once more as UTF-8 and as UTF-16.
#
# Calc on this platform ends lines with LF; Calc on Windows writes CR LF.
# The CR LF tables are the LF export with a CR added before every LF.
# Calc 7.4 writes UTF-8 without a mark and UTF-16 little-endian with one. The
# marked UTF-8 table is the UTF-8 export with EF BB BF put in front (as newer
# Calc and Excel write it), the UTF-16BE table the UTF-16LE export with every
# pair of bytes swapped.
#
# It also saves each sheet as CSV twice (sheets/*-commas.csv and
# *-semicolons.csv, see export_csv) and as an Office Open XML workbook
# (sheets/*.xlsx, as Calc's "Excel 2007-365" filter writes it), which must
# convert like the sheet's UTF-8 export: the sheets show every digit their
# numbers hold. Calc writes a number with the decimal separator of its cell
# format's language, so each sheet comes out with one separator;
# tables/*-utf8-point.txt and *-utf8-comma.txt are the UTF-8 export with the
# separator swapped in every cell that is a decimal number, for the other
# locale. (Cells saved as
# stored rather than as shown would carry the same digits, but Calc 7.4
# quotes every number then.)
# The points workbook is also repacked by Info-ZIP's zip with ZIP64 records
# forced (sheets/points-zip64.xlsx), as some writers make every archive.
# Needs soffice (Debian libreoffice-calc-nogui), iconv, awk, unzip and zip;
# the tests do not.
set -euo pipefail
cd "$(dirname "$0")"

# Field separator TAB (9), text delimiter " (34), character set (34
# Windows-1251, 76 UTF-8, 65535 UTF-16), first line 1, no column formats,
# system language, quote all text cells (token 7), no special numbers, save
# cell contents as shown.
filter() { echo "txt:Text - txt - csv (StarCalc):9,34,$1,1,,0,$2,false,true"; }

profile=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$profile" "$work"' EXIT

convert() {  # sheet, character set, quote all (true/false); prints the table
  local out="$work/$1-$2-$3"
  mkdir -p "$out"
  soffice "-env:UserInstallation=file://$profile" --headless \
    --convert-to "$(filter "$2" "$3")" --outdir "$out" "sheets/$1.ods" >/dev/null
  echo "$out/$1.txt"
}

export_sheet() {  # sheet, table name, quote all (true/false)
  local table
  table=$(convert "$1" 34 "$3")
  cp "$table" "tables/$2-lf.txt"
  sed 's/$/\r/' "$table" >"tables/$2-crlf.txt"
}

export_unicode() {  # sheet
  local table
  table=$(convert "$1" 76 false)
  cp "$table" "tables/$1-utf8.txt"
  { printf '\xEF\xBB\xBF'; cat "$table"; } >"tables/$1-utf8-bom.txt"
  table=$(convert "$1" 65535 false)
  cp "$table" "tables/$1-utf16le.txt"
  iconv -f UTF-16LE -t UTF-16BE "$table" >"tables/$1-utf16be.txt"
}

export_workbook() {  # sheet
  soffice "-env:UserInstallation=file://$profile" --headless \
    --convert-to "xlsx:Calc MS Excel 2007 XML" --outdir sheets "sheets/$1.ods" >/dev/null
}

# A CSV as Calc saves one: "," between cells in UTF-8 and LF line ends, as
# Google Sheets writes it, or ";" in Windows-1251 with CR LF, as a Russian
# Excel does; cells as shown, quoted where they hold the delimiter or a quote.
export_csv() {  # sheet, field separator, character set, file name, line end
  local out="$work/$1-$2-$3"
  mkdir -p "$out"
  soffice "-env:UserInstallation=file://$profile" --headless \
    --convert-to "csv:Text - txt - csv (StarCalc):$2,34,$3,1,,0,false,false,true" \
    --outdir "$out" "sheets/$1.ods" >/dev/null
  sed "s/\$/$5/" "$out/$1.csv" >"sheets/$4.csv"
}

repack_zip64() {  # sheet
  local unpacked="$work/$1-zip64"
  mkdir -p "$unpacked"
  unzip -q "sheets/$1.xlsx" -d "$unpacked"
  rm -f "sheets/$1-zip64.xlsx"
  (cd "$unpacked" && zip -q -fz -X -r - .) >"sheets/$1-zip64.xlsx"
}

swap_separator() {  # from, to: in the cells that are decimal numbers
  awk -F '\t' -v OFS='\t' -v from="$1" -v to="$2" '{
    for (i = 1; i <= NF; i++)
      if ($i ~ "^-?[0-9]+[" from "][0-9]+$") sub("[" from "]", to, $i)
    print
  }'
}

export_sheet points points false
export_sheet points points-quoted true
export_sheet comma comma false
export_sheet track track false
for sheet in points comma track; do export_unicode "$sheet"; done
for sheet in points comma track; do export_workbook "$sheet"; done
for sheet in points comma track; do
  export_csv "$sheet" 44 76 "$sheet-commas" ""
  export_csv "$sheet" 59 34 "$sheet-semicolons" '\r'
done
repack_zip64 points
swap_separator . , <tables/points-utf8.txt >tables/points-utf8-comma.txt
swap_separator , . <tables/comma-utf8.txt >tables/comma-utf8-point.txt
swap_separator . , <tables/track-utf8.txt >tables/track-utf8-comma.txt
ls -l sheets
ls -l tables

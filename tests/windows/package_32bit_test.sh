#!/usr/bin/env bash
# The 32-bit downloads, opened with 7-Zip (this Wine runs 64-bit programs
# only): the installer is a 32-bit one; it and the zip hold the same files as
# the 64-bit zip, the same bytes but for the programs, and those are 32-bit
# programs (i386) whose manifests name x86, with their version resource.
# Usage: package_32bit_test.sh SETUP-32BIT.EXE PORTABLE-32BIT.ZIP PORTABLE.ZIP
set -euo pipefail
setup=$(realpath "$1") zip32=$(realpath "$2") zip64=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (32-bit downloads): $*" >&2; exit 1; }

7zz l "$setup" | grep -qx 'SubType = NSIS-3 Unicode' || fail "the installer is not a 32-bit one"
mkdir "$work/setup" "$work/zip32" "$work/zip64"
7zz x -y -o"$work/setup" "$setup" -x'!$PLUGINSDIR' -x'!uninstall.exe' >/dev/null
7zz x -y -o"$work/zip32" "$zip32" >/dev/null
7zz x -y -o"$work/zip64" "$zip64" >/dev/null
diff -r "$work/setup" "$work/zip32/Tavrinok" >/dev/null || fail "the installer and the zip differ"
[ "$(ls "$work/zip32/Tavrinok")" = "$(ls "$work/zip64/Tavrinok")" ] || fail "not the 64-bit zip's files"
for file in "$work/zip64/Tavrinok"/*; do
  case "$file" in *.exe) continue ;; esac
  cmp -s "$file" "$work/zip32/Tavrinok/${file##*/}" || fail "${file##*/} differs from the 64-bit one"
done
for program in tavrinok tavrinok-convert; do
  python3 - "$work/zip32/Tavrinok/$program.exe" <<'PY' || fail "$program.exe is no 32-bit program"
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack_from("<I", data, 0x3C)[0]
machine = struct.unpack_from("<H", data, header + 4)[0]
sys.exit(0 if data[header:header + 4] == b"PE\0\0" and machine == 0x14C
         and b'processorArchitecture="x86"' in data and b"amd64" not in data
         and "ProductVersion".encode("utf-16-le") in data else 1)
PY
done
echo "32-bit downloads passed"

#!/usr/bin/env bash
# Builds the Debian package from build/ (scripts/build.sh first), checks it
# with lintian and appstreamcli, installs it with apt-get, runs the installed
# converter on the sample table and the installed window program on a
# virtual X server, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd build && cpack -G DEB >/dev/null)
deb=$root/build/tavrinok_1.1-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package at $deb"
lintian --fail-on error "$deb"
appstreamcli validate --no-net packaging/org.example.tavrinok.metainfo.xml

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  "${sudo_cmd[@]}" apt-get remove -y -qq -o DPkg::Lock::Timeout=300 tavrinok >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
icons=(/usr/share/icons/hicolor/scalable/apps/tavrinok.svg)
for size in 16 22 24 32 48 64 128 256; do
  icons+=("/usr/share/icons/hicolor/${size}x$size/apps/tavrinok.png")
done
for file in /usr/bin/tavrinok /usr/bin/tavrinok-convert /usr/share/applications/tavrinok.desktop \
  "${icons[@]}" /usr/share/metainfo/org.example.tavrinok.metainfo.xml; do
  [ -f "$file" ] || fail "$file not installed"
done
desktop-file-validate /usr/share/applications/tavrinok.desktop
# Some machines leave manual pages out when installing; the package has them.
# The listing is taken whole first: grep -q would stop reading early and,
# under pipefail, dpkg-deb's broken pipe would fail the check.
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/share/man/man1/tavrinok-convert\.1\.gz$' <<<"$contents" ||
  fail "no manual page for tavrinok-convert in the package"

# The installed converter writes what the built one writes.
/usr/bin/tavrinok-convert --yes examples/points.txt "$work/installed.wpt" "$work/installed.plt" \
  >/dev/null
build/cli/tavrinok-convert --yes examples/points.txt "$work/built.wpt" "$work/built.plt" >/dev/null
cmp "$work/installed.wpt" "$work/built.wpt" || fail "installed converter wrote other waypoints"
cmp "$work/installed.plt" "$work/built.plt" || fail "installed converter wrote other tracks"

# The installed window program starts, quits on "Выход" without a word, and
# keeps its settings in ~/.config: as a user who cannot write to /usr/bin,
# and as root, who can and still must not.
run_installed() {  # HOME, then the command that runs as the user
  local home=$1
  shift
  "$@" env HOME="$home" LANG=ru_RU.UTF-8 XDG_CONFIG_HOME= XDG_RUNTIME_DIR= \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      set -u
      /usr/bin/tavrinok 2>"$HOME/stderr" &
      app=$!
      for _ in $(seq 300); do
        main=$(xdotool search --onlyvisible --name "^Формирование файла путевых точек для OziExplorer\$" 2>/dev/null | head -1)
        [ -n "$main" ] && break
        sleep 0.1
      done
      [ -n "$main" ] || { echo "FAIL: no window"; kill $app; exit 1; }
      # "Выход" sits at (304,168) in the panel at (16,16).
      xdotool mousemove --window "$main" 357 196 click 1
      wait $app
    ' || fail "installed window program failed (HOME $home)"
  [ ! -s "$home/stderr" ] || fail "installed window program printed: $(cat "$home/stderr")"
  grep -q "^IN = " "$home/.config/tavrinok/tavrinok.ini" ||
    fail "installed window program kept no settings in $home/.config"
}
mkdir "$work/home"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work/home"
  run_installed "$work/home" setpriv --reuid=nobody --regid=nogroup --clear-groups
  mkdir "$work/root"
  run_installed "$work/root"
  [ ! -e /usr/bin/tavrinok.ini ] || fail "the installed program run as root wrote /usr/bin/tavrinok.ini"
else
  run_installed "$work/home"
fi
echo "package test passed: $(basename "$deb")"

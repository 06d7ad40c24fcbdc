#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing;
# with --run only what building and running the programs needs.
set -euo pipefail
packages=(
  cmake g++ make pkg-config libgtest-dev zlib1g-dev
  qt6-base-dev libxcb1-dev qt6-translations-l10n fonts-liberation
)
[ "${1:-}" = --run ] || packages+=(
  xvfb xauth xdotool x11-utils fonts-dejavu-core openbox xfwm4 xfconf dbus imagemagick
  desktop-file-utils
  gpsbabel gdal-bin locales-all proj-bin
  lintian appstream dpkg-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev wine wine64 fonts-wine python3 nsis 7zip
  libzip-dev libxml2-dev libxml2-utils unzip
  acl attr e2fsprogs passwd util-linux strace
  exfat-fuse exfatprogs ntfs-3g fusefat dosfstools fuse3 psmisc
  g++-aarch64-linux-gnu qemu-user zlib1g-dev:arm64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # A package of another architecture (the arm64 cross build's zlib) needs
  # that architecture known to dpkg before the lists are fetched.
  for p in "${missing[@]}"; do
    case "$p" in *:*) "${sudo_cmd[@]}" dpkg --add-architecture "${p#*:}" ;; esac
  done
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

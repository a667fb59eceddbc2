#!/usr/bin/env bash
# Builds the Debian package of the game, quillmoor_<version>_<arch>.deb, and checks it.
#
#   bash scripts/package-deb.sh [OUT_DIR]        (default: build/deb; the package is left there)
#
# A release build of its own (build/deb/build, installed with the prefix /usr) staged as Debian lays out a
# game: the program in /usr/games, its data in /usr/share/games/quillmoor, the desktop entry, the icons and
# the AppStream metainfo under /usr/share where desktops look for them, the man page quillmoor.6 made from
# `quillmoor --help` (scripts/help-to-man.py), the copyright and changelog in /usr/share/doc/quillmoor. The
# libraries it links are the Depends, as dpkg-shlibdeps finds them; the ones it loads when it first needs
# them (text, pictures, sound: Depends, the game has no text without them; videos and downloads: Recommends)
# are named here. Then lintian (no error may be left; its warnings are printed), desktop-file-validate and
# appstreamcli validate check it. Needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-build/deb}")
build="$out/build"
stage="$out/stage"
mkdir -p "$out"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Debian's hardening flags (fortified functions, stack protector, full RELRO with bind-now, PIE).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DQM_INSTALL_GAMEDATADIR=share/games/quillmoor \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target quillmoor quillmoor_icons quillmoor_ad_reel
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
strip --remove-section=.comment --remove-section=.note "$stage/usr/games/quillmoor"

version=$(sed -n 's/^project(quillmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
date_rfc=$(date -u -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")
date_man=$(date -u -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)" +%Y-%m-%d)
maintainer="Quillmoor developers <games@tarnweld.example>"

# The man page, from the installed program's own --help (it needs no display for that).
mkdir -p "$stage/usr/share/man/man6"
"$stage/usr/games/quillmoor" --help |
  python3 scripts/help-to-man.py quillmoor 6 "$version" "$date_man" >"$stage/usr/share/man/man6/quillmoor.6"
gzip -9nf "$stage/usr/share/man/man6/quillmoor.6"

# Copyright (machine-readable) and changelog.
doc="$stage/usr/share/doc/quillmoor"
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Quillmoor"
  echo
  echo "Files: *"
  echo "Copyright: 2026 Tarnweld and the Quillmoor contributors"
  echo "License: Expat"
  echo
  echo "License: Expat"
  sed -n '/^Permission is hereby granted/,$p' LICENSE | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"
{
  echo "quillmoor ($version) unstable; urgency=medium"
  echo
  echo "  * Packaged for Debian 12: settings, keyboard and gamepad play, a command line."
  echo
  echo " -- $maintainer  $date_rfc"
} >"$doc/changelog"
gzip -9nf "$doc/changelog"

# Modes as Debian wants them, whatever the umask was.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/games/quillmoor"

# Depends: what dpkg-shlibdeps finds for the linked libraries, and the libraries loaded by name.
shlibs=$(cd "$out" && mkdir -p debian && printf 'Source: quillmoor\n\nPackage: quillmoor\nArchitecture: any\n' \
  >debian/control && dpkg-shlibdeps -O "$stage/usr/games/quillmoor" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "package-deb: dpkg-shlibdeps found nothing" >&2; exit 1; }
depends="$shlibs, libsdl2-ttf-2.0-0, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, fonts-dejavu-core, fonts-cherrybomb, fonts-quicksand"
recommends="libcurl4, libavformat59, libavcodec59, libavutil57, libswscale6, ca-certificates"
size=$(du -sk --apparent-size "$stage/usr" | cut -f1)

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: quillmoor
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Recommends: $recommends
Section: games
Priority: optional
Description: casual puzzle game of rising tiles
 Rows of tiles rise into a board of three or four columns: tap three tiles
 of one kind in a row to clear them before the countdown runs out. Four
 worlds of thirty levels, power-ups, spiders, a prize wheel and a shop.
 .
 Played with the mouse, a touch screen, the keyboard or a gamepad, in
 English or Spanish.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb="$out/quillmoor_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "package-deb: $deb"

# The checks.
desktop-file-validate "$stage/usr/share/applications/com.tarnweld.Quillmoor.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/com.tarnweld.Quillmoor.metainfo.xml"
# Every tag lintian has, down to the informational ones, is printed (its note on running as root is not).
lintian_out=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1 | grep -v 'root privileges' || true)
if [ -n "$lintian_out" ]; then echo "$lintian_out"; fi
if echo "$lintian_out" | grep -q '^E: '; then
  echo "package-deb: lintian found errors" >&2
  exit 1
fi
echo "package-deb: lintian: no errors"

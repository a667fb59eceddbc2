#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, builds the Debian package and starts it installed, builds the game for the browser and
# plays it in headless Chromium (scripts/web-check.py), then builds the fuzz targets with clang and runs each
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

# The Debian package: built and checked (lintian, desktop-file-validate, appstreamcli), installed with dpkg
# into a throwaway root and started there on an X server of its own to the main menu.
bash scripts/package-deb.sh build/deb
python3 tests/app/deb_install_check.py build/deb/quillmoor_*_"$(dpkg --print-architecture)".deb

# The browser build (its libraries from Debian's source packages, cached) and its check in a real browser.
bash scripts/web-build.sh
/usr/bin/python3 scripts/web-check.py

fuzz_seconds="${QM_FUZZ_SECONDS:-60}"
if ls fuzz/*.cpp >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target fuzzers
  for target in build/fuzz/fuzz/quillmoor-fuzz-*; do
    name="${target##*/quillmoor-fuzz-}"
    corpus="build/fuzz/corpus-${name}"
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/${name}" ] && cp -n fuzz/seeds/"${name}"/* "$corpus"/ 2>/dev/null || true
    dict=()
    [ -f "fuzz/${name}.dict" ] && dict=(-dict="fuzz/${name}.dict")
    echo "fuzzing ${name} for ${fuzz_seconds} s"
    "$target" -max_total_time="$fuzz_seconds" -timeout=5 -print_final_stats=1 "${dict[@]}" "$corpus"
  done
fi

#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, Box2D, zlib, FreeType, HarfBuzz, SDL2_ttf, SDL2_mixer)
# with Emscripten from Debian's own source packages, into a cache folder: each library is built only when its
# stamp is missing, so a second run costs nothing. Needs the deb-src entry (scripts/web-build.sh adds it).
#
#   bash scripts/web-libs.sh [PREFIX]      (default: $QM_WEB_CACHE or ~/.cache/quillmoor-web)
#
# Everything is static and single-threaded (the game's art workers run in slices on the main thread in the
# browser, see README), and nothing is fetched but Debian's source packages.
set -euo pipefail

cache="${1:-${QM_WEB_CACHE:-$HOME/.cache/quillmoor-web}}"
# The libraries depend on the compiler: a cache made by another Emscripten is not reused.
emver="$(emcc --version | head -1 | sed -E 's/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/')"
prefix="$cache/emscripten-$emver"
sources="$cache/sources"
work="$cache/work"
mkdir -p "$prefix" "$sources" "$work"
jobs="$(nproc)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# Emscripten's CMake toolchain looks only inside its sysroot; the prefix is added as a second root.
cmake_flags=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2"
)

# Unpacks Debian's source package NAME (downloaded once into the cache) and prints its folder.
unpack() {
  local package="$1"
  if ! ls "$sources/${package}"_*.dsc >/dev/null 2>&1; then
    (cd "$sources" && apt-get source --download-only -qq "$package" >&2)
  fi
  local dsc
  dsc="$(ls "$sources/${package}"_*.dsc | head -1)"
  local dir="$work/$package"
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

# Builds LIBRARY with the function named after it unless its stamp is there.
build() {
  local name="$1"
  local stamp="$prefix/.built-$name"
  [ -f "$stamp" ] && return 0
  local start=$SECONDS
  echo "web-libs: building $name" >&2
  "build_$name"
  touch "$stamp"
  echo "web-libs: $name built in $((SECONDS - start)) s" >&2
}

cmake_build() {
  local src="$1"; shift
  local out="$src/_build"
  emcmake cmake -S "$src" -B "$out" "${cmake_flags[@]}" "$@" >"$out.log" 2>&1 || { tail -40 "$out.log" >&2; return 1; }
  cmake --build "$out" -j"$jobs" >>"$out.log" 2>&1 || { tail -40 "$out.log" >&2; return 1; }
  cmake --install "$out" >>"$out.log" 2>&1
}

build_zlib() {
  local src; src="$(unpack zlib)"
  # Its CMake build wants a file Debian's tarball leaves out; its own configure works.
  (cd "$src" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
}

build_sdl2() {
  local src; src="$(unpack libsdl2)"
  cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
}

build_box2d() {
  local src; src="$(unpack box2d)"
  cmake_build "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_freetype() {
  local src; src="$(unpack freetype)"
  cmake_build "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
}

build_harfbuzz() {
  local src; src="$(unpack harfbuzz)"
  cmake_build "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}

build_sdl2_ttf() {
  local src; src="$(unpack libsdl2-ttf)"
  cmake_build "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
}

build_sdl2_mixer() {
  local src; src="$(unpack libsdl2-mixer)"
  # WAV and the built-in Ogg reader only: the game makes its own sounds.
  cmake_build "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON
}

# Headers only: nlohmann's JSON (header-only), and the types of the desktop's run-time loaded libraries
# (libcurl, FFmpeg, SDL_image), whose tables compile unchanged and report "not available" in the browser.
build_headers() {
  local to="$prefix/include/desktop"
  mkdir -p "$to/SDL2"
  cp -r /usr/include/nlohmann "$prefix/include/"
  local arch; arch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
  for d in curl libavcodec libavformat libavutil libswscale libswresample; do
    cp -r "/usr/include/$arch/$d" "$to/" 2>/dev/null || cp -r "/usr/include/$d" "$to/"
  done
  cp /usr/include/SDL2/SDL_image.h "$to/SDL2/"
}

build headers
build zlib
build sdl2
build box2d
build freetype
build harfbuzz
build sdl2_ttf
build sdl2_mixer
echo "$prefix"

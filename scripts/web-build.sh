#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, quillmoor.js/.wasm/.data, the manifest, the
# icons and the service worker). Installs what is missing with apt-get (Emscripten, Chromium for the check,
# the deb-src entry for the libraries' sources), builds the libraries once into a cache folder
# (scripts/web-libs.sh; $QM_WEB_CACHE, default ~/.cache/quillmoor-web), then the game with the web preset.
# Serve build/web/ with any static server: python3 -m http.server -d build/web 8000
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Debian's own sources for the libraries: a deb-src entry for each deb entry, same archive, suites and key.
have_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
added_sources=0
if ! have_deb_src; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/quillmoor-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/quillmoor-deb-src.list >/dev/null
  fi
  added_sources=1
fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev git python3
  emscripten chromium python3-websocket
  nlohmann-json3-dev libsdl2-dev libcurl4-openssl-dev libavformat-dev libavcodec-dev libavutil-dev
  libswscale-dev libswresample-dev libsdl2-image-dev
  fonts-dejavu-core fonts-cherrybomb fonts-quicksand
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ] || [ $added_sources -eq 1 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's Emscripten finds Debian's acorn and friends only there when another node comes first on PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cache="${QM_WEB_CACHE:-$HOME/.cache/quillmoor-web}"
QM_WEB_PREFIX="$(bash scripts/web-libs.sh "$cache" | tail -1)"
export QM_WEB_PREFIX

# The icons are drawn by the game's art code, with a desktop build's tool (built when there is none).
icon_tool=""
for candidate in build/release/src/quillmoor-icon build/sanitize/src/quillmoor-icon; do
  if [ -x "$candidate" ]; then icon_tool="$PWD/$candidate"; break; fi
done
if [ -z "$icon_tool" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target quillmoor-icon
  icon_tool="$PWD/build/release/src/quillmoor-icon"
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset web -DQM_ICON_TOOL="$icon_tool" "${launcher[@]}" >/dev/null
cmake --build --preset web
echo "web build: build/web/ in $((SECONDS - start)) s"

#!/bin/sh
# Builds the game for a web browser into build-web/ and serves it on
# 127.0.0.1 (the port is printed). Everything comes from Debian's packages:
# emscripten, libopenmpt's and libsoxr's source packages (built to WebAssembly
# once and kept in build-web/), and the native build/ tree's data tool for Data/.
#   sh scripts/web.sh            build and serve
#   sh scripts/web.sh --build    build only
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
web="$top/build-web"
native="$top/build"
jobs=${KARVO_JOBS:-2}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
need=""
for p in emscripten chromium; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  sh "$top/scripts/install-deps.sh"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $need
fi
# Debian's emcc runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$web"

# --- libopenmpt, from Debian's source package, once ---------------------------
openmpt="$web/openmpt"
if [ ! -f "$openmpt/lib/libopenmpt.a" ]; then
  src="$web/src"
  mkdir -p "$src"
  if ! ls "$src"/libopenmpt_*.orig.tar.gz >/dev/null 2>&1; then
    # Source packages from the machine's own Debian archive: its first entry again, as deb-src.
    list=/etc/apt/sources.list.d/karvo-web-src.sources
    if [ ! -f "$list" ] && [ ! -f "${list%.sources}.list" ]; then
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n '1,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' | $sudo tee "$list" >/dev/null
      else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "${list%.sources}.list" >/dev/null
      fi
      $sudo apt-get update -qq
    fi
    (cd "$src" && apt-get source --download-only libopenmpt)
  fi
  (cd "$src" && rm -rf libopenmpt-*/ && tar xzf libopenmpt_*.orig.tar.gz)
  dir=$(ls -d "$src"/libopenmpt-*/ | head -1)
  # The library's own sources as its makefile lists them, compiled without the
  # optional decoders (the game plays tracker modules only). Its configure
  # script cannot run test programs under Debian's emscripten, so emcc is
  # called directly.
  mkdir -p "$openmpt/obj" "$openmpt/lib" "$openmpt/include"
  files=$(cd "$dir" && sed -n -E 's/^MPT_FILES_(COMMON|SOUNDBASE|SOUNDLIB|SOUNDDSP|SRC_OPENMPT|SRC_MPT) \+= (.*\.cpp)$/\2/p' Makefile.am)
  files="$files libopenmpt/libopenmpt_c.cpp libopenmpt/libopenmpt_cxx.cpp libopenmpt/libopenmpt_ext_impl.cpp libopenmpt/libopenmpt_impl.cpp"
  for f in $files; do echo "$f"; done | (cd "$dir" && xargs -P "$jobs" -I{} sh -c \
    'o="$0/obj/$(echo {} | tr / _).o"; [ -f "$o" ] || em++ -std=c++17 -O2 -DLIBOPENMPT_BUILD -DMPT_WITH_NO_ZLIB \
       -Ibuild/svn_version -I. -Isrc -Icommon -c {} -o "$o"' "$openmpt")
  rm -f "$openmpt/lib/libopenmpt.a.part"
  emar rcs "$openmpt/lib/libopenmpt.a.part" "$openmpt"/obj/*.o
  mkdir -p "$openmpt/include/libopenmpt"
  cp "$dir"/libopenmpt/libopenmpt.h "$dir"/libopenmpt/libopenmpt.hpp "$dir"/libopenmpt/libopenmpt_config.h \
     "$dir"/libopenmpt/libopenmpt_version.h "$dir"/libopenmpt/libopenmpt_ext.h "$dir"/libopenmpt/libopenmpt_ext.hpp \
     "$openmpt/include/libopenmpt/"
  mv "$openmpt/lib/libopenmpt.a.part" "$openmpt/lib/libopenmpt.a"
fi

# --- libsoxr (the effects' resampler), from Debian's source package, once -------
soxr="$web/soxr"
if [ ! -f "$soxr/lib/libsoxr.a" ]; then
  src="$web/src"
  (cd "$src" && ls libsoxr_*.orig.tar.* >/dev/null 2>&1 || apt-get source --download-only libsoxr)
  (cd "$src" && rm -rf soxr-*-Source && tar xf libsoxr_*.orig.tar.*)
  dir=$(ls -d "$src"/soxr-*-Source | head -1)
  # No threads and no SIMD in the page.
  emcmake cmake -S "$dir" -B "$src/soxr-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTS=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DWITH_CR32S=OFF -DWITH_CR64S=OFF \
    -DWITH_AVFFT=OFF -DCMAKE_INSTALL_PREFIX="$soxr"
  cmake --build "$src/soxr-build" -j"$jobs"
  cmake --install "$src/soxr-build"
fi
[ "${1:-}" = "--libraries-only" ] && exit 0

# --- Data/ and the built-in levels from the native tools -----------------------
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$native" -j"$jobs" --target karvo_data karvo_levels

# --- the game for the page ----------------------------------------------------
tree="$web/game"
if [ ! -f "$tree/CMakeCache.txt" ]; then
  emcmake cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=Release \
    -DKARVO_OPENMPT_PREFIX="$openmpt" -DKARVO_SOXR_PREFIX="$soxr" -DKARVO_NATIVE_BUILD="$native" ${KARVO_WEB_CMAKE_ARGS:-}
fi
cmake --build "$tree" -j"$jobs"
site="$tree/site"
echo "The page is in $site:"
(cd "$site" && for f in index.html page.js page.css KarvoWorlds.js KarvoWorlds.wasm KarvoWorlds.data; do
  printf '  %-18s %9d bytes, %9d gzipped\n' "$f" "$(wc -c < "$f")" "$(gzip -9c "$f" | wc -c)"
done)
[ "${1:-}" = "--build" ] && exit 0

# --- serve it on this machine only ----------------------------------------------
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C ends the server)."
cd "$site" && exec python3 -m http.server --bind 127.0.0.1 "$port"

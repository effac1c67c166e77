#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype for the web from Debian's source
# packages, once, into PREFIX (static libraries and their CMake config files).
#   web/deps.sh BUILD_DIR
# The sources come through a private apt configuration under BUILD_DIR/deps (a deb-src line for
# the same mirror and suites apt already uses), so /etc/apt is left as it is.
set -euo pipefail
build=$(realpath -m "$1")
deps=$build/deps
prefix=$deps/prefix
stamp=$prefix/.built-v1
[ -f "$stamp" ] && exit 0

export EM_CACHE=${EM_CACHE:-$build/em-cache} EM_FROZEN_CACHE=
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src" "$EM_CACHE"

# deb-src twins of the system's own deb entries (deb822 .sources files and one-line lists).
src_list=$deps/apt/sources.list
: >"$src_list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*debian[^ ]*\) \(.*\)$/deb-src \1\2 \3/p' "$f" >>"$src_list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk 'BEGIN{RS=""} /Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
         uri=""; suites=""; comps=""; key="";
         n=split($0, l, "\n");
         for (i=1;i<=n;i++) { if (l[i] ~ /^URIs:/) {sub(/^URIs: */,"",l[i]); uri=l[i]}
                              if (l[i] ~ /^Suites:/) {sub(/^Suites: */,"",l[i]); suites=l[i]}
                              if (l[i] ~ /^Components:/) {sub(/^Components: */,"",l[i]); comps=l[i]}
                              if (l[i] ~ /^Signed-By:/) {sub(/^Signed-By: */,"",l[i]); key=l[i]} }
         opt = key != "" ? "[signed-by=" key "] " : "";
         m=split(suites, s, " "); for (j=1;j<=m;j++) print "deb-src " opt uri " " s[j] " " comps }' "$f" >>"$src_list"
done
[ -s "$src_list" ] || { echo "web/deps.sh: found no Debian mirror in /etc/apt to take sources from" >&2; exit 1; }

apt_opts=(-o Dir::Etc::SourceList="$src_list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache"
          -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" -q update >"$deps/apt.log" 2>&1 || { tail -20 "$deps/apt.log" >&2; exit 1; }

log=$deps/build.log
: >"$log"
fetch() {  # source package -> unpacked folder
  local pkg=$1
  if ! ls -d "$deps/src/$pkg"-*/ >/dev/null 2>&1; then
    (cd "$deps/src" && apt-get "${apt_opts[@]}" -q source --download-only "$pkg" >>"$log" 2>&1 &&
      for dsc in "$pkg"_*.dsc; do dpkg-source --no-check -x "$dsc" >>"$log" 2>&1; done) ||
      { echo "web/deps.sh: cannot fetch the source of $pkg (see $log)" >&2; tail -20 "$log" >&2; exit 1; }
  fi
  ls -d "$deps/src/$pkg"-*/ | head -1
}
cmake_build() {  # name source-folder extra cmake args...
  local name=$1 src=$2
  shift 2
  echo "web/deps.sh: building $name for the web"
  emcmake cmake -S "$src" -B "$deps/obj/$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >>"$log" 2>&1 &&
    cmake --build "$deps/obj/$name" -j "${JOBS:-4}" >>"$log" 2>&1 &&
    cmake --install "$deps/obj/$name" >>"$log" 2>&1 ||
    { echo "web/deps.sh: building $name failed (see $log)" >&2; tail -30 "$log" >&2; exit 1; }
}

sdl=$(fetch libsdl2)
cmake_build SDL2 "$sdl" -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON
ft=$(fetch freetype)
cmake_build freetype "$ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
img=$(fetch libsdl2-image)
cmake_build SDL2_image "$img" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
ttf=$(fetch libsdl2-ttf)
cmake_build SDL2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
mix=$(fetch libsdl2-mixer)
cmake_build SDL2_mixer "$mix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
touch "$stamp"

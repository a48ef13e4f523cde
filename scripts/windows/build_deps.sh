#!/usr/bin/env bash
# Cross-builds the Windows libraries of the console into build-win/prefix from Debian
# bookworm's source packages: SDL2 (static), SQLite (amalgamation made natively with tclsh,
# compiled with mingw), curl (static, Schannel, HTTP/HTTPS only), FreeType (static) and
# libmpg123 (a DLL: it is LGPL, so it ships beside the program where it can be replaced).
# ImGui is compiled by the project itself from third_party/imgui-src, as on Linux.
# Installs nothing on the system: scripts/setup.sh does. A library already built with the same
# options is skipped; one built with other options (an older checkout) is built again.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
win=$root/build-win
prefix=$win/prefix
src=$win/src
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig # never the host's .pc files
mkdir -p "$prefix/licenses" "$prefix/.built" "$src" "$win/obj"

# timed NAME KEY COMMAND...: runs COMMAND unless the stamp of NAME holds KEY (the options the
# library is built with), and then stamps it with KEY.
timed() {
    local name=$1 key=$2 start=$SECONDS
    shift 2
    local stamp=$prefix/.built/$name
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
        echo "=== deps: $name already built"
        return
    fi
    [ -f "$stamp" ] && echo "=== deps: $name was built with other options: building it again"
    echo "=== deps: $name ($(date +%T))"
    rm -f "$stamp"
    "$@"
    printf '%s\n' "$key" >"$stamp"
    printf '=== deps: %s built in %ds\n' "$name" $((SECONDS - start))
}

fetch() { # fetch PACKAGE: Debian's source into build-win/src/PACKAGE, once
    [ -d "$src/$1" ] || bash scripts/debian_source.sh "$1" "$src/$1"
}

cmake_build() { # cmake_build NAME SOURCE_DIR cmake-options...
    local name=$1 dir=$2
    shift 2
    rm -rf "$win/obj/$name" # no cache of other options carried over
    cmake -S "$dir" -B "$win/obj/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKOVAREL_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$win/obj/$name.configure.log" 2>&1 ||
        { tail -n 40 "$win/obj/$name.configure.log"; return 1; }
    nice cmake --build "$win/obj/$name" -j"$jobs" >"$win/obj/$name.build.log" 2>&1 ||
        { tail -n 40 "$win/obj/$name.build.log"; return 1; }
    cmake --install "$win/obj/$name" >/dev/null
}

# The console draws with its own OpenGL code, or with SDL's software renderer where GL is only a
# CPU rasterizer or older than 3 (GDI Generic: remote desktops, virtual machines without 3D):
# of SDL's 2D renderers only the software one, no Direct3D, GL or GL ES (no EGL either). It reads
# keyboard and mouse only: no joysticks, haptics or sensors (a third less to compile).
sdl2_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RENDER=ON -DSDL_RENDER_D3D=OFF
    -DSDL_OPENGLES=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
    -DSDL_POWER=OFF)
# SDL's CMake turns its GL renderer on with GL itself; the console's GL path needs only WGL.
sdl2_without_gl_renderer='/SDL_VIDEO_OPENGL_WGL 1/{n;/set(SDL_VIDEO_RENDER_OGL 1)/d}'

build_sdl2() {
    fetch libsdl2
    sed -i "$sdl2_without_gl_renderer" "$src/libsdl2/CMakeLists.txt"
    cmake_build sdl2 "$src/libsdl2" "${sdl2_options[@]}"
    # What the library holds, read from its symbols: the software renderer, and no other.
    local symbols
    symbols=$("$host-nm" "$prefix/lib/libSDL2.a" 2>/dev/null)
    grep -qw "[TDR] SW_RenderDriver" <<<"$symbols" || { echo "build_deps: SDL has no software renderer" >&2; return 1; }
    local other
    for other in D3D_RenderDriver D3D11_RenderDriver D3D12_RenderDriver GL_RenderDriver GLES2_RenderDriver; do
        if grep -qw "[TDR] $other" <<<"$symbols"; then
            echo "build_deps: SDL has $other, which should stay out" >&2
            return 1
        fi
    done
    cp "$src/libsdl2/LICENSE.txt" "$prefix/licenses/SDL2.txt"
}

sqlite3_options=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0)

build_sqlite3() {
    fetch sqlite3
    # The amalgamation is generated on the build machine (tclsh); its own cross build is broken.
    local native=$win/obj/sqlite3-native
    mkdir -p "$native"
    (cd "$native" && "$src/sqlite3/configure" --disable-tcl >configure.log 2>&1 &&
        nice make sqlite3.c TCLSH_CMD=tclsh >make.log 2>&1) ||
        { tail -n 40 "$native"/*.log; return 1; }
    nice "$host-gcc-posix" "${sqlite3_options[@]}" -c "$native/sqlite3.c" -o "$native/sqlite3.o"
    rm -f "$prefix/lib/libsqlite3.a"
    mkdir -p "$prefix/lib" "$prefix/include"
    "$host-ar" rcs "$prefix/lib/libsqlite3.a" "$native/sqlite3.o"
    cp "$native/sqlite3.h" "$native/sqlite3ext.h" "$prefix/include/"
    # SQLite is in the public domain; Debian's copyright file says so in its own words.
    awk '/^Files: \*$/{f=1} f&&/^$/{exit} f' "$src/sqlite3/debian/copyright" >"$prefix/licenses/SQLite.txt"
}

curl_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON
    -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF
    -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF
    -DENABLE_UNIX_SOCKETS=OFF -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none)

build_curl() {
    fetch curl
    cmake_build curl "$src/curl" "${curl_options[@]}"
    cp "$src/curl/COPYING" "$prefix/licenses/curl.txt"
}

# No PNG: Windows' emoji font has colour layers (COLR), not PNG bitmaps.
freetype_options=(-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)

build_freetype() {
    fetch freetype
    cmake_build freetype "$src/freetype" "${freetype_options[@]}"
    cp "$src/freetype/docs/FTL.TXT" "$prefix/licenses/FreeType.txt"
}

# The decoder library alone: no output modules (SDL plays), no programs.
mpg123_options=(--enable-shared --disable-static --disable-components --enable-libmpg123
    --with-audio=dummy --disable-modules)

build_mpg123() {
    fetch mpg123
    local obj=$win/obj/mpg123
    rm -rf "$obj"
    mkdir -p "$obj"
    (cd "$obj" && "$src/mpg123/configure" --host="$host" --prefix="$prefix" \
        CC="$host-gcc-posix" LDFLAGS="-static-libgcc" "${mpg123_options[@]}" >configure.log 2>&1 && nice make -j"$jobs" >make.log 2>&1 && make install >install.log 2>&1) ||
        { tail -n 40 "$obj"/*.log; return 1; }
    cp "$src/mpg123/COPYING" "$prefix/licenses/libmpg123.txt"
}

start=$SECONDS
command -v "$host-g++-posix" >/dev/null || { echo "build_deps: $host-g++-posix missing: run scripts/setup.sh" >&2; exit 1; }
timed sdl2 "${sdl2_options[*]} $sdl2_without_gl_renderer" build_sdl2
timed sqlite3 "${sqlite3_options[*]}" build_sqlite3
timed curl "${curl_options[*]}" build_curl
timed freetype "${freetype_options[*]}" build_freetype
timed mpg123 "${mpg123_options[*]}" build_mpg123
printf '=== deps: all in %ds\n' $((SECONDS - start))

#!/bin/sh
# Makes ready what the web build needs, once, and caches it under the build folder:
# Debian's emscripten, and SDL2 and Bullet built for wasm from Debian's own sources of the
# very versions the desktop build links, so that both builds run the same library code.
#
#   tools/web-deps.sh BUILD_DIR
#
# Prints nothing more once everything is in place. The libraries land in
# BUILD_DIR/web-deps/<package>-<version>/ (include/ and lib/); a finished build leaves a
# `done` file there, so that an interrupted one is redone rather than taken as good.
# BUILD_DIR/web-deps/current.cmake names the folders for the web build's CMake.
set -e
build="$1"
[ -n "$build" ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# Node and npm may come from elsewhere than Debian; only install Debian's when none is there.
pkgs="emscripten dpkg-dev cmake make python3 libsdl2-dev libbullet-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core"
command -v node >/dev/null 2>&1 || pkgs="$pkgs nodejs"
"$here/deps.sh" $pkgs

version_of() { dpkg-query -W -f='${Version}' "$1"; }
sdl_version=$(version_of libsdl2-dev)
bullet_version=$(version_of libbullet-dev)
mkdir -p "$build/web-deps"
deps=$(cd "$build/web-deps" && pwd)
sdl_dir="$deps/libsdl2-$sdl_version"
bullet_dir="$deps/bullet-$bullet_version"
name_them() {
    printf 'set(RAGTAP_WEB_SDL2 "%s")\nset(RAGTAP_WEB_BULLET "%s")\n' "$sdl_dir" "$bullet_dir" >"$deps/current.cmake.tmp"
    mv "$deps/current.cmake.tmp" "$deps/current.cmake"
}
if [ -f "$sdl_dir/done" ] && [ -f "$bullet_dir/done" ]; then
    name_them
    exit 0
fi

# Debian's emscripten needs these to run here (see the web section of docs/architecture.md).
export NODE_PATH=/usr/share/nodejs
jobs=${JOBS:-4}

# apt-get source needs source entries beside the binary ones; copy the machine's own.
fetch_source() { # package version destination
    if ! apt-get source --download-only "$1=$2" -q >/dev/null 2>&1 </dev/null; then
        if [ "$(id -u)" != "0" ]; then
            echo "the web build needs the Debian sources of $1 $2: add a deb-src entry and run apt-get update, as root" >&2
            exit 1
        fi
        list=/etc/apt/sources.list.d/ragtap-deb-src.sources
        if [ ! -f "$list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list.tmp"
            mv "$list.tmp" "$list"
        fi
        apt-get update -qq
        apt-get source --download-only "$1=$2" -q </dev/null >/dev/null
    fi
}

unpack() { # package version -> prints the unpacked source folder
    src="$deps/src"
    mkdir -p "$src"
    (cd "$src" && fetch_source "$1" "$2" && rm -rf "unpack-$1" && mkdir "unpack-$1" &&
        dpkg-source --no-check -x "$1_$(echo "$2" | sed 's/^[0-9]*://').dsc" "unpack-$1/tree" >/dev/null) ||
        { echo "cannot unpack the Debian source of $1 $2" >&2; exit 1; }
    echo "$src/unpack-$1/tree"
}

if [ ! -f "$sdl_dir/done" ]; then
    echo "building SDL2 $sdl_version for the web (once)"
    rm -rf "$sdl_dir"
    tree=$(unpack libsdl2 "$sdl_version")
    # Threads stay off: the page runs everything on the browser's main thread.
    emcmake cmake -S "$tree" -B "$sdl_dir/build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$sdl_dir" >"$sdl_dir.log" 2>&1 ||
        { cat "$sdl_dir.log" >&2; exit 1; }
    cmake --build "$sdl_dir/build" -j "$jobs" --target install >>"$sdl_dir.log" 2>&1 || { tail -50 "$sdl_dir.log" >&2; exit 1; }
    rm -rf "$sdl_dir/build" "$deps/src/unpack-libsdl2"
    touch "$sdl_dir/done"
fi

if [ ! -f "$bullet_dir/done" ]; then
    echo "building Bullet $bullet_version for the web (once)"
    rm -rf "$bullet_dir"
    tree=$(unpack bullet "$bullet_version")
    emcmake cmake -S "$tree" -B "$bullet_dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_EGL=OFF -DBUILD_GLUT=OFF -DINSTALL_CMAKE_FILES=OFF \
        -DINSTALL_LIBS=ON -DCMAKE_CXX_FLAGS="$RAGTAP_WEB_BULLET_FLAGS" \
        -DCMAKE_INSTALL_PREFIX="$bullet_dir" >"$bullet_dir.log" 2>&1 || { cat "$bullet_dir.log" >&2; exit 1; }
    cmake --build "$bullet_dir/build" -j "$jobs" \
        --target BulletSoftBody BulletDynamics BulletCollision LinearMath >>"$bullet_dir.log" 2>&1 ||
        { tail -50 "$bullet_dir.log" >&2; exit 1; }
    mkdir -p "$bullet_dir/lib" "$bullet_dir/include"
    for lib in BulletSoftBody BulletDynamics BulletCollision LinearMath; do
        cp "$(find "$bullet_dir/build" -name "lib$lib.a" | head -n 1)" "$bullet_dir/lib/"
    done
    (cd "$tree/src" && find . -name '*.h' -exec cp --parents {} "$bullet_dir/include/" \;)
    [ -f "$bullet_dir/include/btBulletDynamicsCommon.h" ] || { echo "Bullet's headers were not copied" >&2; exit 1; }
    rm -rf "$bullet_dir/build" "$deps/src/unpack-bullet"
    touch "$bullet_dir/done"
fi
name_them

# Shared set-up for the run and test commands: Debian packages, configure, build.
# Sourced, not run. Every step skips what is already done.

QVR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the engine, the demo and the content tools build against.
QVR_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-mixer-dev libglew-dev libgl1-mesa-dri
    libpng-dev libfreetype-dev fonts-dejavu-core libgtest-dev libmp3lame-dev libx11-dev
    ffmpeg libegl1 libegl-mesa0
)
# Packaging: dpkg-shlibdeps computes the Debian package's dependencies (it needs file).
QVR_PACKAGE_PACKAGES=(dpkg-dev file)
# The fuzz targets: clang with its sanitizer and libFuzzer runtimes.
QVR_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What the tests need on top: a virtual X server and the tools that drive windows in it.
QVR_TEST_PACKAGES=(xvfb xauth xfonts-base x11-utils xdotool lintian)

qvr_log() { printf '== %s\n' "$*"; }

# Installs the named Debian packages that are not installed yet.
qvr_install_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        qvr_log "Debian packages: all present"
        return 0
    fi
    qvr_log "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds one tree. Usage: qvr_build <dir> <build type> [cmake args...]
qvr_build() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        qvr_log "Configuring $dir ($type)"
        cmake -S "$QVR_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQVR_WERROR=ON "$@"
    fi
    qvr_log "Building $dir"
    cmake --build "$dir"
}

# The page: Debian's Emscripten (its JavaScript tools want Debian's node modules), what fetches and
# unpacks source packages, the two browsers and the protocol library the page's tests drive, and a
# sound server for Firefox (which plays nothing without one).
QVR_WEB_PACKAGES=(emscripten binaryen dpkg-dev node-ws chromium firefox-esr pulseaudio)
QVR_WEB_ROOT="$QVR_ROOT/build-web"
QVR_WEB_DEPS="$QVR_WEB_ROOT/deps"
QVR_WEB_SITE="$QVR_WEB_ROOT/site"
# Debian source package, and the version the dependency build is tied to (a new one rebuilds it).
QVR_WEB_SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-mixer)

# An apt of the page's own: deb-src lines for the mirrors and suites the system's apt uses, lists
# and archives under build-web/deps/apt.
qvr_web_apt() {
    local dir="$QVR_WEB_DEPS/apt"
    apt-get -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" \
        -o Dir::Cache::Archives="$dir/archives" -o APT::Sandbox::User=root "$@"
}

# deb-src lines for every "deb" source of the system (one-line and deb822 files).
qvr_web_source_lines() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() {
                 if (types ~ /(^| )deb( |$)/ && uris != "" && enabled != "no")
                     for (u = 1; u <= split(uris, U, " "); u++)
                         for (s = 1; s <= split(suites, S, " "); s++)
                             print "deb-src " (opts != "" ? "[" opts "] " : "") U[u] " " S[s] " " comps
                 types = uris = suites = comps = opts = enabled = "" }
             /^[[:space:]]*$/ { flush(); next }
             /^[[:space:]]*#/ { next }
             { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, ""); value = $0 }
             key == "Types" { types = value } key == "URIs" { uris = value }
             key == "Suites" { suites = value } key == "Components" { comps = value }
             key == "Enabled" { enabled = value }
             key == "Signed-By" && value ~ /^\// { opts = "signed-by=" value }
             END { flush() }' "$file"
    done
}

# Fetches and unpacks one source package into build-web/deps/src (once). The newest version is
# taken first; a mirror that lacks its files (a security suite without sources, say) falls back to
# the release's own version. Prints the unpacked directory.
qvr_web_fetch_source() {
    local package="$1" src="$QVR_WEB_DEPS/src" dir
    mkdir -p "$src"
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)"
    if [ -z "$dir" ]; then
        local suite
        # The release itself: the first suite without a "-updates" or "-security" part.
        suite="$(qvr_web_source_lines | awk '{ for (i = 1; i < NF; i++) if ($i ~ /^[a-z]+:\/\// && $(i + 1) !~ /-/) { print $(i + 1); exit } }')"
        (cd "$src" && { qvr_web_apt source -q "$package" >"$package.log" 2>&1 ||
            qvr_web_apt source -q "$package/${suite:-stable}" >>"$package.log" 2>&1; }) || {
            cat "$src/$package.log" >&2
            echo "web: could not fetch the source package $package" >&2
            return 1
        }
        dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)"
    fi
    printf '%s\n' "$dir"
}

# Builds one library with Emscripten into build-web/deps/prefix, unless its stamp names the same
# source directory. Usage: qvr_web_dep <package> <library file> <build function>
qvr_web_dep() {
    local package="$1" library="$2" builder="$3" prefix="$QVR_WEB_DEPS/prefix" source stamp
    source="$(qvr_web_fetch_source "$package")"
    stamp="$QVR_WEB_DEPS/built/$package"
    if [ -f "$prefix/lib/$library" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$(basename "$source")" ]; then
        return 0
    fi
    qvr_log "Building $(basename "$source") for the page"
    local work="$QVR_WEB_DEPS/build/$package"
    rm -rf "$work"
    mkdir -p "$work" "$QVR_WEB_DEPS/built"
    if ! "$builder" "$source" "$work" "$prefix" >"$work.log" 2>&1; then
        tail -n 40 "$work.log" >&2
        echo "web: building $package failed (whole log: $work.log)" >&2
        return 1
    fi
    basename "$source" >"$stamp"
}

qvr_web_cmake_dep() {
    local source="$1" work="$2" prefix="$3"
    shift 3
    emcmake cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@"
    cmake --build "$work"
    cmake --install "$work"
}

# zlib's CMake file lists a Windows resource Debian's source leaves out: its own configure.
qvr_web_build_zlib() {
    cp -r "$1/." "$2"
    (cd "$2" && emconfigure ./configure --static --prefix="$3" && emmake make libz.a && emmake make install)
}
qvr_web_build_png() {
    qvr_web_cmake_dep "$@" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$3/lib/libz.a" -DZLIB_INCLUDE_DIR="$3/include"
}
# FreeType's compressed-font support uses the zlib above (its own copy would clash with it).
qvr_web_build_freetype() {
    qvr_web_cmake_dep "$@" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_LIBRARY="$3/lib/libz.a" -DZLIB_INCLUDE_DIR="$3/include"
}
# SDL 2.26 builds its Emscripten back end (canvas, WebGL, Web Audio, keyboard) by itself.
qvr_web_build_sdl2() {
    qvr_web_cmake_dep "$@" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
# The mixer with the one decoder the show needs: MP3 through the bundled dr_mp3.
qvr_web_build_mixer() {
    qvr_web_cmake_dep "$@" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_MP3=ON \
        -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$3/lib/cmake/SDL2"
}

# Emscripten's tools run on node; Debian's build of them wants Debian's node modules.
qvr_web_env() {
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# The libraries (once), then the page. Needs the desktop build's run directory.
qvr_web_build() {
    qvr_web_env
    local apt="$QVR_WEB_DEPS/apt"
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/cache" "$apt/parts"
    qvr_web_source_lines >"$apt/sources.list.new"
    if ! cmp -s "$apt/sources.list.new" "$apt/sources.list" || [ -z "$(ls "$apt/lists" | grep -v partial)" ]; then
        mv "$apt/sources.list.new" "$apt/sources.list"
        qvr_log "Source package lists for the page's libraries"
        qvr_web_apt update -q >"$QVR_WEB_DEPS/apt-update.log" 2>&1 || {
            cat "$QVR_WEB_DEPS/apt-update.log" >&2
            return 1
        }
    fi
    rm -f "$apt/sources.list.new"
    qvr_web_dep zlib libz.a qvr_web_build_zlib
    qvr_web_dep libpng1.6 libpng16.a qvr_web_build_png
    qvr_web_dep freetype libfreetype.a qvr_web_build_freetype
    qvr_web_dep libsdl2 libSDL2.a qvr_web_build_sdl2
    qvr_web_dep libsdl2-mixer libSDL2_mixer.a qvr_web_build_mixer

    local dir="$QVR_WEB_ROOT/page"
    if [ ! -f "$dir/build.ninja" ]; then
        qvr_log "Configuring $dir (Emscripten)"
        emcmake cmake -S "$QVR_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DQVR_BUILD_TESTS=OFF -DQVR_WEB_DEPS="$QVR_WEB_DEPS/prefix" \
            -DQVR_WEB_RUN_DIR="$QVR_ROOT/build/run" -DQVR_WEB_SITE="$QVR_WEB_SITE"
    fi
    qvr_log "Building the page into $QVR_WEB_SITE"
    cmake --build "$dir"
}

#!/usr/bin/env bash
# The release packages as a viewer uses them: the Debian package's control data and lintian, the
# unpacked package and the unpacked tarball run from a folder that is not a run directory, the
# show in a window without the question, and the programs' answers to bad input.
# Usage: tests/package/packageTests.sh (after scripts/package.sh; needs DISPLAY, an X server).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build"
version="$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
deb="$root/dist/quorvane_${version}_amd64.deb"
tarball="$root/dist/quorvane-${version}-Linux.tar.gz"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
pass() { printf 'ok    %s\n' "$1"; }
fail() { printf 'FAIL  %s\n' "$1"; shift; [ $# -eq 0 ] || printf '      %s\n' "$@"; failures=$((failures + 1)); }
# expect DESCRIPTION COMMAND...: the command must succeed.
expect() { local what="$1"; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# --- The files and the Debian package's control data -------------------------------------------
expect "the Debian package is $(basename "$deb")" test -f "$deb"
expect "the tarball is $(basename "$tarball")" test -f "$tarball"
[ -f "$deb" ] && [ -f "$tarball" ] || { echo "run scripts/package.sh first"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
expect "Package: quorvane" test "$(field Package)" = quorvane
expect "Version: $version" test "$(field Version)" = "$version"
expect "Architecture: amd64" test "$(field Architecture)" = amd64
depends="$(field Depends)"
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libglew libpng16-16 libfreetype6 fonts-dejavu-core; do
    if grep -q "$library" <<<"$depends"; then pass "Depends names $library"; else fail "Depends names $library" "$depends"; fi
done

# Errors fail the test; warnings and notes are printed for the record.
lint="$(lintian "$deb" 2>&1 | grep -v 'running with root privileges')"
if ! grep -q '^E:' <<<"$lint"; then pass "lintian reports no error"; else fail "lintian reports no error" "$lint"; fi
[ -z "$lint" ] || printf '%s\n' "$lint"

# --- Unpacked, run from elsewhere, the same frame as the build tree's ----------------------------
mkdir -p "$scratch/deb" "$scratch/tar" "$scratch/elsewhere"
dpkg-deb -x "$deb" "$scratch/deb"
# The fonts are links into fonts-dejavu-core, a dependency: present here as the system's.
ln -s /usr/share/fonts "$scratch/deb/usr/share/fonts"
tar -xzf "$tarball" -C "$scratch/tar"
debBin="$scratch/deb/usr/bin"
tarBin="$scratch/tar/quorvane-${version}-Linux/bin"

"$build/bin/quorvane-capture" --run-dir "$build/run" --at 45000 -o "$scratch/reference.png" \
    >"$scratch/reference.out" 2>"$scratch/reference.err" ||
    fail "the build tree's frame at 45 s" "$(cat "$scratch/reference.err")"
for copy in deb tar; do
    bin="$debBin"; [ "$copy" = tar ] && bin="$tarBin"
    (cd "$scratch/elsewhere" && "$bin/quorvane-capture" --at 45000 -o "$scratch/$copy.png" >"$scratch/$copy.out" 2>"$scratch/$copy.err")
    if cmp -s "$scratch/reference.png" "$scratch/$copy.png"; then
        pass "the unpacked $copy's capture at 45 s is the build tree's frame"
    else
        fail "the unpacked $copy's capture at 45 s is the build tree's frame" "$(cat "$scratch/$copy.err")"
    fi
done

# --- The show in a window, without the question, ended with Escape -------------------------------
expect "--version prints quorvane $version" test "$("$debBin/quorvane" --version)" = "quorvane $version"
(cd "$scratch/elsewhere" && QVR_DEBUG_FRAMES=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/show.raw" \
    exec "$debBin/quorvane" --windowed >"$scratch/show.out" 2>"$scratch/show.err") &
show=$!
# The first frame comes only after the question is answered: nobody answers it here.
for _ in $(seq 1 120); do
    grep -q "first frame at" "$scratch/show.out" 2>/dev/null && break
    kill -0 "$show" 2>/dev/null || break
    sleep 0.5
done
if grep -q "first frame at" "$scratch/show.out"; then
    pass "quorvane --windowed shows its first frame without a question"
    sleep 3
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -1)"
    timeout 10 xdotool windowfocus --sync "$window" key Escape 2>/dev/null ||
        timeout 10 xdotool key --window "$window" Escape
else
    fail "quorvane --windowed shows its first frame without a question" "$(cat "$scratch/show.err")"
    kill "$show" 2>/dev/null
fi
for _ in $(seq 1 40); do kill -0 "$show" 2>/dev/null || break; sleep 0.5; done
kill -0 "$show" 2>/dev/null && kill -9 "$show"
wait "$show"
status=$?
if [ "$status" -eq 0 ]; then pass "Escape ends the show with status 0"; else fail "Escape ends the show with status 0" "status $status" "$(cat "$scratch/show.err")"; fi
# The music played: the disk driver's file holds sound, not only silence.
bytes="$(stat -c %s "$scratch/show.raw" 2>/dev/null || echo 0)"
if [ "$bytes" -gt 0 ] && ! cmp -s -n "$bytes" "$scratch/show.raw" /dev/zero; then
    pass "the music played ($bytes bytes of sound)"
else
    fail "the music played" "$(cat "$scratch/show.err")"
fi

# --- Bad input: one line, a failure status, no window --------------------------------------------
# refuse DESCRIPTION STATUS COMMAND...: run without a display (a window would fail differently).
refuse() {
    local what="$1" want="$2"; shift 2
    (cd "$scratch/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$scratch/bad.out" 2>"$scratch/bad.err")
    local status=$? lines
    lines="$(wc -l <"$scratch/bad.err")"
    if [ "$status" -eq "$want" ] && [ "$lines" -eq 1 ] && [ ! -s "$scratch/bad.out" ]; then
        pass "$what: status $want, one line: $(cat "$scratch/bad.err")"
    else
        fail "$what: status $want, one line" "status $status, $lines lines:" "$(cat "$scratch/bad.err")"
    fi
}
refuse "an unknown option" 2 "$debBin/quorvane" --loud
refuse "--fullscreen with --windowed" 2 "$debBin/quorvane" --fullscreen --windowed
mkdir -p "$scratch/lonely/bin"
cp "$debBin/quorvane" "$debBin/quorvane-capture" "$debBin/quorvane-track" "$scratch/lonely/bin/"
refuse "the show without a data directory" 1 "$scratch/lonely/bin/quorvane" --windowed
refuse "the capture tool without a data directory" 2 "$scratch/lonely/bin/quorvane-capture" --at 1000 -o x.png
refuse "the track editor without a data directory" 2 "$scratch/lonely/bin/quorvane-track"

if [ "$failures" -ne 0 ]; then
    echo "$failures package checks failed"
    exit 1
fi
echo "all package checks passed"

#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration, and runs every test:
#   1. tests without a display (label not "display") in the normal build;
#   2. the whole suite of the normal build under a private Xvfb server (the display tests among it);
#   3. tests without a display again in the AddressSanitizer + UndefinedBehaviorSanitizer build;
#   4. the release packages built (scripts/package.sh) and checked as a viewer uses them, under Xvfb;
#   5. a bounded run (20 s, fixed seed) of every fuzz target (clang, libFuzzer);
#   6. the web page built (scripts/web.sh's build; its libraries once, then reused) and tested in
#      headless Chromium and in Firefox ESR (with a window, under Xvfb), both with a desktop
#      browser's sound rule: frames against the native ones, each answer to the question with its
#      sound, a whole show with its clocks in step, plain words where a browser cannot draw,
#      damaged data.
# Any failure, and any sanitizer report, makes the command fail.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qvr_install_packages "${QVR_BUILD_PACKAGES[@]}" "${QVR_PACKAGE_PACKAGES[@]}" "${QVR_TEST_PACKAGES[@]}" \
    "${QVR_FUZZ_PACKAGES[@]}" "${QVR_WEB_PACKAGES[@]}"
qvr_build "$QVR_ROOT/build" RelWithDebInfo
qvr_build "$QVR_ROOT/build-asan" Debug -DQVR_SANITIZE=ON

jobs="$(nproc 2>/dev/null || echo 2)"
ctest_args=(--output-on-failure --no-tests=ignore -j "$jobs")

# Tests without a display remove the display variables themselves (their programs' entry), so
# they run the same here, in a desktop session or under the Xvfb below.
qvr_log "Tests without a display"
ctest --test-dir "$QVR_ROOT/build" -LE display "${ctest_args[@]}"

# A display number nobody else uses: xvfb-run -a can hand the same one to parallel runs.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
done
# The whole suite, as a developer runs it under one X server: plain ctest, the tests without a
# display included (they must not notice the server), the display tests one at a time.
# -noreset: by default the server resets whenever its last client leaves, and a connection made
# during that reset is dropped (about one in six made at once fail); a test's question box or
# window opening just after the helper tools disconnect would then never appear.
qvr_log "The whole suite under Xvfb :$display"
xvfb-run -n "$display" -e "$QVR_ROOT/build/xvfb.log" -s "-screen 0 800x600x24 -noreset" \
    ctest --test-dir "$QVR_ROOT/build" --output-on-failure --no-tests=ignore

qvr_log "Release packages, built and checked under Xvfb :$display"
"$QVR_ROOT/scripts/package.sh"
xvfb-run -n "$display" -e "$QVR_ROOT/build/xvfb-package.log" -s "-screen 0 800x600x24 -noreset" \
    "$QVR_ROOT/tests/package/packageTests.sh"

qvr_log "Tests without a display, sanitizer build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$QVR_ROOT/build-asan" -LE display "${ctest_args[@]}"

qvr_log "Fuzz targets, 20 s each"
"$QVR_ROOT/scripts/fuzz.sh" --seconds 20

qvr_log "The page, built and tested in headless Chromium and in Firefox ESR under Xvfb :$display"
qvr_web_build
xvfb-run -n "$display" -e "$QVR_ROOT/build/xvfb-page.log" -s "-screen 0 1920x1080x24 -noreset" \
    node "$QVR_ROOT/tests/web/pageTests.js"

qvr_log "All tests passed"

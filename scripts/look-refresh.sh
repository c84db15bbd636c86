#!/usr/bin/env bash
# Replaces the look check's reference frames (tests/look/<ms>.png) with what the show renders now,
# on purpose: run it when a change is meant to alter pictures, look at the review it writes, and
# commit the new references together with the change that made them.
#
#   ./scripts/look-refresh.sh            # every moment of tests/look/moments.txt
#
# Writes build/look-refresh/review.png: for each frame that changed, the old reference, the new
# frame and their difference (times 4; red where a channel moved by more than the tolerance).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qvr_install_packages "${QVR_BUILD_PACKAGES[@]}"
qvr_build "$QVR_ROOT/build" RelWithDebInfo

out="$QVR_ROOT/build/look-refresh"
rm -rf "$out"
"$QVR_ROOT/build/bin/qvr_look_check" --refresh --capture "$QVR_ROOT/build/bin/quorvane-capture" \
    --run-dir "$QVR_ROOT/build/run" --reference "$QVR_ROOT/tests/look" --out "$out"
qvr_log "References refreshed; review what changed in $out/review.png, then commit tests/look/"

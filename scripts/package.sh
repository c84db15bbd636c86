#!/usr/bin/env bash
# Installs what is missing, builds, and writes the release packages into dist/:
#   dist/quorvane_<version>_amd64.deb       (apt install ./dist/quorvane_<version>_amd64.deb)
#   dist/quorvane-<version>-Linux.tar.gz    (unpack anywhere; run bin/quorvane)
# Both hold the same tree as `cmake --install build --prefix /usr`, with the programs stripped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qvr_install_packages "${QVR_BUILD_PACKAGES[@]}" "${QVR_PACKAGE_PACKAGES[@]}"
qvr_build "$QVR_ROOT/build" RelWithDebInfo

mkdir -p "$QVR_ROOT/dist"
qvr_log "Packaging into $QVR_ROOT/dist"
(cd "$QVR_ROOT/build" && cpack -C RelWithDebInfo -D CPACK_OUTPUT_FILE_PREFIX="$QVR_ROOT/dist")
ls -l "$QVR_ROOT"/dist/quorvane*

#!/usr/bin/env bash
# The show in a web page. Installs what is missing, builds the page into build-web/site/ and serves
# it at http://localhost:8080/ until stopped.
#   --build-only   build the page and exit
#   --port N       serve on port N instead of 8080
# The page is the engine, the demo and the capture runs compiled by Debian's Emscripten, with SDL2,
# SDL2_mixer, libpng, zlib and FreeType built from Debian's source packages (fetched through an apt
# configuration of the page's own under build-web/deps/; the system's apt set-up is not touched)
# once, then reused. Its data package is the desktop build's run directory.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_only=0
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
    --build-only) build_only=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    -h | --help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (--build-only, --port N)" >&2; exit 2 ;;
    esac
    shift
done

qvr_install_packages "${QVR_BUILD_PACKAGES[@]}" "${QVR_WEB_PACKAGES[@]}"
# The data package is the desktop build's run directory (content generated, music synthesized).
qvr_build "$QVR_ROOT/build" RelWithDebInfo
qvr_web_build

if [ "$build_only" -eq 1 ]; then
    exit 0
fi
qvr_log "Serving $QVR_WEB_SITE at http://localhost:$port/ (Ctrl+C stops)"
exec node "$QVR_ROOT/web/tools/serve.js" "$QVR_WEB_SITE" "$port"

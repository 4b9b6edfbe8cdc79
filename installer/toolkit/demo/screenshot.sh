#!/usr/bin/env bash
# Runs the toolkit demo on the harness's display and writes a screenshot of
# its window.
#   screenshot.sh SOURCE_DIR BUILD_DIR DEMO_EXE OUT_PNG [PAGE]
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4 page=${5:-basics}
. "$src/tools/window-steps.sh"
ready=$(mktemp -u "${TMPDIR:-/tmp}/toolkit-demo.XXXXXX")
trap 'rm -f "$ready"' EXIT
start_window "$build" "$ready" "$exe" --ready="Z:${ready//\//\\}" --page="$page" --close-after=4000
# The window sits at (100, 100), 640 x 420; keep a margin of the desktop.
shoot "$out" 680x460+80+80
end_window
echo "screenshot: $out"

#!/usr/bin/env bash
# Runs the toolkit demo on the harness's display and writes a screenshot of
# its window.
#   screenshot.sh SOURCE_DIR BUILD_DIR DEMO_EXE OUT_PNG [PAGE]
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4 page=${5:-basics}
: "${DISPLAY:=$(cat "$build/.xvfb-display" 2>/dev/null || cat "$build/../.xvfb-display")}"
export DISPLAY
ready=$(mktemp -u "${TMPDIR:-/tmp}/toolkit-demo.XXXXXX")
trap 'rm -f "$ready"' EXIT
"$src/tools/wine-run" "$build" "$exe" --ready="Z:${ready//\//\\}" --page="$page" --close-after=4000 &
demo=$!
for _ in $(seq 150); do [ -f "$ready" ] && break; sleep 0.1; done
if [ ! -f "$ready" ]; then
  echo "screenshot: the demo window did not come up" >&2
  kill "$demo" 2>/dev/null || true
  exit 1
fi
whole=$(mktemp "${TMPDIR:-/tmp}/toolkit-screen.XXXXXX.png")
"$src/tools/screenshot" "$whole"
# The window sits at (100, 100), 640 x 420; keep a margin of the desktop.
convert "$whole" -crop 680x460+80+80 +repage "$out"
rm -f "$whole"
wait "$demo"
echo "screenshot: $out"

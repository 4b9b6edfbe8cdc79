#!/usr/bin/env bash
# Screenshots of the widgets demo on the harness's display.
#   widgets_screenshot.sh SOURCE_DIR BUILD_DIR DEMO_EXE OUT_DIR edit|message-box
# edit: types into the path box with xdotool, selects the last word with
# Shift+Left and checks that the typed text reached the box; message-box: the
# question box with the warning icon over the window.
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4 what=$5
: "${DISPLAY:=$(cat "$build/.xvfb-display" 2>/dev/null || cat "$build/../.xvfb-display")}"
export DISPLAY
tmp=$(mktemp -d "${TMPDIR:-/tmp}/widgets-demo.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }

args=(--ready="$(winpath "$tmp/ready")" --report="$(winpath "$tmp/report")" --close-after=8000)
[ "$what" = message-box ] && args+=(--message-box)
"$src/tools/wine-run" "$build" "$exe" "${args[@]}" &
demo=$!
for _ in $(seq 150); do [ -f "$tmp/ready" ] && break; sleep 0.1; done
if [ ! -f "$tmp/ready" ]; then
  echo "screenshot: the demo window did not come up" >&2
  kill "$demo" 2>/dev/null || true
  exit 1
fi

typed="Loomwave 12"
if [ "$what" = edit ]; then
  # The window sits at (100, 100); the path box at (30, 66), 360 x 26.
  xdotool mousemove 380 179 click 1
  sleep 0.3
  xdotool key End
  xdotool type --delay 60 "$typed"
  xdotool key shift+Left shift+Left
  sleep 0.6
fi
whole="$tmp/screen.png"
"$src/tools/screenshot" "$whole"
# The window and a margin of the desktop round it.
if [ "$what" = message-box ]; then
  # The box is centred on the work area, over the lower right of the window.
  convert "$whole" -crop 780x540+80+80 +repage "$out/widgets-$what.png"
else
  convert "$whole" -crop 680x460+80+80 +repage "$out/widgets-$what.png"
fi
wait "$demo"
echo "screenshot: $out/widgets-$what.png"

if [ "$what" = edit ]; then
  got=$(cat "$tmp/report" 2>/dev/null || true)
  want="C:\\Program Files\\$typed"
  if [ "$got" != "$want" ]; then
    echo "screenshot: the path box holds '$got', not '$want'" >&2
    exit 1
  fi
fi

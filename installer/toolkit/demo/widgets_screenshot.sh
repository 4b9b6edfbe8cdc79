#!/usr/bin/env bash
# Screenshots of the widgets demo on the harness's display.
#   widgets_screenshot.sh SOURCE_DIR BUILD_DIR DEMO_EXE OUT_DIR edit|message-box
# edit: types into the path box with xdotool, selects the last word with
# Shift+Left and checks that the typed text reached the box; message-box: the
# question box with the warning icon over the window.
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4 what=$5
. "$src/tools/window-steps.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/widgets-demo.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }

args=(--ready="$(winpath "$tmp/ready")" --report="$(winpath "$tmp/report")" --close-after=8000)
[ "$what" = message-box ] && args+=(--message-box)
start_window "$build" "$tmp/ready" "$exe" "${args[@]}"

typed="Loomwave 12"
want="C:\\Program Files\\$typed"
if [ "$what" = edit ]; then
  # The window sits at (100, 100); the path box at (30, 66), 360 x 26. The
  # window takes the click and the keys in their order.
  xdotool mousemove 380 179 click 1
  xdotool key End
  xdotool type --delay 60 "$typed"
  xdotool key shift+Left shift+Left
  # The box reports its text and selection as they change: the picture waits
  # for the last word to be selected.
  now=$(printf '%s\n%s' "$want" "12")
  for _ in $(seq 100); do [ "$(cat "$tmp/report.now" 2>/dev/null)" = "$now" ] && break; sleep 0.1; done
fi
# The window and a margin of the desktop round it.
if [ "$what" = message-box ]; then
  # The box is centred on the work area, over the lower right of the window.
  shoot "$out/widgets-$what.png" 780x540+80+80
else
  shoot "$out/widgets-$what.png" 680x460+80+80
fi
end_window
echo "screenshot: $out/widgets-$what.png"

if [ "$what" = edit ]; then
  got=$(cat "$tmp/report" 2>/dev/null || true)
  if [ "$got" != "$want" ]; then
    echo "screenshot: the path box holds '$got', not '$want'" >&2
    exit 1
  fi
fi

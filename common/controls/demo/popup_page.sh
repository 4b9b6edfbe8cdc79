#!/usr/bin/env bash
# The gallery's popup page on the harness's display: a picture of the menu with
# its submenu open, then the real pointer presses the button, hovers the submenu
# item until the submenu opens and clicks a leaf, which must run one command.
#   popup_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/popup-demo.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page popup --out "$(winpath "$out/quick-popup.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="popup page"
source "$src/common/controls/demo/page_lines.sh"

wait_line 'popup picture: ' 0 >/dev/null
button=$(wait_line 'button: ' 0)
seen=$(wc -l <"$report")
read -r bx by <<<"$(centre "$button")"
xdotool mousemove "$bx" "$by"
sleep 0.3
xdotool click 1
item=$(wait_line 'item Export &as: ' "$seen")
read -r ix iy <<<"$(centre "$item")"
xdotool mousemove "$ix" "$iy"
leaf=$(wait_line 'item WAV: ' "$seen")
read -r lx ly <<<"$(centre "$leaf")"
# Along the item to its submenu, then onto the leaf.
xdotool mousemove "$((lx - 4))" "$iy"
sleep 0.1
xdotool mousemove "$lx" "$ly"
sleep 0.2
xdotool click 1
wait_line 'commands: ' "$seen" >/dev/null
grep -a 'command' "$report" | tr -d '\r'
grep -aq '^command: WAV' "$report" || { echo "popup page: the leaf did not run" >&2; exit 1; }
grep -aq '^commands: 1' "$report" || { echo "popup page: not exactly one command" >&2; exit 1; }
wait "$pid"
pid=
echo "popup page: picture in $out/quick-popup.png"

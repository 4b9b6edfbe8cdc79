#!/usr/bin/env bash
# The gallery's name-editor page on the harness's display: a picture of the name
# editor with its colour menu open, then the real pointer opens a combo box's list
# and clicks its third line, which the page must report as the combo's value.
#   name_editor_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/name-editor-demo.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page name-editor --out "$(winpath "$out/quick-name-editor.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="name-editor page"
source "$src/common/controls/demo/page_lines.sh"

wait_line 'name editor picture: ' 0 >/dev/null
combo=$(wait_line 'combo: ' 0)
seen=$(wc -l <"$report")
read -r cx cy <<<"$(centre "$combo")"
xdotool mousemove "$cx" "$cy"
sleep 0.3
xdotool click 1
# Lines: Low, a line, Mid, High, a titled line, R&B: the third item is High.
item=$(wait_line 'item High: ' "$seen")
read -r ix iy <<<"$(centre "$item")"
xdotool mousemove "$ix" "$iy"
sleep 0.2
xdotool click 1
value=$(wait_line 'value: ' "$seen")
wait_line 'changes: ' "$seen" >/dev/null
echo "name-editor page: $value"
[ "$value" = "value: 2 High" ] || { echo "name-editor page: the third line was not chosen" >&2; exit 1; }
wait "$pid"
pid=
echo "name-editor page: picture in $out/quick-name-editor.png"

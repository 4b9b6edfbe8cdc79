#!/usr/bin/env bash
# The gallery's tabs page on the harness's display: a selector of every tab style
# and a vector sheet half-way through its slide, pictured; the real pointer then
# clicks the third tab of the sheet selector, whose sheet must be the one shown.
#   tabs_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-tabs.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page tabs --out "$(winpath "$out/quick-tabs.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="tabs page"
source "$src/common/controls/demo/page_lines.sh"

tab=$(wait_line 'tab: ' 0)
read -r _ x y w h <<<"$tab"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool click 1
wait "$pid"
pid=
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "tabs page: missing '$1'" >&2; exit 1; }; }
need '^sheet slide: pos -0\.[3-6][0-9] offset -[4-7] fade [1-9][0-9]*$'
need '^tabs picture: '
need '^active sheet: Filter$'
need '^clicked: active sheet Envelopes, shown alone$'
[ -s "$out/quick-tabs.png" ] || { echo "tabs page: no picture" >&2; exit 1; }
echo "tab clicked, its sheet shown; screenshot: $out/quick-tabs.png"

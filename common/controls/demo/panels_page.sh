#!/usr/bin/env bash
# The gallery's panels page on the harness's display: a scrolling panel with both
# bars beside a collapsed one, pictured; the real mouse wheel then scrolls the
# first panel down.
#   panels_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-panels.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page panels --out "$(winpath "$out/quick-panels.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="panels page"
source "$src/common/controls/demo/page_lines.sh"

panel=$(wait_line 'panel: ' 0)
read -r _ x y w h _ <<<"$panel"
xdotool mousemove $((x + w / 3)) $((y + h / 2))
sleep 0.3
xdotool click 5
wait "$pid"
pid=
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "panels page: missing '$1'" >&2; exit 1; }; }
need '^panel bars: h 0\.\.[1-9][0-9]* v 0\.\.[1-9][0-9]*$'
need '^collapsed height '
need '^panels picture: '
need '^panel scrolled to vpos [1-9]'
[ -s "$out/quick-panels.png" ] || { echo "panels page: no picture" >&2; exit 1; }
echo "panel scrolled by the wheel; screenshot: $out/quick-panels.png"

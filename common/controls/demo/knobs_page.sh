#!/usr/bin/env bash
# The gallery's knobs page on the harness's display: pictures of every knob style,
# and a knob dragged 50 pixels up with the real pointer, which must raise its value
# and put the pointer back where the press was.
#   knobs_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-knobs.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page knobs --out "$(winpath "$out/quick-knobs-large.png")" \
  --out "$(winpath "$out/quick-knobs-page.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="knobs page"
source "$src/common/controls/demo/page_lines.sh"

knob=$(wait_line 'knob: ' 0)
read -r _ x y w h _ start <<<"$knob"
px=$((x + w / 2)) py=$((y + h / 2))
xdotool mousemove $px $py
sleep 0.3
xdotool mousedown 1
for _ in $(seq 10); do
  xdotool mousemove_relative -- 0 -5
  sleep 0.05
done
xdotool mouseup 1
wait "$pid"
pid=
eval "$(xdotool getmouselocation --shell)"
tr -d '\r' <"$report"
final=$(grep -a '^knob final value' "$report" | tr -d '\r')
[[ $final =~ value\ ([0-9]+) ]] || { echo "knobs page: no final value" >&2; exit 1; }
[ "${BASH_REMATCH[1]}" -gt "$start" ] || { echo "knobs page: the drag did not raise the value" >&2; exit 1; }
[ "$X" -eq $px ] && [ "$Y" -eq $py ] || { echo "knobs page: the pointer ended at $X,$Y, not $px,$py" >&2; exit 1; }
for f in quick-knobs-large.png quick-knobs-page.png; do
  [ -s "$out/$f" ] || { echo "knobs page: no $f" >&2; exit 1; }
done
echo "knob dragged from $start to ${BASH_REMATCH[1]}; screenshots: $out/quick-knobs-page.png, $out/quick-knobs-large.png"

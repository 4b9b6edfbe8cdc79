#!/usr/bin/env bash
# The gallery's buttons page on the harness's display: a picture of every frame
# style, and a wheel dragged upwards with the real pointer, which must change its
# value, fire one release, hide the pointer during the drag and put it back.
#   buttons_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-demo.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page buttons --out "$(winpath "$out/quick-buttons.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

page_name="buttons page"
source "$src/common/controls/demo/page_lines.sh"

wheel=$(wait_line 'wheel: ' 0)
read -r _ x y w h _ start <<<"$wheel"
px=$((x + w / 2)) py=$((y + h / 2))
xdotool mousemove $px $py
sleep 0.3
xdotool mousedown 1
# The moves start once the page has the press.
for _ in $(seq 100); do
  grep -aq '^wheel pressed' "$report" && break
  sleep 0.05
done
grep -aq '^wheel pressed' "$report" || { echo "buttons page: the press did not reach the wheel" >&2; xdotool mouseup 1; exit 1; }
for _ in $(seq 10); do
  xdotool mousemove_relative -- 0 -3
  sleep 0.05
done
xdotool mouseup 1
# Where the pointer is once the release reached the page (the page is still up).
for _ in $(seq 100); do
  grep -aq '^wheel release' "$report" && break
  sleep 0.05
done
eval "$(xdotool getmouselocation --shell)"
wait "$pid"
pid=
tr -d '\r' <"$report"
final=$(grep -a '^wheel final value' "$report" | tr -d '\r')
[[ $final =~ value\ ([0-9]+),\ releases\ ([0-9]+) ]] || { echo "buttons page: no final value" >&2; exit 1; }
[ "${BASH_REMATCH[1]}" -gt "$start" ] || { echo "buttons page: the drag did not raise the value" >&2; exit 1; }
[ "${BASH_REMATCH[2]}" -eq 1 ] || { echo "buttons page: ${BASH_REMATCH[2]} releases, not one" >&2; exit 1; }
grep -aq 'pointer during the drag: hidden' "$report" || { echo "buttons page: the pointer showed during the drag" >&2; exit 1; }
[ "$X" -eq $px ] && [ "$Y" -eq $py ] || { echo "buttons page: the pointer ended at $X,$Y, not $px,$py" >&2; exit 1; }
[ -s "$out/quick-buttons.png" ] || { echo "buttons page: no quick-buttons.png" >&2; exit 1; }
echo "screenshot: $out/quick-buttons.png"

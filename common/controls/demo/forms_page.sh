#!/usr/bin/env bash
# The gallery's forms page on the harness's display: an active and an inactive base
# vector form pictured side by side; then the real pointer drags the active form's
# caption by 100 pixels (the form moves by exactly that), Shift-drags its lower
# right corner (the form stays square) and clicks its close button (it is gone).
#   forms_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-forms.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page forms --out "$(winpath "$out/quick-forms.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

line() { grep -a "^$1: " "$report" 2>/dev/null | tail -n 1 | tr -d '\r' || true; }
wait_line() {
  for _ in $(seq 300); do
    [ -n "$(line "$1")" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The bounds line that differs from $1, once the page reported it.
wait_change() {
  for _ in $(seq 100); do
    b=$(line bounds)
    [ "$b" != "$1" ] && { echo "$b"; return 0; }
    sleep 0.05
  done
  echo "$1"
}
wait_line close || { echo "forms page: the forms never showed" >&2; cat "$report" >&2 || true; exit 1; }
read -r _ cx cy cw ch <<<"$(line caption)"
read -r _ bl bt bw bh <<<"$(line bounds)"
start=$(line bounds)

# The caption, well clear of its buttons, 100 pixels to the right.
xdotool mousemove $((cx + 60)) $((cy + ch / 2))
sleep 0.3
xdotool mousedown 1
for _ in $(seq 10); do
  xdotool mousemove_relative -- 10 0
  sleep 0.05
done
xdotool mouseup 1
moved=$(wait_change "$start")
read -r _ ml mt mw mh <<<"$moved"
[ "$ml" -eq $((bl + 100)) ] && [ "$mt" -eq "$bt" ] ||
  { echo "forms page: moved to $ml,$mt, not $((bl + 100)),$bt" >&2; exit 1; }

# Shift and the lower right corner, 60 pixels wider: the form stays square.
xdotool mousemove $((ml + mw - 3)) $((mt + mh - 3))
sleep 0.3
xdotool keydown shift mousedown 1
for _ in $(seq 6); do
  xdotool mousemove_relative -- 10 0
  sleep 0.05
done
xdotool mouseup 1 keyup shift
sized=$(wait_change "$moved")
read -r _ sl st sw sh <<<"$sized"
[ "$sw" -eq "$sh" ] && [ "$sw" -gt "$mw" ] || { echo "forms page: sized to $sw x $sh, not square" >&2; exit 1; }

read -r _ xx xy xw xh <<<"$(line close)"
# The close button moved with the form.
xdotool mousemove $((xx + ml - bl + sw - mw + xw / 2)) $((xy + xh / 2))
sleep 0.3
xdotool click 1
wait "$pid"
pid=
tr -d '\r' <"$report"
grep -aq '^active form: closed' "$report" || { echo "forms page: the close button did not close the form" >&2; exit 1; }
[ -s "$out/quick-forms.png" ] || { echo "forms page: no quick-forms.png" >&2; exit 1; }
echo "screenshot: $out/quick-forms.png"

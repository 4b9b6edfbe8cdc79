#!/usr/bin/env bash
# The gallery's editor page on the harness's display: the editor and the edit
# field pictured, then the edit menu open; the real pointer then clicks below the
# editor's last line (the caret goes to the end), the keyboard types " ok",
# selects "ok" with Shift+Left twice, copies it, goes to the end and pastes.
#   editor_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/editor-demo.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page editor --out "$(winpath "$out/quick-editor.png")" \
  --out "$(winpath "$out/quick-editor-menu.png")" --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

line=
for _ in $(seq 300); do
  line=$(grep -a '^editor: ' "$report" 2>/dev/null | tr -d '\r' || true)
  [ -n "$line" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$line" ] || { echo "editor page: the editor never showed" >&2; cat "$report" >&2 || true; exit 1; }
read -r _ x y w h _ <<<"$line"
xdotool mousemove $((x + w - 30)) $((y + h - 12))
sleep 0.3
xdotool click 1
sleep 0.3
xdotool type --delay 60 ' ok'
xdotool key --delay 80 shift+Left shift+Left ctrl+c End ctrl+v
wait "$pid"
pid=
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "editor page: missing '$1'" >&2; exit 1; }; }
need '^editor lines: [3-9]'
need '^editor picture: '
need '^menu picture: '
need '^editor text: .*the edit menu\. okok$'
for f in quick-editor.png quick-editor-menu.png; do
  [ -s "$out/$f" ] || { echo "editor page: no $f" >&2; exit 1; }
done
echo "editor typed into, copied and pasted; screenshots: $out/quick-editor.png $out/quick-editor-menu.png"

#!/usr/bin/env bash
# The gallery's dialogs page on the harness's display: pictures of the folder
# dialog and of the open dialog with its favourites row, and a favourite picked
# from the row with the pointer, which must move the dialog into that folder.
#   dialogs_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
export DISPLAY=${DISPLAY:-$(cat "$build/.xvfb-display" 2>/dev/null || cat "$src/build/.xvfb-display")}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-demo.XXXXXX")
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
# The pointer off the dialogs until the script uses it (where a click of an
# earlier run left it, the folder tree could be under it).
xdotool mousemove 0 0

"$src/tools/wine-run" "$build" "$exe" --page dialogs \
  --out "$(winpath "$out/quick-folder-dialog.png")" --out "$(winpath "$out/quick-fav-dialog.png")" \
  --report "$(winpath "$report")" --pick-timeout 30000 &
pid=$!

# The page reports where the row's list is once the open dialog is pictured.
combo=
for _ in $(seq 300); do
  combo=$(grep -a '^fav-combo:' "$report" 2>/dev/null | tr -d '\r' || true)
  [ -n "$combo" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$combo" ] || { echo "dialogs page: the open dialog never showed" >&2; cat "$report" >&2 || true; exit 1; }
read -r _ x y w h item <<<"$combo"
# Open the list, then click its second entry (the dropped list starts below the box).
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.5
xdotool mousemove $((x + w / 2)) $((y + h + item + item / 2)) click 1
wait "$pid"
pid=
tr -d '\r' <"$report"
grep -aq 'folder-dialog result: .*Takes' "$report" || { echo "dialogs page: the folder dialog lost its folder" >&2; exit 1; }
grep -aq 'fav-dialog folder: .*Mixes' "$report" || { echo "dialogs page: the pick did not reach Mixes" >&2; exit 1; }
for f in quick-folder-dialog quick-fav-dialog; do
  [ -s "$out/$f.png" ] || { echo "dialogs page: no $f.png" >&2; exit 1; }
done
echo "screenshots: $out/quick-folder-dialog.png $out/quick-fav-dialog.png"

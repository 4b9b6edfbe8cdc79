#!/usr/bin/env bash
# The gallery's wpform page: a borderless form with its wallpaper and border, whose
# panel keeps a docked child form on its right edge through a resize.
#   wpform_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-wpform.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
"$src/tools/wine-run" "$build" "$exe" --page wpform --out "$(winpath "$out/controls-wpform.png")" \
  --report "$(winpath "$report")"
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "wpform page: missing '$1'" >&2; exit 1; }; }
need '^after the resize: .*(on the edge)$'
need '^wpform picture: '
[ -s "$out/controls-wpform.png" ] || { echo "wpform page: no picture" >&2; exit 1; }
echo "screenshot: $out/controls-wpform.png"

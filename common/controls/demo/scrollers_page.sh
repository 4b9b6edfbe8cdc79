#!/usr/bin/env bash
# The gallery's scrollers page: the scroll bar in every style and four button
# styles, both orientations, with pages, a selection and highlighted arrows.
#   scrollers_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-scrollers.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
"$src/tools/wine-run" "$build" "$exe" --page scrollers --out "$(winpath "$out/controls-scrollers.png")" \
  --report "$(winpath "$report")"
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "scrollers page: missing '$1'" >&2; exit 1; }; }
# 8 styles × 4 button styles, 16 vertical bars and the three of the last rows.
need '^scrollers drawn: 51 bars$'
need '^scrollers picture: '
[ -s "$out/controls-scrollers.png" ] || { echo "scrollers page: no picture" >&2; exit 1; }
echo "screenshot: $out/controls-scrollers.png"

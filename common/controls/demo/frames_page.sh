#!/usr/bin/env bash
# The gallery's frames page: the contact sheet of the classic faces and the vector
# frame styles, pictured from the screen.
#   frames_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-frames.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
"$src/tools/wine-run" "$build" "$exe" --page frames --out "$(winpath "$out/controls-frames.png")" \
  --report "$(winpath "$report")"
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "frames page: missing '$1'" >&2; exit 1; }; }
# 12 classic faces twice, 20 vector styles six times.
need '^frames drawn: 144 cells$'
need '^frames picture: '
[ -s "$out/controls-frames.png" ] || { echo "frames page: no picture" >&2; exit 1; }
echo "screenshot: $out/controls-frames.png"

#!/usr/bin/env bash
# The gallery's wait-ring page: the ring's bitmap at eight times side by side,
# and the live ring started and ended through the wait-cursor count.
#   waitanim_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-waitanim.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
"$src/tools/wine-run" "$build" "$exe" --page waitanim --out "$(winpath "$out/controls-waitanim.png")" \
  --report "$(winpath "$report")"
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "waitanim page: missing '$1'" >&2; exit 1; }; }
need '^waitanim frames: 8 of side '
need '^waitanim dots drawn$'
need '^waitanim picture: '
need '^waitanim live ring: shown$'
need '^waitanim live ring: ended$'
[ -s "$out/controls-waitanim.png" ] || { echo "waitanim page: no picture" >&2; exit 1; }
echo "screenshot: $out/controls-waitanim.png"

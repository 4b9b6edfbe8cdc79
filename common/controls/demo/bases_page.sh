#!/usr/bin/env bash
# The gallery's bases page: its picture and what it reports of the opacities,
# the fade's stages and the colours the tree painter produced.
#   bases_page.sh SOURCE_DIR BUILD_DIR DEMO_EXE ARTIFACTS_DIR
set -euo pipefail
src=$1 build=$2 exe=$3 out=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/controls-bases.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
report=$tmp/report
"$src/tools/wine-run" "$build" "$exe" --page bases --out "$(winpath "$out/controls-bases.png")" \
  --report "$(winpath "$report")"
tr -d '\r' <"$report" | tee "$tmp/lines"
need() { grep -q "$1" "$tmp/lines" || { echo "bases page: missing '$1'" >&2; exit 1; }; }
need '^box 1 opacity 128$'
need '^fade stage 0 opacity 256$'
need '^fade stage 6 opacity 100$'
# Stripe 2A3A58 under the orange box F0A030 at 128/256: the mix of the two.
need 'box 128 over stripe 8D6D44'
need 'opaque box F0A030'
need '^bases picture: '
[ -s "$out/controls-bases.png" ] || { echo "bases page: no picture" >&2; exit 1; }
echo "screenshot: $out/controls-bases.png"

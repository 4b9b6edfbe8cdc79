#!/bin/bash
# Builds the scanner's test tree in the workstation layout inside the build tree,
# runs sweepling_scan over it through Wine and checks the database it wrote.
#   scan-tree.sh <source> <build tree> <runner> <bridge exe> <bits> <vst2 dir> <vst3 dir> <tree>
set -u
src=$1 build=$2 runner=$3 bridge=$4 bits=$5 vst2=$6 vst3=$7 ws=$8
fail() { echo "FAIL: $*"; status=1; }
status=0

twin=$(bash "$src/apps/scanner/tests/make-tree.sh" "$@" | sed -n 's/^twin=//p')
[ -d "$ws/Plugins/VST" ] || { echo "FAIL: no test tree"; exit 1; }
good="vxt_gain vxt_synth"
hostile="vxt_crash_open vxt_hang_open vxt_bad_magic vxt_claim_inputs_200k"
named="vxt_msgbox_open vxt_name_colon vxt_name_device vxt_name_dots vxt_long_vendor"

out=$("$src/tools/wine-run" "$build" "$ws/System/Tools/Sweepling/sweepling_scan.exe" \
  -qvpath "Z:${ws//\//\\}" -deepscan -probetimeout 4000 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || fail "the scanner's exit code is $rc"

db="$ws/Data/Patches/Plugin database/Installed"
[ -d "$db" ] || { echo "FAIL: no database"; exit 1; }
echo "--- database"
(cd "$db" && find . -type f | sort)

# flags <nfo>: the value of ps_scanflags.
flags() { sed -n 's/^ps_scanflags=\([0-9]*\).*/\1/p' "$1" | tr -d '\r'; }
nfo_of() { grep -l -r --include='*.nfo' "ps_pluginfilename_vst_${bits}=.*\\\\$1\.dll" "$db" | grep -v '/New/' | head -1; }

for p in $good $named; do
  n=$(nfo_of "$p")
  [ -n "$n" ] || { fail "$p has no .nfo"; continue; }
  f=$(flags "$n")
  [ $((f & 1)) -eq 1 ] || fail "$p is not verified (scanflags $f)"
  [ $((f & 2)) -eq 0 ] || fail "$p has the error flag"
  if [ "$bits" = 64 ]; then [ $((f & 8)) -eq 8 ] || fail "$p lacks the 64-bit bit"; fi
  [ -f "${n%.nfo}.fst" ] || fail "$p has no .fst beside $n"
done
if [ -n "$twin" ]; then
  n=$(nfo_of vxt_gain)
  f=$(flags "$n")
  [ $((f & 4)) -eq 4 ] || fail "vxt_gain and its twin are not merged (scanflags $f)"
  [ $((f & 8)) -eq 8 ] || fail "the merged entry lacks the 64-bit bit"
  grep -q "^ps_pluginfilename_vst_64=.*$twin.dll" "$n" || fail "the merged entry lacks the twin's file"
fi
for p in $hostile; do
  n=$(nfo_of "$p")
  [ -n "$n" ] || { fail "$p is not recorded"; continue; }
  f=$(flags "$n")
  [ $((f & 2)) -eq 2 ] || fail "$p has no error flag (scanflags $f)"
  [ -f "${n%.nfo}.fst" ] && fail "$p has a .fst"
done
for p in not_a_pe truncated_pe bad_export_rva no_exports_64; do
  grep -rqs "\\\\$p\.dll" "$db" && fail "$p is in the database"
done
n=$(nfo_of vxt_long_vendor)
[ -n "$n" ] && { v=$(sed -n 's/^ps_vendorname=//p' "$n" | tr -d '\r'); [ ${#v} -le 64 ] || fail "the vendor is ${#v} long"; }
[ -f "$db/Effects/Vexo/Gainer.fst" ] || fail "the native plugin has no preset"
# 64-bit plugins that were not merged carry the suffix.
sfx=""; [ "$bits" = 64 ] && sfx=" [64bit]"
for f in "Ratio-2-3-" "_CON" "Dots"; do [ -f "$db/Effects/VST/$f$sfx.fst" ] || fail "no preset named $f$sfx"; done
[ -f "$db/Effects/VST3/Vxt3 Gain$sfx.fst" ] || fail "the VST 3 plugin has no preset"
[ -e "$ws/Data/Patches/Plugin database/Installed.new" ] && fail "a new tree is left behind"
[ $status -eq 0 ] && echo "scan tree: all checks passed"
exit $status

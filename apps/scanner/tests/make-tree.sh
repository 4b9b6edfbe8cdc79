#!/bin/bash
# Lays out the scanner's test tree in the workstation layout: the given program in
# System\Tools\Sweepling\, the bridge programs of both bitnesses (the other from
# the other preset's tree when it is built), a dummy "QVEngine.dll", a native plugin
# folder and VST 2/VST 3 test plugins, among them hostile ones, and files that are
# no modules. Prints the twin's name ("twin=<name>", empty when left out).
#   make-tree.sh <source> <build tree> <program> <bridge exe> <bits> <vst2 dir> <vst3 dir> <tree>
set -eu
src=$1 build=$2 runner=$3 bridge=$4 bits=$5 vst2=$6 vst3=$7 ws=$8
rm -rf "$ws"
mkdir -p "$ws/System/Tools/Sweepling" "$ws/System/Tools/Bridge/${bits}bit" "$ws/Plugins/VST/hostile" \
  "$ws/Plugins/VST3" "$ws/Plugins/Vexo/Effects/Gainer"
cp "$runner" "$ws/System/Tools/Sweepling/"
cp "$bridge" "$ws/System/Tools/Bridge/${bits}bit/kxbridge.exe"
: > "$ws/QVEngine.dll"
cp "$vst2/vxt_gain.dll" "$ws/Plugins/Vexo/Effects/Gainer/Gainer.dll"
good="vxt_gain vxt_synth"
# A crash, a hang, a wrong magic and counts beyond any plugin's: each ends in
# the bridge program and is recorded as failed.
hostile="vxt_crash_open vxt_hang_open vxt_bad_magic vxt_claim_inputs_200k"
# Plugins that load: a box at open (suppressed), names that are no file names,
# a vendor longer than the database keeps.
named="vxt_msgbox_open vxt_name_colon vxt_name_device vxt_name_dots vxt_long_vendor"
for p in $good; do cp "$vst2/$p.dll" "$ws/Plugins/VST/"; done
for p in $hostile $named; do
  cp "$vst2/$p.dll" "$ws/Plugins/VST/hostile/"
  cp "$vst2/$p.vxt" "$ws/Plugins/VST/hostile/"
done
cp "$vst3/vxt3_gain.vst3" "$ws/Plugins/VST3/"
# The other bitness's gain plugin as its "_x64" (or 32-bit "_x86") twin, with its
# bridge, when the other preset's tree has them.
if [ "$bits" = 32 ]; then other=64; twin=vxt_gain_x64; else other=32; twin=""; fi
otree="$build/../win$other"
if [ -n "$twin" ] && [ -f "$otree/standins/plugins/vst2/vxt_gain.dll" ] && [ -f "$otree/standins/bridge/${other}bit/kxbridge.exe" ]; then
  mkdir -p "$ws/System/Tools/Bridge/${other}bit"
  cp "$otree/standins/bridge/${other}bit/kxbridge.exe" "$ws/System/Tools/Bridge/${other}bit/"
  cp "$otree/standins/plugins/vst2/vxt_gain.dll" "$ws/Plugins/VST/$twin.dll"
else
  twin=""
  echo "note: no other-bitness tree at $otree; the twin check is left out" >&2
fi
# Files that are no modules.
python3 "$src/apps/scanner/tests/crafted-files.py" "$ws/Plugins/VST/hostile"

echo "twin=$twin"

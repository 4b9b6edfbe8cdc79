#!/usr/bin/env bash
# Seeds the shared path values in a build tree's Wine prefix, runs the path tool
# and checks what it prints; the values are removed again in every case.
#   check-kxpaths.sh SOURCE_DIR BUILD_DIR TOOL_EXE DSP_FOLDER_UNIX
set -u
src=$1 build=$2 tool=$3 dsp=$4
run() { "$src/tools/wine-run" "$build" "$@"; }
key='HKCU\Software\Brightmoor\Shared\Paths'
mkey='HKLM\Software\Brightmoor\Shared\Paths'
dspwin="Z:$(echo "$dsp" | tr / '\\')"
cleanup() {
  run reg delete "$key" /f >/dev/null 2>&1
  run reg delete "$mkey" /f /reg:64 >/dev/null 2>&1
  run reg delete 'HKCU\Software\Brightmoor' /f >/dev/null 2>&1
  run reg delete 'HKLM\Software\Brightmoor' /f /reg:64 >/dev/null 2>&1
}
trap cleanup EXIT
run reg add "$key" /v "Loomwave engine" /d 'C:\Loomwave\QVEngine_x64.dll' /f >/dev/null
run reg add "$mkey" /v "Shared DLLs" /d "$dspwin" /f /reg:64 >/dev/null
out=$(run "$tool" | tr -d '\r')
echo "$out"
name=dsp_kern_x64.dll
[ -f "$dsp/dsp_kern.dll" ] && name=dsp_kern.dll
fail=0
expect() { grep -qxF -- "$1" <<<"$out" || { echo "missing line: $1"; fail=1; }; }
expect 'Engine folder: C:\Loomwave\'
expect "Shared DLL folder: $dspwin\\"
expect "DSP library: $dspwin\\$name"
exit $fail

#!/usr/bin/env bash
# Lochset from end to end, as a user meets it, in a Wine prefix of its own
# (the run installs a font and writes a workstation folder, so the build's
# shared prefix stays untouched). Three runs:
#   1. advertising server up, workstation registered: the window grows by the
#      picture, a click on the picture opens its link, the picture hides and
#      comes back on its timers, the start button
#      installs every archive entry, the temporary files are gone, the success
#      box comes before the two web pages, and the process ends with 0;
#   2. server hung, another release registered: no advertisement, start-up
#      within the fetch's time-out, the not-found message; the window closes
#      on its own close button;
#   3. server down, a wrong folder registered: the wrong-folder message, then
#      browse, the folder box and the start button all work again.
# Screenshots go to ARTIFACTS as lochset-*-BITS.png.
#   LochsetE2E.sh SOURCE_DIR BUILD_DIR LOCHSET_EXE ARCHIVE_MANIFEST HOME_URL APP_URL ARTIFACTS BITS
set -uo pipefail
src=$1 build=$2 exe=$3 manifest=$4 home_url=$5 app_url=$6 artifacts=$7 bits=$8
work=$build/lochset-e2e
# A display of its own as well: the run clicks at and photographs its window,
# and no window of another test may come between.
screen=$build/lochset-e2e.display
"$src/tools/harness" display "$screen" >/dev/null || { echo "no X display"; exit 1; }
DISPLAY=$(cat "$screen/.xvfb-display")
export DISPLAY
. "$src/installer/app/tests/LochsetDrive.sh"

fail=0
failed() { echo "FAILED: $*"; fail=1; }
trap 'stop_all; "$src/tools/harness" stop "$screen" >/dev/null' EXIT
make_prefix || { echo "no prefix"; exit 1; }
# The picture hides 4 s after start-up, then takes turns of 2 s.
start_server 4000 2000

register 'C:\Loomwave 12\QV.EXE'

# --- 1. the advertisement and the install.
log=$work/run1.log
ANSWER_MS=2500  # time for the screenshot of the success box
start_lochset "$base/autoad/config.txt" "$log"
wait_log "$log" "ready" 60 || failed "run 1: the window never became ready"
grep -qxF "$kStartWarning" "$log" ||
  failed "run 1: no start warning"
wait_height 530 10 || failed "run 1: window height $H, not 400 + 120 + 10"
[ "$W" = 600 ] || failed "run 1: window width $W"
shot "$artifacts/lochset-advertisement-$bits.png"
click 300 450
wait_log "$log" "open $base/clicked" 10 || failed "run 1: the click on the picture opened nothing"
wait_height 400 10 || failed "run 1: the picture was not hidden after its delay"
wait_height 530 10 || failed "run 1: the picture did not come back after its period"
click 300 350
wait_log "$log" "$kSuccess" 120 ||
  failed "run 1: no success box"
wait_box 10 || failed "run 1: the success box is not on the screen"
shot "$artifacts/lochset-installed-$bits.png" box
wait_exit 60 || failed "run 1: the process did not end"
[ "$rc" = 0 ] || failed "run 1: exit code $rc"
grep -v '^answered ' "$log" | grep -A2 -xF "$kSuccess" | tail -n 2 > "$work/pages"
printf 'open %s\nopen %s\n' "$home_url" "$app_url" | diff -u - "$work/pages" ||
  failed "run 1: the two pages were not opened after the success box"
installed_files > "$work/installed"
{ cat "$manifest"; echo "QV.EXE"; } | LC_ALL=C sort | diff -u - "$work/installed" ||
  failed "run 1: the folder does not hold the archive's entries"
leftovers=$(find "$drive/users" -ipath '*/temp/*' \( -iname '*QV12.zip' -o -iname 'MSJH.TTF' \) 2>/dev/null)
[ -z "$leftovers" ] || failed "run 1: temporary files left: $leftovers"
[ -f "$drive/windows/Fonts/MSJH.TTF" ] || failed "run 1: the font was not installed"
echo "--- run 1 log"; cat "$log"

# --- 2. a hung server: no advertisement, start-up bounded by the time-out;
# the registered folder is of another release and is not offered.
unset ANSWER_MS
register 'C:\Loomwave 11\QV.exe'
log=$work/run2.log
start_lochset "$base/stall/autoad/config.txt" "$log"
wait_log "$log" "ready" 60 || failed "run 2: the window never became ready"
took=$(( ($(date +%s%N) - started) / 1000000 ))
grep -qxF "box 没有找到LOOMWAVE 12安装路径，请手动选择。" "$log" || failed "run 2: another release was offered"
echo "run 2: ready after $took ms"
[ "$took" -lt 20000 ] || failed "run 2: start-up took $took ms with a hung server"
wait_log "$log" "answered 没有找到LOOMWAVE 12安装路径，请手动选择。" 10 || failed "run 2: the box did not answer"
wait_height 400 5 || failed "run 2: window height $H without an advertisement"
shot "$artifacts/lochset-main-window-$bits.png"
# The close button sits at the caption's right end.
click $((W - 20)) 15
wait_exit 20 || failed "run 2: the close button did not end the program"
[ "$rc" = 0 ] || failed "run 2: exit code $rc"
echo "--- run 2 log"; cat "$log"

# --- 3. a wrong folder, then the controls once more.
register 'C:\Loomwave 12 old\QV.exe'
mkdir -p "$drive/Loomwave 12 old"
log=$work/run3.log
start_lochset "http://127.0.0.1:1/autoad/config.txt" "$log"
wait_log "$log" "ready" 60 || failed "run 3: the window never became ready"
click 300 350
wait_log "$log" "answered Loomwave安装路径选择错误，请重新选择。" 20 || failed "run 3: no wrong-folder box"
# The window takes the clicks and keys in their order, each after the last.
click 530 313
wait_log "$log" "browse 请选择Loomwave 12安装目录" 10 || failed "run 3: browse did not work again"
click 290 310
xdotool type --delay 30 'C:\Loomwave 12'
sleep 0.5  # for the picture only: the typed text drawn
shot "$artifacts/lochset-typed-folder-$bits.png"
click 300 350
wait_log "$log" "$kSuccess" 120 ||
  failed "run 3: the typed folder and the start button did not install"
wait_exit 60 || failed "run 3: the process did not end"
[ "$rc" = 0 ] || failed "run 3: exit code $rc"
echo "--- run 3 log"; cat "$log"

echo "--- server"; cat "$work/server.log"
[ $fail = 0 ] && echo "lochset e2e: ok"
exit $fail

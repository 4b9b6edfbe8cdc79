#!/usr/bin/env bash
# Lochset from end to end, as a user meets it, in a Wine prefix of its own
# (the run installs a font and writes a workstation folder, so the build's
# shared prefix stays untouched). Three runs:
#   1. advertising server up, workstation registered: the window grows by the
#      picture, a click on the picture opens its link, the start button
#      installs every archive entry, the temporary files are gone, the success
#      box comes before the two web pages, and the process ends with 0;
#   2. server hung: no advertisement, start-up within the fetch's time-out;
#      the window closes on its own close button;
#   3. server down, a wrong folder registered: the wrong-folder message, then
#      browse, the folder box and the start button all work again.
# Screenshots go to ARTIFACTS as lochset-*-BITS.png.
#   LochsetE2E.sh SOURCE_DIR BUILD_DIR LOCHSET_EXE ARCHIVE_MANIFEST HOME_URL APP_URL ARTIFACTS BITS
set -uo pipefail
src=$1 build=$2 exe=$3 manifest=$4 home_url=$5 app_url=$6 artifacts=$7 bits=$8
here=$(cd "$(dirname "$0")" && pwd)
work=$build/lochset-e2e
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${DISPLAY:-}" ]; then DISPLAY=$(cat "$src/build/.xvfb-display"); fi
export DISPLAY
winpath() { echo "Z:$1" | sed 's|/|\\|g'; }

fail=0
failed() { echo "FAILED: $*"; fail=1; }
server=""
lochset=""
cleanup() {
  [ -n "$lochset" ] && kill "$lochset" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wineserver -k 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# A fresh prefix, with the harness's font mapping for the Chinese texts.
rm -rf "$work"
mkdir -p "$work"
"$src/tools/harness" prefix "$work" >/dev/null || { echo "no prefix"; exit 1; }
wineserver -p
# The skinned window draws its own frame; nothing else may place or frame it.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

drive=$WINEPREFIX/drive_c
folder="$drive/Loomwave 12"
mkdir -p "$folder"
printf 'MZ' > "$folder/QV.EXE"
register() {
  wine reg add 'HKCU\SOFTWARE\Brightmoor\Shared\Paths' /v Loomwave /t REG_SZ /d "$1" /f /reg:64 >/dev/null 2>&1
}

# The advertisement: a picture of 120 pixels' height that stays shown.
convert -size 600x120 gradient:'#2b5f8a-#45c7db' -fill white \
  -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 30 -gravity center \
  -annotate 0 '广告 · Corvane 汉化组' "$work/ad.png"
printf 'other###:###{base}/no.png###:###{base}/no###:###50###:###0###:###0\r\n' > "$work/config.txt"
printf 'hanhua###:###{base}/ad.png###:###{base}/clicked###:###120###:###0###:###0\r\n' >> "$work/config.txt"
python3 "$here/AdServer.py" "$work/port" "$work/config.txt" "$work/ad.png" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -f "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
base=http://127.0.0.1:$port

# Starts Lochset with the test log on (boxes answer themselves after
# LOCHSET_TEST_ANSWER_MS and are written to the log, as is every page opened).
start_lochset() {  # config-url log
  : > "$2"
  LOCHSET_AD_CONFIG_URL=$1 LOCHSET_TEST_LOG=$(winpath "$2") LOCHSET_TEST_ANSWER_MS=${ANSWER_MS:-500} \
    wine "$exe" </dev/null >"$2.out" 2>&1 &
  lochset=$!
  started=$(date +%s%N)
}
wait_log() {  # log line seconds
  local n=$(( $3 * 10 ))
  for _ in $(seq $n); do grep -qxF "$2" "$1" && return 0; sleep 0.1; done
  return 1
}
wait_exit() {  # seconds; sets rc
  local n=$(( $1 * 10 ))
  rc=timeout
  for _ in $(seq $n); do
    if ! kill -0 "$lochset" 2>/dev/null; then wait "$lochset"; rc=$?; lochset=""; return 0; fi
    sleep 0.1
  done
  return 1
}
window() { xdotool search --onlyvisible --name '汉化程序' 2>/dev/null | head -n1; }
geometry() {  # sets X Y W H of the main window
  eval "$(xdotool getwindowgeometry --shell "$(window)")"
  X=$X Y=$Y W=$WIDTH H=$HEIGHT
}
wait_height() {  # height seconds: the window takes its new size once its thread runs
  local n=$(( $2 * 10 ))
  for _ in $(seq $n); do geometry; [ "$H" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
click() {  # x y, inside the main window
  geometry
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  sleep 0.3
}
shot() {  # name
  geometry
  local whole=$work/screen.png
  "$src/tools/screenshot" "$whole"
  convert "$whole" -crop $((W + 40))x$((H + 40))+$((X - 20))+$((Y - 20)) +repage "$artifacts/lochset-$1-$bits.png"
}

register 'C:\Loomwave 12\QV.EXE'

# --- 1. the advertisement and the install.
log=$work/run1.log
ANSWER_MS=2500  # time for the screenshot of the success box
start_lochset "$base/autoad/config.txt" "$log"
wait_log "$log" "ready" 60 || failed "run 1: the window never became ready"
grep -qxF "box 本汉化仅适用于Loomwave 12.0.2，同时汉化时请关闭Loomwave以及相关软件" "$log" ||
  failed "run 1: no start warning"
wait_height 530 10 || failed "run 1: window height $H, not 400 + 120 + 10"
[ "$W" = 600 ] || failed "run 1: window width $W"
shot advertisement
click 300 450
wait_log "$log" "open $base/clicked" 10 || failed "run 1: the click on the picture opened nothing"
click 300 350
wait_log "$log" "box 汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！" 120 ||
  failed "run 1: no success box"
sleep 0.5
shot installed
wait_exit 60 || failed "run 1: the process did not end"
[ "$rc" = 0 ] || failed "run 1: exit code $rc"
grep -A2 -xF "box 汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！" "$log" | tail -n 2 > "$work/pages"
printf 'open %s\nopen %s\n' "$home_url" "$app_url" | diff -u - "$work/pages" ||
  failed "run 1: the two pages were not opened after the success box"
(cd "$folder" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -type f -printf '%P\n' \) | LC_ALL=C sort) \
  > "$work/installed"
{ cat "$manifest"; echo "QV.EXE"; } | LC_ALL=C sort | diff -u - "$work/installed" ||
  failed "run 1: the folder does not hold the archive's entries"
leftovers=$(find "$drive/users" -ipath '*/temp/*' \( -iname '*QV12.zip' -o -iname 'MSJH.TTF' \) 2>/dev/null)
[ -z "$leftovers" ] || failed "run 1: temporary files left: $leftovers"
[ -f "$drive/windows/Fonts/MSJH.TTF" ] || failed "run 1: the font was not installed"
echo "--- run 1 log"; cat "$log"

# --- 2. a hung server: no advertisement, start-up bounded by the time-out.
unset ANSWER_MS
log=$work/run2.log
start_lochset "$base/stall/autoad/config.txt" "$log"
wait_log "$log" "ready" 60 || failed "run 2: the window never became ready"
took=$(( ($(date +%s%N) - started) / 1000000 ))
echo "run 2: ready after $took ms"
[ "$took" -lt 20000 ] || failed "run 2: start-up took $took ms with a hung server"
sleep 0.5
wait_height 400 5 || failed "run 2: window height $H without an advertisement"
shot main-window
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
wait_log "$log" "box Loomwave安装路径选择错误，请重新选择。" 20 || failed "run 3: no wrong-folder box"
sleep 1.5
click 530 313
wait_log "$log" "browse 请选择Loomwave 12安装目录" 10 || failed "run 3: browse did not work again"
sleep 0.5
click 290 310
xdotool type --delay 30 'C:\Loomwave 12'
sleep 0.5
shot typed-folder
click 300 350
wait_log "$log" "box 汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！" 120 ||
  failed "run 3: the typed folder and the start button did not install"
wait_exit 60 || failed "run 3: the process did not end"
[ "$rc" = 0 ] || failed "run 3: exit code $rc"
echo "--- run 3 log"; cat "$log"

echo "--- server"; cat "$work/server.log"
[ $fail = 0 ] && echo "lochset e2e: ok"
exit $fail

# Sourced by Lochset's end-to-end test and by make demo: drives Lochset in a
# Wine prefix of its own, as a user would, on the current X display.
# Needs: src (the source tree), work (a folder of the run's own), exe.

# Wine runs only through the harness and tools/wine-run, in the prefix $work/wineprefix.
winpath() { echo "Z:$1" | sed 's|/|\\|g'; }

server=""
lochset=""
stop_all() {
  [ -n "$lochset" ] && kill "$lochset" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  "$src/tools/harness" stop "$work" >/dev/null 2>&1
  wait 2>/dev/null
}

# A fresh prefix under $work, with the harness's font mapping for the Chinese
# texts, and a fake workstation: "C:\Loomwave 12" holding QV.EXE.
make_prefix() {
  rm -rf "$work"
  mkdir -p "$work"
  "$src/tools/harness" prefix "$work" >/dev/null || return 1
  "$src/tools/harness" server "$work"
  drive=$work/wineprefix/drive_c
  folder="$drive/Loomwave 12"
  mkdir -p "$folder"
  printf 'MZ' > "$folder/QV.EXE"
}
register() {  # the workstation's registry value
  "$src/tools/wine-run" "$work" reg add 'HKCU\SOFTWARE\Brightmoor\Shared\Paths' /v Loomwave /t REG_SZ /d "$1" /f /reg:64 \
    >/dev/null 2>&1
}

# The advertising server on 127.0.0.1: a picture of 120 pixels' height and a
# configuration whose "hanhua" line shows it (delay and period in ms); sets base.
start_server() {  # delay period
  convert -size 600x120 gradient:'#2b5f8a-#45c7db' -fill white \
    -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 30 -gravity center \
    -annotate 0 '广告 · Corvane 汉化组' "$work/ad.png"
  printf 'other###:###{base}/no.png###:###{base}/no###:###50###:###0###:###0\r\n' > "$work/config.txt"
  printf 'hanhua###:###{base}/ad.png###:###{base}/clicked###:###120###:###%s###:###%s\r\n' "$1" "$2" \
    >> "$work/config.txt"
  python3 "$src/installer/app/tests/AdServer.py" "$work/port" "$work/config.txt" "$work/ad.png" \
    > "$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -f "$work/port" ] && break; sleep 0.1; done
  base=http://127.0.0.1:$(cat "$work/port")
}

# Starts Lochset with the test log on: boxes answer themselves after
# ANSWER_MS and are written to the log, as is every page opened.
start_lochset() {  # config-url log
  : > "$2"
  LOCHSET_AD_CONFIG_URL=$1 LOCHSET_TEST_LOG=$(winpath "$2") LOCHSET_TEST_ANSWER_MS=${ANSWER_MS:-500} \
    "$src/tools/wine-run" "$work" "$exe" >"$2.out" 2>&1 &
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
}
wait_box() {  # seconds: a message box (titled "警告") is on the screen
  local n=$(( $1 * 10 ))
  for _ in $(seq $n); do xdotool search --onlyvisible --name '^警告$' >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
shot() {  # file [box]: the main window with a margin of the desktop, and
          # with box the message box too (centred on the screen)
  geometry
  local whole=$work/screen.png
  "$src/tools/screenshot" "$whole"
  local right=$((X + W + 20)) bottom=$((Y + H + 20))
  if [ -n "${2:-}" ]; then
    local sw sh
    sw=$(identify -format '%w' "$whole") sh=$(identify -format '%h' "$whole")
    [ $right -gt $((sw * 3 / 4)) ] || right=$((sw * 3 / 4))
    [ $bottom -gt $((sh * 2 / 3)) ] || bottom=$((sh * 2 / 3))
  fi
  convert "$whole" -crop $((right - X + 20))x$((bottom - Y + 20))+$((X - 20))+$((Y - 20)) +repage "$1"
}
installed_files() {  # what the workstation folder holds, sorted
  (cd "$folder" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -type f -printf '%P\n' \) | LC_ALL=C sort)
}

kStartWarning="box 本汉化仅适用于Loomwave 12.0.2，同时汉化时请关闭Loomwave以及相关软件"
kSuccess="box 汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！"

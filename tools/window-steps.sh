# Sourced by the scripts that show a program's window and photograph it (the
# toolkit's screenshot tests, the demo steps): start the program, wait until it
# says it is ready, take the picture, wait for its end.
#   start_window BUILD READY_FILE PROGRAM [ARGS...]
#       runs PROGRAM through tools/wine-run in the background (window_pid) and
#       waits up to 30 s for READY_FILE; on failure stops it and returns 1
#   shoot OUT.png [WxH+X+Y]
#       a picture of the display, cropped when a geometry is given
#   end_window
#       waits for the program and gives its exit code
# DISPLAY, when unset, is the build tree's display (tools/harness).
_window_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

start_window() {
  local build=$1 ready=$2
  shift 2
  : "${DISPLAY:=$(cat "$build/.xvfb-display" 2>/dev/null || cat "$build/../.xvfb-display")}"
  export DISPLAY
  rm -f "$ready"
  "$_window_tools/wine-run" "$build" "$@" &
  window_pid=$!
  for _ in $(seq 300); do
    [ -f "$ready" ] && return 0
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$(basename "$1"): the window did not come up" >&2
  kill "$window_pid" 2>/dev/null || true
  return 1
}

shoot() {
  local out=$1 crop=${2:-}
  if [ -z "$crop" ]; then
    "$_window_tools/screenshot" "$out"
    return
  fi
  local whole
  whole=$(mktemp "${TMPDIR:-/tmp}/window-shot.XXXXXX.png")
  "$_window_tools/screenshot" "$whole"
  convert "$whole" -crop "$crop" +repage "$out"
  rm -f "$whole"
}

end_window() { wait "$window_pid"; }

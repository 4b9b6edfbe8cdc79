# Sourced by the gallery's page scripts that follow a page's report: $report is the
# report file, $pid the page's process, $page_name what the messages call it.

# The line of the report that starts with $1, after $2 lines of it; waits for it.
wait_line() {
  local line=
  for _ in $(seq 300); do
    line=$(tail -n +"$(($2 + 1))" "$report" 2>/dev/null | tr -d '\r' | grep -a -m1 "^$1" || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$page_name: no line '$1'" >&2
  cat "$report" >&2 || true
  return 1
}
# The centre of a reported box "name: x y w h".
centre() { read -r x y w h <<<"${1#*: }"; echo $((x + w / 2)) $((y + h / 2)); }

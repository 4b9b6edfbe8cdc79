#!/usr/bin/env bash
# Runs the console driver of the install action under Wine against a fake
# workstation folder: first one without "QV.EXE" (refused), then one with it,
# where the default archive is unpacked, the font installed and the process
# ended. Compares the printed lines with what the action must do, then undoes
# the font installation so that the prefix is as it was.
#   InstallDriverTest.sh WINE_RUN BUILD_DIR DRIVER_EXE ARCHIVE_MANIFEST HOME_URL APP_URL
set -uo pipefail
wine_run=$1 build=$2 driver=$3 manifest=$4 home_url=$5 app_url=$6
prefix=$build/wineprefix
work=$(mktemp -d "$build/driver-test.XXXXXX")
winpath() { echo "Z:$1" | sed 's|/|\\|g'; }

undo_font() {
  rm -f "$prefix/drive_c/windows/Fonts/MSJH.TTF"
  "$wine_run" "$build" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
    /v 'MSJH (TrueType)' /f /reg:64 >/dev/null 2>&1 || true
}
cleanup() { undo_font; rm -rf "$work"; }
trap cleanup EXIT
undo_font

fail=0
check() {  # name expected-file actual-file
  echo "--- $1"
  cat "$3"
  if ! diff -u "$2" "$3"; then echo "FAILED: $1"; fail=1; else echo "ok: $1"; fi
}

mkdir -p "$work/empty"
"$wine_run" "$build" "$driver" "$(winpath "$work/empty")" | tr -d '\r' > "$work/refused.out"
cat > "$work/refused.expected" <<'OUT'
disable browse
disable folder
disable start
warning Loomwave安装路径选择错误，请重新选择。
enable browse
enable folder
enable start
returned
OUT
check "folder without QV.EXE" "$work/refused.expected" "$work/refused.out"

folder="$work/Loomwave 12"
mkdir -p "$folder"
printf 'MZ' > "$folder/QV.EXE"
"$wine_run" "$build" "$driver" "$(winpath "$folder")" | tr -d '\r' > "$work/install.out"
rc=${PIPESTATUS[0]}
n=$(wc -l < "$manifest")
{
  echo "disable browse"; echo "disable folder"; echo "disable start"
  progress="progress"
  for k in $(seq 1 $((n - 1))); do progress+=" $((k * 100 / n))"; done
  echo "$progress 100"
  echo "warning 汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！"
  echo "open $home_url"
  echo "open $app_url"
  echo "files:"
  { cat "$manifest"; echo "QV.EXE"; } | LC_ALL=C sort
  echo "end process: own"
} > "$work/install.expected"
check "install into the workstation folder" "$work/install.expected" "$work/install.out"
[ "$rc" = 0 ] || { echo "FAILED: driver exit code $rc"; fail=1; }
[ -f "$prefix/drive_c/windows/Fonts/MSJH.TTF" ] || { echo "FAILED: font not installed"; fail=1; }
exit $fail

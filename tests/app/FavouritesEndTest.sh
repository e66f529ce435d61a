#!/usr/bin/env bash
# The real program on a virtual X screen: an entry added in the favourites
# window, typed and clicked like a user, must be in the favourites files
# however the program ends.
#   SIGTERM, SIGHUP, SIGINT: the program ends as "Выход" does: the windows
#     are destroyed in order (the favourites lock is released on the way) and
#     the exit status is 128 + the signal's number.
#   SIGKILL: the entry is on disk all the same; the lock stays behind, and the
#     next start takes it over and saves its own entry.
#   The X server goes away: Qt ends the program with status 1; the entry is
#     on disk.
#
# usage: FavouritesEndTest.sh TRACELON
set -euo pipefail

tracelon=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lock_name=.favourites.lock

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (Debian: xvfb, xdotool)" >&2
    exit 1
  fi
done

# In a sanitizer build, leaks of the system's D-Bus library are not the program's.
lsan_file="$(cd "$(dirname "$0")" && pwd)/XvfbPlotTest.lsan"
[[ -f $lsan_file ]] && export LSAN_OPTIONS="suppressions=$lsan_file${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d)
xvfb_pid=
app_pid=
finish() {
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

case_name=
fail() {
  echo "FAIL ($case_name): $*" >&2
  for log in "$work"/*/app.log; do
    [[ -s $log ]] && { echo "$log:" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# shellcheck source=../support/VirtualScreen.sh
source "$(dirname "$0")/../support/VirtualScreen.sh"
start_display() { start_virtual_screen "$work"; }
stop_display() { stop_virtual_screen; }

# Starts the program in folder $1, with the environment's settings $2...
start_program() {
  local dir=$1
  shift
  (cd "$dir" && exec env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" "$tracelon") \
    >"$dir/app.log" 2>&1 &
  app_pid=$!
  main_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tracelon   v\.1\.8$' |
    head -n1) || fail "the main window did not appear"
  [[ -n $main_window ]] || fail "the main window did not appear"
}

# Opens the favourites window with ">" and adds formula $1 with comment $2.
add_entry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  local menu=$(( HEIGHT - 453 ))
  # ">": group (320, 336), button (208, 23), 19 x 19, under the menu bar.
  xdotool mousemove $(( X + 320 + 208 + 9 )) $(( Y + menu + 336 + 23 + 9 )) click 1
  local fav
  fav=$(timeout 10 xdotool search --sync --onlyvisible --name '^Избранное$' | head -n1) ||
    fail "the favourites window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$fav")"
  # In the group at (8, 16): F1 at (80, 13) and the comment at (80, 57),
  # 145 x 19 each; "Добавить" at (24, 83), 75 x 25.
  xdotool mousemove $(( X + 8 + 80 + 72 )) $(( Y + 16 + 13 + 9 )) click 1
  sleep 0.2
  xdotool type --delay 20 "$1"
  xdotool mousemove $(( X + 8 + 80 + 72 )) $(( Y + 16 + 57 + 9 )) click 1
  sleep 0.2
  xdotool type --delay 20 "$2"
  xdotool mousemove $(( X + 8 + 24 + 37 )) $(( Y + 16 + 83 + 12 )) click 1
}

# Waits until file $1 holds exactly the bytes $2 (printf format).
expect_file() {
  local expected
  expected=$(printf "$2" | od -An -c)
  for _ in $(seq 50); do
    [[ -f $1 && $(od -An -c <"$1") == "$expected" ]] && return 0
    sleep 0.1
  done
  fail "$1 holds $(od -An -c <"$1" 2>/dev/null | tr -s ' ') instead of $(echo "$expected" | tr -s ' ')"
}

# Waits for the program to end; sets status.
wait_program() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  status=0
  wait "$app_pid" 2>/dev/null || status=$?
  app_pid=
}

for signal in TERM HUP INT; do
  case_name=SIG$signal
  dir="$work/$signal"
  mkdir "$dir"
  start_display
  start_program "$dir"
  add_entry "sin(x)" "wave"
  expect_file "$dir/form.sdd" 'sin(x)\r\n'
  expect_file "$dir/comm.sdd" 'wave\r\n'
  [[ -f $dir/$lock_name ]] || fail "the program holds no favourites lock"
  kill -"$signal" "$app_pid"
  wait_program
  expected=$(( 128 + $(kill -l "$signal") ))
  (( status == expected )) || fail "exit status $status, expected $expected"
  # Released by the favourites window's destruction: the orderly end.
  [[ ! -e $dir/$lock_name ]] || fail "the lock is still there: the windows were not destroyed"
  expect_file "$dir/form.sdd" 'sin(x)\r\n'
  expect_file "$dir/form1.sdd" '\r\n'
  expect_file "$dir/comm.sdd" 'wave\r\n'
  stop_display
  echo "SIG$signal: the added entry is saved, the windows destroyed in order, status $status"
done

case_name=SIGKILL
dir="$work/KILL"
mkdir "$dir"
start_display
start_program "$dir"
add_entry "x^2" "killed"
expect_file "$dir/form.sdd" 'x^2\r\n'
kill -KILL "$app_pid"
wait_program
expect_file "$dir/comm.sdd" 'killed\r\n'
[[ -f $dir/$lock_name ]] || fail "no lock left behind by the killed program"
# The next start takes the stale lock over and saves what it adds.
start_program "$dir"
add_entry "x^3" "next"
expect_file "$dir/form.sdd" 'x^2\r\nx^3\r\n'
expect_file "$dir/comm.sdd" 'killed\r\nnext\r\n'
kill -TERM "$app_pid"
wait_program
(( status == 143 )) || fail "exit status $status after taking the lock over, expected 143"
[[ ! -e $dir/$lock_name ]] || fail "the lock taken over was not released"
stop_display
echo "SIGKILL: the added entry is on disk; the next start takes the stale lock over"

case_name="X server gone"
dir="$work/X"
mkdir "$dir"
start_display
# Qt ends the program with exit(): the windows are not destroyed, and a leak
# check would only count them.
start_program "$dir" ASAN_OPTIONS=detect_leaks=0
add_entry "cos(x)" "no display"
expect_file "$dir/form.sdd" 'cos(x)\r\n'
stop_display
wait_program
(( status == 1 )) || fail "exit status $status after the X server went away, expected 1"
expect_file "$dir/form.sdd" 'cos(x)\r\n'
expect_file "$dir/form1.sdd" '\r\n'
expect_file "$dir/comm.sdd" 'no display\r\n'
echo "X server gone: status 1, the added entry is on disk"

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
#   SIGKILL between the renames of a save (each rename held up 1 s by
#     strace): the next start completes the save, so that the three files
#     hold the new entry, says so once, and leaves nothing of the killed
#     program behind.
#   SIGTERM while the favourites cannot be saved (an error box open): the
#     program ends at once with 143 and says on standard error what is lost.
#
# usage: FavouritesEndTest.sh TRACELON
set -euo pipefail

tracelon=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lock_name=.favourites.lock

for tool in Xvfb xdotool strace; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (Debian: xvfb, xdotool, strace)" >&2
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

# Starts the program in folder $1, with the environment's settings and the
# command it runs under $2...; launch_program does not wait for its window.
launch_program() {
  local dir=$1
  shift
  (cd "$dir" && exec env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" "$tracelon") \
    >"$dir/app.log" 2>&1 &
  app_pid=$!
}
wait_main_window() {
  main_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tracelon   v\.1\.8$' |
    head -n1) || fail "the main window did not appear"
  [[ -n $main_window ]] || fail "the main window did not appear"
}
start_program() {
  launch_program "$@"
  wait_main_window
}

# Waits for a message box titled $1 and sets box.
wait_box() {
  box=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) ||
    fail "no box \"$1\" appeared"
  [[ -n $box ]] || fail "no box \"$1\" appeared"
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

case_name="SIGKILL between renames"
dir="$work/RENAMES"
mkdir "$dir"
printf 'sin(x)\r\n' >"$dir/form.sdd"
printf '\r\n' >"$dir/form1.sdd"
printf 'wave\r\n' >"$dir/comm.sdd"
start_display
# Every rename returns only a second after it is done: the kill falls after
# the first rename of the save, before the second.
start_program "$dir" strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
  -e inject=rename,renameat,renameat2:delay_exit=1000000
tracee=$(pgrep -P "$app_pid" -x tracelon) || fail "no program under strace"
add_entry "x^2" "killed"
expect_file "$dir/form.sdd" 'sin(x)\r\nx^2\r\n'
kill -KILL "$tracee"
wait_program
[[ $(od -An -c <"$dir/comm.sdd") == "$(printf 'wave\r\n' | od -An -c)" ]] ||
  fail "the kill came after the last rename: nothing to recover"
[[ -f $dir/.favourites.journal ]] || fail "the killed save left no journal"
# A temporary file of the killed program that no journal names: a kill
# while the texts were being written.
printf 'half a file' >"$dir/.comm.sdd.$tracee-5.tmp"
launch_program "$dir"
wait_box Information
expect_file "$dir/form.sdd" 'sin(x)\r\nx^2\r\n'
expect_file "$dir/form1.sdd" '\r\n\r\n'
expect_file "$dir/comm.sdd" 'wave\r\nkilled\r\n'
left=$(cd "$dir" && ls -A | grep -v '^app.log$' | sort | tr '\n' ' ')
[[ $left == ".favourites.lock comm.sdd form.sdd form1.sdd " ]] || fail "left behind: $left"
xdotool windowfocus --sync "$box" key Return
wait_main_window
kill -TERM "$app_pid"
wait_program
(( status == 143 )) || fail "exit status $status after the recovery, expected 143"
grep -qF "Сохранение доведено до конца" "$dir/app.log" && fail "the box was also written out"
stop_display
echo "SIGKILL between renames: the next start completed the save and said so"

case_name="SIGTERM with the favourites unsaved"
dir="$work/UNSAVED"
mkdir "$dir"
start_display
start_program "$dir"
rm "$dir/form1.sdd"
mkdir "$dir/form1.sdd"
add_entry "tg(x)" "lost"
wait_box Tracelon
kill -TERM "$app_pid"
wait_program
(( status == 143 )) || fail "exit status $status, expected 143"
grep -qF "Изменения избранного, не попавшие в файлы, потеряны." "$dir/app.log" ||
  fail "standard error does not say what is lost"
expect_file "$dir/form.sdd" ''
[[ ! -e $dir/$lock_name ]] || fail "the lock is still there: the windows were not destroyed"
stop_display
echo "SIGTERM with the favourites unsaved: status 143 at once, what is lost on standard error"

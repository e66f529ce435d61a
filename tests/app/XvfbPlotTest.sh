#!/usr/bin/env bash
# The real program on a virtual X screen (1024 x 768, 24 bits), in two runs.
#
# Without a window manager: types a formula into F1 like a user, presses
# Enter and compares the plot box in a screenshot with the PNG that
# `tracelon plot` writes for the same fields, pixel for pixel. Then Ctrl+X,
# typed in the field, must end the program.
#
# Under IceWM, in a Russian locale: opens every window as a user would and
# measures its frame on the screen (the window manager's frame window found
# with xwininfo, its picture taken with `import -window` and found again at
# that place in a screenshot of the whole screen), then checks it against the
# table of windows below: outer or client size, place, the buttons the window
# manager allows, and the pixels where a fact is given. The iteration window
# shows its convergence chart in the methods' colours and saves, through Qt's
# file dialog, the very pixels it shows.
#
# usage: XvfbPlotTest.sh TRACELON [SCREENSHOT]   (SCREENSHOT: keep the last screen there)
set -euo pipefail

tracelon=$1
keep=${2:-}
start_dir=$PWD
formula='sin(x)*2+x/4'

for tool in Xvfb xdotool import convert compare xwininfo xprop icewm; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (Debian: xvfb, xdotool, imagemagick, x11-utils, icewm)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
wm_pid=
finish() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $work/app.log ]]; then
    echo "program output:" >&2
    tail -n 40 "$work/app.log" >&2
  fi
  if [[ -f $work/screen.png ]]; then
    cp "$work/screen.png" "$start_dir/XvfbPlotTest-screen.png"
    echo "last screen: $start_dir/XvfbPlotTest-screen.png" >&2
  fi
  exit 1
}

# The server picks a free display and names it once it accepts clients.
# shellcheck source=../support/VirtualScreen.sh
source "$(dirname "$0")/../support/VirtualScreen.sh"
start_virtual_screen "$work"

# In a sanitizer build, leaks of the system's D-Bus library are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/XvfbPlotTest.lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The program's working directory holds its favourites files.
cd "$work"
env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$tracelon" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tracelon   v\.1\.8$' | head -n1) ||
  fail "the main window did not appear: $(cat "$work/app.log")"
[[ -n $window ]] || fail "the main window did not appear"

# The client area is 564 x 453 under the menu bar: whatever the window is
# higher than that is the menu bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
(( WIDTH == 564 )) || fail "window width $WIDTH, expected 564"
menu=$(( HEIGHT - 453 ))
(( menu > 0 && menu < 60 )) || fail "window height $HEIGHT leaves no room for a menu bar"
box_x=$(( X + 8 ))
box_y=$(( Y + menu + 24 ))
# The middle of F1's field: group (320, 336), field (48, 24), 153 x 19.
field_x=$(( X + 320 + 48 + 76 ))
field_y=$(( Y + menu + 336 + 24 + 9 ))

# The same fields in the command that writes the plot box.
"$tracelon" plot --separator . --f1 "$formula" --png "$work/expected.png" ||
  fail "tracelon plot failed"

xdotool windowfocus "$window" 2>/dev/null || true
xdotool mousemove "$field_x" "$field_y" click 1
sleep 0.3
xdotool type --delay 30 "$formula"
xdotool key Return

# Plotting takes a moment: wait until the box on screen shows the plot.
differing=unknown
for _ in $(seq 120); do
  sleep 0.5
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "550x300+${box_x}+${box_y}" +repage "$work/box.png"
  differing=$(compare -metric AE "$work/box.png" "$work/expected.png" null: 2>&1 || true)
  [[ $differing == 0 ]] && break
done
[[ -n $keep ]] && cp "$work/screen.png" "$keep"
[[ $differing == 0 ]] || fail "$differing pixels of the plot box differ from tracelon plot's picture"

# Ctrl+X in the field ends the program.
xdotool key ctrl+x
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "Ctrl+X did not end the program"; fi
wait "$app_pid" || fail "the program ended with code $?"
app_pid=
echo "plot box on screen equals tracelon plot's picture; Ctrl+X ended the program"


# --- Under a window manager ---------------------------------------------------

# IceWM draws a frame around every window after the hints that the window
# gives (Motif functions: which title-bar buttons; size hints: resizable or
# not). Its own settings come from an empty folder, not from the user's.
mkdir -p "$work/icewm"
ICEWM_PRIVCFG="$work/icewm" icewm >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || fail "icewm did not start: $(cat "$work/wm.log")"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "icewm did not start"

# The free area of the screen, without icewm's task bar.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' |
  awk '{print $1, $2, $3, $4}')
root_id=$(xwininfo -root | awk '/Window id:/ {print $4}')

env -u QT_QPA_PLATFORM LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb "$tracelon" >"$work/app.log" 2>&1 &
app_pid=$!

checks=0
check() {  # check WHAT CONDITION...: one row of the table has passed its test
  local what=$1
  shift
  "$@" || fail "$what"
  checks=$((checks + 1))
}

# shot: the whole screen now.
shot() { import -window root "$work/screen.png"; }

# measure CLIENT: the frame window that icewm put around the client, and the
# client itself. Sets fx fy fw fh (frame, outer) and cx cy cw ch (client).
measure() {
  local client=$1 id=$1 parent
  while :; do
    parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')
    [[ $parent == "$root_id" || -z $parent ]] && break
    id=$parent
  done
  frame=$id
  eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print "fx=" $4}
    /Absolute upper-left Y/ {print "fy=" $4} /  Width/ {print "fw=" $2} /  Height/ {print "fh=" $2}')"
  eval "$(xwininfo -id "$client" | awk '/Absolute upper-left X/ {print "cx=" $4}
    /Absolute upper-left Y/ {print "cy=" $4} /  Width/ {print "cw=" $2} /  Height/ {print "ch=" $2}')"
}

# on_screen: the frame's own picture is what the screen shows at its place,
# so that the place and size measured are those of the pixels. A blinking
# text cursor may come between the two pictures: a few tries.
on_screen() {
  local try
  for try in 1 2 3 4 5; do
    import -window "$frame" "$work/frame.png"
    shot
    convert "$work/screen.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/there.png"
    [[ $(compare -metric AE "$work/frame.png" "$work/there.png" null: 2>&1 || true) == 0 ]] &&
      return 0
    sleep 0.2
  done
  return 1
}

# pixel X Y: the colour at a point of the last screenshot, as "r,g,b".
pixel() {
  convert "$work/screen.png" -crop "1x1+$1+$2" +repage \
    -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" info:
}

# count_colour FILE #RRGGBB: how many pixels of the picture have exactly that colour.
count_colour() {
  convert "$1" -alpha off -fill white +opaque "$2" -fill black -opaque "$2" \
    -format '%[fx:int((1-mean)*w*h+0.5)]' info:
}

allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
offers() { allowed "$1" | grep -q "_NET_WM_ACTION_$2"; }
lacks() { ! offers "$@"; }
centred() {  # centred W H X Y: a frame W x H at X, Y is in the middle of the free area
  local dx=$(($3 - (area_x + (area_w - $1) / 2))) dy=$(($4 - (area_y + (area_h - $2) / 2)))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}
at() { ((fx == $1 && fy == $2)); }
outer() { ((fw == $1 && fh == $2)); }
client() { ((cw == $1 && ch == $2)); }

find_window() {  # find_window TITLE-REGEX: the visible client window with that title
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n1) || true
  [[ -n $id ]] || fail "no window titled $1: $(tail -n 5 "$work/app.log")"
  echo "$id"
}

click() {  # click X Y: a click at a point of the main window's client area
  xdotool mousemove "$((main_x + $1))" "$((main_y + $2))" click 1
}

main=$(find_window '^Tracelon   v\.1\.8$')
sleep 0.3
measure "$main"
main_x=$cx
main_y=$cy
menu=$((ch - 453))
# Place of a control of the main window: the client area lies under the menu bar.
row() { echo $((menu + $1)); }

# Main window: a normal frame, not resizable; centred; the close box, no
# buttons to minimise or maximise.
check "main window: client area 564 x 453 under a menu bar ($cw x $ch)" \
  eval '((cw == 564 && menu > 0 && menu < 60))'
check "main window: frame on screen" on_screen
check "main window: centred in the free area (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy"
check "main window: normal window" eval 'xprop -id "$main" _NET_WM_WINDOW_TYPE | grep -q NORMAL'
check "main window: close box" offers "$main" CLOSE
check "main window: no minimise button" lacks "$main" MINIMIZE
check "main window: no maximise button" lacks "$main" MAXIMIZE_HORZ
# The user drags the frame's lower right corner.
xdotool mousemove $((fx + fw - 2)) $((fy + fh - 2)) mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((fx + fw - 2 + 25 * step)) $((fy + fh - 2 + 20 * step))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
measure "$main"
check "main window: cannot be resized (${cw}x${ch})" eval '((cw == 564 && ch == menu + 453))'

# The wait window, while a curve that takes a second or two is drawn: x^...
# with the step 0,00001 gives 2 000 000 points.
click $((8 + 232 + 30)) "$(row $((336 + 32 + 9)))"
xdotool key ctrl+a
xdotool type --delay 20 '0,00001'
click $((320 + 48 + 76)) "$(row $((336 + 24 + 9)))"
xdotool type --delay 20 'x^sin(x)^cos(x)^sin(x)^cos(x)^x'
xdotool key Return
waite=$(find_window '^Пожалуйста подождите\.\.\.$')
measure "$waite"
read -r left right top bottom < <(xprop -id "$waite" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
check "wait window: outer size 281 x 37 (${fw}x${fh})" outer 281 37
check "wait window: only the title bar, no client area below it (client height $ch, frame $top + $bottom)" \
  eval '((ch == 37 - top - bottom && top > 0))'
check "wait window: centred (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy"
check "wait window: no close box" lacks "$waite" CLOSE
check "wait window: no minimise button" lacks "$waite" MINIMIZE
check "wait window: no maximise button" lacks "$waite" MAXIMIZE_HORZ
check "wait window: frame on screen" on_screen
for _ in $(seq 200); do
  xdotool search --onlyvisible --name '^Пожалуйста подождите' >/dev/null 2>&1 || break
  sleep 0.1
done
# On a slow build (sanitizers) the curve may reach the draw command's ten
# seconds: its warning is closed, the rest goes on.
sleep 0.3
if warning=$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -n1) &&
  [[ -n $warning ]]; then
  xdotool windowactivate --sync "$warning" key Return
fi

# A search with two roots for the analysis and iteration windows.
click $((8 + 232 + 30)) "$(row $((336 + 32 + 9)))"
xdotool key ctrl+a
xdotool type --delay 20 '0,001'
click $((320 + 48 + 76)) "$(row $((336 + 24 + 9)))"
xdotool key ctrl+a
xdotool type --delay 20 'x*x'
click $((320 + 48 + 76)) "$(row $((336 + 48 + 9)))"
xdotool type --delay 20 '2'

# The other windows, each opened as a user opens it and closed again by its
# own button: title | how it opens | size: outer W H or client W H | place:
# x,y, centred or beside the analysis window | its close button (client x, y).
windows=(
  '^Анализ$|click 117 +436|client 280 461|490,216|221 444'
  '^Избранное$|click 537 +368|client 247 271|500,346|189 252'
  '^Помощь$|click 537 +395|outer 227 363|471,312|101 316'
  '^Об авторах$|click 500 +6|client 252 109|centred|125 92'
  '^About$|menu 2|client 298 295|centred|148 280'
  '^Bug report\.$|menu 3|client 313 214|centred|156 192'
  '^Information$|key ctrl+h|-|centred|-'
)
open_by() {
  case $1 in
    click) click "$2" "$(row "${3#+}")" ;;
    menu)  # "Помощь" in the menu bar, then its item by the arrow keys
      click 218 9
      sleep 0.3
      for _ in $(seq "$2"); do xdotool key Down; done
      xdotool key Return ;;
    key) xdotool windowactivate --sync "$main" key "$2" ;;
  esac
}
for entry in "${windows[@]}"; do
  IFS='|' read -r title how size place closer <<<"$entry"
  name=${title//[\^\$\\]/}
  # shellcheck disable=SC2086
  open_by $how
  id=$(find_window "$title")
  sleep 0.3
  measure "$id"
  check "$name: frame on screen" on_screen
  case $size in
    outer*) check "$name: outer size ${size#outer } (${fw}x${fh})" outer ${size#outer } ;;
    client*) check "$name: client area ${size#client } (${cw}x${ch})" client ${size#client } ;;
  esac
  case $place in
    centred) check "$name: centred (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy" ;;
    *,*) check "$name: frame at $place (${fx},${fy})" at "${place%,*}" "${place#*,}" ;;
  esac
  check "$name: close box" offers "$id" CLOSE
  check "$name: no minimise button" lacks "$id" MINIMIZE
  check "$name: no maximise button" lacks "$id" MAXIMIZE_HORZ
  if [[ $name == Помощь ]]; then
    check "Помощь: stays on top" eval 'xprop -id "$id" _NET_WM_STATE | grep -q ABOVE'
  fi
  if [[ $name == Анализ ]]; then
    # The group box "Параметры анализа" (0, 72): its frame line runs through
    # the middle of the caption, 6 pixels below the group's top, flat on the
    # window's face, and the rule Bevel8 (120, 8 in the group) starts below it.
    face=$(pixel $((cx + 150)) $((cy + 72 + 30)))
    line=$(pixel $((cx + 3)) $((cy + 72 + 6)))
    check "Анализ: group frame line at the caption's middle ($line on $face)" \
      eval '[[ $line != "$face" && $(pixel $((cx + 3)) $((cy + 72 + 3))) == "$face" &&
               $(pixel $((cx + 3)) $((cy + 72 + 10))) == "$face" ]]'
    check "Анализ: the rule Bevel8 starts below the frame line" \
      eval '[[ $(pixel $((cx + 120)) $((cy + 72 + 5))) == "$face" ]]'
    # "Вычислить", then the first row of the table: the iteration window.
    xdotool mousemove $((cx + 24 + 37)) $((cy + 432 + 12)) click 1
    sleep 0.5
    xdotool mousemove $((cx + 8 + 30)) $((cy + 144 + 48 + 9)) click --repeat 2 --delay 80 1
    iter=$(find_window '^Итерации$')
    sleep 0.3
    cor_left=$fx
    cor_right=$((fx + fw))
    measure "$iter"
    check "Итерации: frame on screen" on_screen
    check "Итерации: whole on the free area (frame ${fw}x${fh}+${fx}+${fy})" \
      eval '((fx >= area_x && fy >= area_y && fx + fw <= area_x + area_w && fy + fh <= area_y + area_h))'
    check "Итерации: level with the analysis window" eval '((fy == 216))'
    check "Итерации: beside the analysis window where there is room" \
      eval '((fx + fw <= cor_left || fx >= cor_right || fw > cor_left && fw > area_w - cor_right))'
    check "Итерации: client area 808 x 490 (${cw}x${ch})" client 808 490
    # The chart below the tables (8, 242, 792 x 208) draws the row's two
    # methods in their colours; "Сохранить диаграмму…" (left of "Закрыть"
    # at 725, 455) writes the chart the screen shows there, of its size, with
    # a title line of the equation and the bracket above it.
    convert "$work/screen.png" -crop "792x208+$((cx + 8))+$((cy + 242))" +repage "$work/chart-shown.png"
    check "Итерации: the chart shows the bisection in #1f3a93 ($(count_colour "$work/chart-shown.png" '#1f3a93') pixels)" \
      eval '(($(count_colour "$work/chart-shown.png" "#1f3a93") > 100))'
    check "Итерации: the chart shows the chords in #e66100 ($(count_colour "$work/chart-shown.png" '#e66100') pixels)" \
      eval '(($(count_colour "$work/chart-shown.png" "#e66100") > 100))'
    xdotool mousemove $((cx + 725 - 8 - 20)) $((cy + 455 + 12)) click 1
    dialog=$(find_window '^Сохранить диаграмму$')
    sleep 0.5
    xdotool windowactivate --sync "$dialog" key ctrl+a
    xdotool type --delay 10 "$work/chart-saved.png"
    xdotool key Return
    for _ in $(seq 50); do
      [[ -s $work/chart-saved.png ]] &&
        ! xdotool search --onlyvisible --name '^Сохранить диаграмму$' >/dev/null 2>&1 && break
      sleep 0.1
    done
    check "Итерации: \"Сохранить диаграмму…\" wrote the chart" test -s "$work/chart-saved.png"
    sleep 0.3
    shot
    convert "$work/screen.png" -crop "792x208+$((cx + 8))+$((cy + 242))" +repage "$work/chart-shown.png"
    check "Итерации: the saved chart has the size of the chart on the screen" \
      eval '[[ $(identify -format %wx%h "$work/chart-saved.png") == 792x208 ]]'
    check "Итерации: the saved chart draws both methods and a title line" \
      eval '(($(count_colour "$work/chart-saved.png" "#1f3a93") > 100 &&
              $(count_colour "$work/chart-saved.png" "#e66100") > 100)) &&
            [[ $(compare -metric AE "$work/chart-saved.png" "$work/chart-shown.png" null: 2>&1 || true) != 0 ]]'
    # "Методы…", left of "Сохранить диаграмму…" (150 wide): the method lab
    # for the row, wholly on the free area.
    xdotool mousemove $((cx + 725 - 8 - 150 - 8 - 37)) $((cy + 455 + 12)) click 1
    lab=$(find_window '^Методы$')
    sleep 0.5
    measure "$lab"
    check "Методы: frame on screen" on_screen
    check "Методы: whole on the free area (frame ${fw}x${fh}+${fx}+${fy})" \
      eval '((fx >= area_x && fy >= area_y && fx + fw <= area_x + area_w && fy + fh <= area_y + area_h))'
    # "Закрыть" in its bottom right corner.
    xdotool mousemove $((cx + cw - 8 - 30)) $((cy + ch - 8 - 12)) click 1
    for _ in $(seq 30); do
      xdotool search --onlyvisible --name '^Методы$' >/dev/null 2>&1 || break
      sleep 0.1
    done
    check "Методы: \"Закрыть\" closes it" eval '! xdotool search --onlyvisible --name "^Методы$" >/dev/null 2>&1'
    sleep 0.3
    measure "$iter"
    xdotool mousemove $((cx + cw - 8 - 37)) $((cy + ch - 40 + 5 + 12)) click 1
    sleep 0.3
    measure "$id"
  fi
  if [[ $closer == - ]]; then
    xdotool key Return
  else
    xdotool mousemove $((cx + ${closer% *})) $((cy + ${closer#* })) click 1
  fi
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || break
    sleep 0.1
  done
  if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
    fail "$name did not close by its button"
  fi
done
[[ -n $keep ]] && shot && cp "$work/screen.png" "$keep"

xdotool windowactivate --sync "$main" key ctrl+x
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "Ctrl+X did not end the program under icewm"; fi
wait "$app_pid" || fail "the program ended with code $? under icewm"
app_pid=
echo "under icewm: $checks checks of the windows' frames, sizes and places passed"

#!/usr/bin/env bash
# The real program on a virtual X screen (1024 x 768, 24 bits), in one of
# these runs, each on a server of its own (XVFB_RUN, icewm when unset):
#
# icewm: first without a window manager: types a formula into F1 like a
# user, presses Enter and compares the plot box in a screenshot with the PNG
# that `tracelon plot` writes for the same fields, pixel for pixel; then
# Ctrl+X, typed in the field, must end the program. Then under IceWM, as in
# the runs below, and besides: every table copied to the clipboard and read
# back with xclip, and the iteration window's convergence chart, which shows
# the methods' colours and saves, through Qt's file dialog, the very pixels
# it shows.
#
# openbox, xfwm4, metacity: under that window manager, in a Russian locale,
# opens every window as a user would and measures its frame on the screen
# (the window manager's frame window found with xwininfo, its picture taken
# with `import -window` and found again at that place in a screenshot of the
# whole screen), then checks it against the table of windows below: outer or
# client size, place, the Motif hints it asks with, the title-bar buttons the
# window manager gives it (the table of frames), and the pixels where a fact
# is given. The iteration window opens where it covers the least of the
# analysis window and the plot box that any place on the screen would.
#
# scale2: the same under IceWM on a 1280 x 1024 screen at QT_SCALE_FACTOR=2:
# every window wholly on the screen's free area, the fixed sizes exact in
# device pixels, the plot box crisp (each plot pixel a 2 x 2 square).
#
# qt6ct: the windows with a fixed layout under IceWM, once plain and once
# under the qt6ct platform theme with a large font: their pictures are the
# same, pixel for pixel.
#
# usage: XvfbPlotTest.sh TRACELON [SCREENSHOT]   (SCREENSHOT: keep the last screen there)
set -euo pipefail

tracelon=$1
keep=${2:-}
run=${XVFB_RUN:-icewm}
start_dir=$PWD
formula='sin(x)*2+x/4'

case $run in
  icewm | scale2 | qt6ct) wm=icewm ;;
  openbox | xfwm4 | metacity) wm=$run ;;
  *)
    echo "FAIL: unknown XVFB_RUN $run (icewm, openbox, xfwm4, metacity, scale2, qt6ct)" >&2
    exit 1
    ;;
esac
tools=(Xvfb xdotool import convert compare xwininfo xprop "$wm")
[[ $run == icewm ]] && tools+=(xclip)
[[ $run == xfwm4 ]] && tools+=(dbus-daemon)
[[ $run == qt6ct ]] && tools+=(qt6ct)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (Debian: xvfb, xdotool, imagemagick, x11-utils, xclip," \
      "icewm, openbox, xfwm4, dbus-daemon, metacity, qt6ct)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
wm_pid=
bus_pid=
finish() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL ($run): $*" >&2
  if [[ -s $work/app.log ]]; then
    echo "program output:" >&2
    tail -n 40 "$work/app.log" >&2
  fi
  if [[ -f $work/screen.png ]]; then
    cp "$work/screen.png" "$start_dir/XvfbPlotTest-$run-screen.png"
    echo "last screen: $start_dir/XvfbPlotTest-$run-screen.png" >&2
  fi
  exit 1
}

# Twice the pixels at twice the scale: the places and sizes below are the
# windows' own, the screen's are these times `scale`.
scale=1
screen_size=1024x768
if [[ $run == scale2 ]]; then
  scale=2
  screen_size=1280x1024
fi

# The server picks a free display and names it once it accepts clients.
# shellcheck source=../support/VirtualScreen.sh
source "$(dirname "$0")/../support/VirtualScreen.sh"
start_virtual_screen "$work" "$screen_size"

# In a sanitizer build, leaks of the system's D-Bus library are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/XvfbPlotTest.lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The program's working directory holds its favourites files.
cd "$work"

# await_end WHERE: the program, sent Ctrl+X, ends, and with code 0.
await_end() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then fail "Ctrl+X did not end the program$1"; fi
  wait "$app_pid" || fail "the program ended with code $?$1"
  app_pid=
}

# --- Without a window manager -------------------------------------------------

if [[ $run == icewm ]]; then
  env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$tracelon" >"$work/app.log" 2>&1 &
  app_pid=$!

  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tracelon   v\.1\.8$' | head -n1) ||
    fail "the main window did not appear: $(cat "$work/app.log")"
  [[ -n $window ]] || fail "the main window did not appear"

  # The client area is 564 x 453 under the menu bar: whatever the window is
  # higher than that is the menu bar.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((WIDTH == 564)) || fail "window width $WIDTH, expected 564"
  menu=$((HEIGHT - 453))
  ((menu > 0 && menu < 60)) || fail "window height $HEIGHT leaves no room for a menu bar"
  box_x=$((X + 8))
  box_y=$((Y + menu + 24))
  # The middle of F1's field: group (320, 336), field (48, 24), 153 x 19.
  field_x=$((X + 320 + 48 + 76))
  field_y=$((Y + menu + 336 + 24 + 9))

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
  await_end ""
  echo "plot box on screen equals tracelon plot's picture; Ctrl+X ended the program"
fi

# --- Under a window manager ---------------------------------------------------

# Each window manager frames a window after the hints that the window gives
# (Motif functions and decorations: which title-bar buttons; size hints:
# resizable or not; the window type), with its settings as it comes: from an
# empty folder, not from the user's.
mkdir -p "$work/config" "$work/icewm"
case $wm in
  icewm) ICEWM_PRIVCFG="$work/icewm" icewm >"$work/wm.log" 2>&1 & ;;
  openbox) XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
  # xfwm4 reads its settings through xfconf, on a D-Bus session of its own,
  # which ends with the test (and the settings' daemon it starts with it).
  xfwm4)
    read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
      tr '\n' ' ') || true
    [[ -n ${bus_pid:-} ]] || fail "no D-Bus session for xfwm4"
    DBUS_SESSION_BUS_ADDRESS=$bus_address XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=1 \
      xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
    ;;
  metacity) GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 metacity >"$work/wm.log" 2>&1 & ;;
esac
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || fail "$wm did not start: $(cat "$work/wm.log")"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start"

# The free area of the screen, without the window manager's panels; the
# whole screen where it tells none (metacity tells it a moment later).
for _ in $(seq 30); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
  sleep 0.1
done
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA 2>/dev/null |
  sed -n 's/.*= //p' | sed 's/,//g' | awk '{print $1, $2, $3, $4}')
if [[ -z ${area_w:-} ]]; then
  area_x=0 area_y=0 area_w=${screen_size%x*} area_h=${screen_size#*x}
fi
root_id=$(xwininfo -root | awk '/Window id:/ {print $4}')

checks=0
check() {  # check WHAT CONDITION...: one row of the table has passed its test
  local what=$1
  shift
  "$@" || fail "$what"
  checks=$((checks + 1))
}

# start_program [VARIABLE=VALUE...]: the program in a Russian locale.
start_program() {
  env -u QT_QPA_PLATFORM LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$@" \
    "$tracelon" >"$work/app.log" 2>&1 &
  app_pid=$!
}

# end_program: Ctrl+X in the main window ends the program.
end_program() {
  xdotool windowactivate --sync "$main" key ctrl+x
  await_end " under $wm"
}

# shot: the whole screen now.
shot() { import -window root "$work/screen.png"; }

# measure CLIENT: the frame window that the window manager put around the
# client, and the client itself. Sets frame (the frame window) wx wy (its
# corner), fx fy fw fh (the frame as it is seen, outer) and cx cy cw ch
# (client). The frame seen is the client with the frame extents that the
# window manager tells (metacity's frame window reaches further, with
# borders to resize by that it does not draw).
measure() {
  local client=$1 id=$1 parent left right top bottom
  while :; do
    parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')
    [[ $parent == "$root_id" || -z $parent ]] && break
    id=$parent
  done
  frame=$id
  eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print "fx=" $4}
    /Absolute upper-left Y/ {print "fy=" $4} /  Width/ {print "fw=" $2} /  Height/ {print "fh=" $2}')"
  wx=$fx wy=$fy
  eval "$(xwininfo -id "$client" | awk '/Absolute upper-left X/ {print "cx=" $4}
    /Absolute upper-left Y/ {print "cy=" $4} /  Width/ {print "cw=" $2} /  Height/ {print "ch=" $2}')"
  if read -r left right top bottom < <(xprop -id "$client" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= //p' | sed 's/,//g') && [[ -n $bottom ]]; then
    fx=$((cx - left)) fy=$((cy - top)) fw=$((cw + left + right)) fh=$((ch + top + bottom))
  fi
}

# settle CLIENT: measures the window once its frame has stopped moving (the
# program places a window again once the window manager has framed it). The
# pointer rests on its title bar meanwhile, where no tooltip comes up over
# what is measured.
settle() {
  local before=
  measure "$1"
  ((fy < cy)) && xdotool mousemove $((cx + cw / 2)) $(((fy + cy) / 2))
  for _ in $(seq 50); do
    measure "$1"
    [[ $before == "$fx $fy $fw $fh $cw $ch" ]] && return 0
    before="$fx $fy $fw $fh $cw $ch"
    sleep 0.05
  done
}

# on_screen: the frame's own picture is what the screen shows at its place,
# so that the place and size measured are those of the pixels; but for its
# corners, which xfwm4 and metacity round off, showing what lies behind. A
# blinking text cursor may come between the two pictures: a few tries.
on_screen() {
  local try corners
  local r=9  # the largest rounding, metacity's
  corners="rectangle 0,0 $r,$r rectangle $((fw - 1 - r)),0 $((fw - 1)),$r
    rectangle 0,$((fh - 1 - r)) $r,$((fh - 1)) rectangle $((fw - 1 - r)),$((fh - 1 - r)) $((fw - 1)),$((fh - 1))"
  for try in 1 2 3 4 5; do
    # The frame window's picture: what of it lies on the screen.
    import -window "$frame" "$work/frame.png"
    convert "$work/frame.png" -crop "${fw}x${fh}+$((fx - (wx > 0 ? wx : 0)))+$((fy - (wy > 0 ? wy : 0)))" +repage \
      -fill black -draw "$corners" "$work/frame.png"
    shot
    convert "$work/screen.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage \
      -fill black -draw "$corners" "$work/there.png"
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
  ((dx >= -scale && dx <= scale && dy >= -scale && dy <= scale))
}
# The Part's place, moved onto the free area where the frame would reach past it.
inside_x() { local x=$(($1 * scale)) last=$((area_x + area_w - fw)); ((x > last)) && x=$last; ((x < area_x)) && x=$area_x; echo $x; }
inside_y() { local y=$(($1 * scale)) last=$((area_y + area_h - fh)); ((y > last)) && y=$last; ((y < area_y)) && y=$area_y; echo $y; }
# (At twice the scale a frame's odd device pixel may shift it by one.)
at() {
  local dx=$((fx - $(inside_x "$1"))) dy=$((fy - $(inside_y "$2")))
  ((dx >= 1 - scale && dx <= scale - 1 && dy >= 1 - scale && dy <= scale - 1))
}
on_free_area() { ((fx >= area_x && fy >= area_y && fx + fw <= area_x + area_w && fy + fh <= area_y + area_h)); }
# Sizes in the windows' own pixels: exact for a client area; for an outer
# size the frame may have an odd number of device pixels.
outer() { ((fw >= $1 * scale - scale + 1 && fw <= $1 * scale && fh >= $2 * scale - scale + 1 && fh <= $2 * scale)); }
client() { ((cw == $1 * scale && ch == $2 * scale)); }

# The Motif hints a window asks for its frame with, after what it asks: m
# the window menu, c the close button, r borders to resize it by; always a
# title and a border, never minimise or maximise.
motif_hints() {
  local functions=4 decorations=$((2 + 8))  # move; border and title
  [[ $1 == *c* ]] && functions=$((functions + 0x20))
  [[ $1 == *m* ]] && decorations=$((decorations + 0x10))
  [[ $1 == *r* ]] && functions=$((functions + 2)) && decorations=$((decorations + 4))
  printf '0x3, 0x%x, 0x%x, 0x0, 0x0' "$functions" "$decorations"
}
asks_with() { xprop -id "$1" _MOTIF_WM_HINTS | grep -qF "= $(motif_hints "$2")"; }

# The frames: the title-bar buttons that each window manager gives each
# window, as its allowed actions say them (C close, I minimise, X maximise):
# in capitals what the window asks for; in small letters what the window
# manager gives by its own policy, which the Motif hints cannot take away.
# Beyond the allowed actions:
#   icewm     draws a "Lower" button on every title bar, the window menu and
#             the close button exactly where asked (its frame's button windows
#             are checked by name);
#   openbox   keeps minimise and close on every window and maximise on a
#             resizable one;
#   xfwm4     offers closing in its window menu for every window (the wait
#             window shows no close button), and a shade button on each;
#   metacity  shows no window-menu button on any window: its button layout
#             holds the close button alone.
#   window                      icewm  openbox  xfwm4  metacity
frames=(
  'Tracelon   v.1.8          |   C   |   Ci   |   C   |   C'
  'Пожалуйста подождите...   |   -   |   cix  |   c   |   -'
  'Анализ                    |   C   |   Ci   |   C   |   C'
  'Избранное                 |   C   |   Ci   |   C   |   C'
  'Помощь                    |   C   |   Cix  |   C   |   C'
  'Об авторах                |   C   |   Ci   |   C   |   C'
  'About                     |   C   |   Ci   |   C   |   C'
  'Bug report.               |   C   |   Ci   |   C   |   C'
  'Information               |   C   |   Ci   |   C   |   C'
  'Итерации                  |   C   |   Cix  |   C   |   C'
)
frame_of() {  # frame_of TITLE: the buttons this window manager gives the window
  local entry title icewm openbox xfwm4 metacity
  for entry in "${frames[@]}"; do
    IFS='|' read -r title icewm openbox xfwm4 metacity <<<"$entry"
    title=${title%"${title##*[! ]}"}
    if [[ $title == "$1" ]]; then
      echo ${!wm}
      return
    fi
  done
}
# buttons NAME CLIENT ASKS: the window's hints and its frame's buttons (ASKS
# - for Qt's own message box).
buttons() {
  local name=$1 id=$2 asks=$3 given button
  given=$(frame_of "$name")
  [[ -n $given ]] || fail "$name: not in the table of frames"
  for button in C:CLOSE I:MINIMIZE X:MAXIMIZE_HORZ; do
    if [[ ${given^^} == *"${button%%:*}"* ]]; then
      check "$name: $wm gives ${button#*:}" offers "$id" "${button#*:}"
    else
      check "$name: $wm gives no ${button#*:}" lacks "$id" "${button#*:}"
    fi
  done
  [[ $asks == - ]] && return
  check "$name: asks with the Motif hints $(motif_hints "$asks")" asks_with "$id" "$asks"
  if [[ $wm == icewm ]]; then
    local drawn expected="Lower "
    drawn=$(xwininfo -id "$frame" -tree | grep -oE '"(SysMenu|Close|Minimize|Maximize|Lower)"' |
      tr -d '"' | sort | tr '\n' ' ')
    [[ $asks == *c* ]] && expected="Close $expected"
    [[ $asks == *m* ]] && expected="$expected""SysMenu "
    check "$name: icewm draws the buttons ${expected}(${drawn})" test "$drawn" == "$expected"
  fi
}

find_window() {  # find_window TITLE-REGEX: the visible client window with that title
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n1) || true
  [[ -n $id ]] || fail "no window titled $1: $(tail -n 5 "$work/app.log")"
  echo "$id"
}

click() {  # click X Y: a click at a point of the main window's client area
  xdotool mousemove "$((main_x + $1 * scale))" "$((main_y + $2 * scale))" click 1
}
at_client() {  # at_client X Y [xdotool ...]: the pointer at a point of the measured client
  local x=$1 y=$2
  shift 2
  xdotool mousemove "$((cx + x * scale))" "$((cy + y * scale))" "$@"
}

# clipboard TEXT: the clipboard holds TEXT (tabs and line breaks as printf writes them).
clipboard() {
  printf -- "$1" >"$work/expected-clip.txt"
  for _ in $(seq 30); do
    timeout 5 xclip -o -selection clipboard >"$work/clip.txt" 2>/dev/null || true
    cmp -s "$work/clip.txt" "$work/expected-clip.txt" && return 0
    sleep 0.1
  done
  echo "clipboard: $(od -c "$work/clip.txt" | head -n 5)" >&2
  return 1
}
# clipboard_table HEADINGS LINES: the clipboard holds a table under that line
# of headings, LINES lines in all (at least 2 for "+"), as many cells in each.
clipboard_table() {
  local lines
  for _ in $(seq 30); do
    timeout 5 xclip -o -selection clipboard >"$work/clip.txt" 2>/dev/null || true
    lines=$(wc -l <"$work/clip.txt")
    if [[ $(head -n1 "$work/clip.txt") == "$(printf -- "$1")" ]] &&
      { [[ $2 == + ]] && ((lines >= 2)) || [[ $lines == "$2" ]]; } &&
      awk -F'\t' 'NF != 6 { bad = 1 } END { exit bad }' "$work/clip.txt"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# context_menu N: the Nth item of the context menu that a right click opened.
context_menu() {
  xdotool click 3
  sleep 0.3
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

# least_covered FW FH RECT...: the least area of the rectangles (x y w h)
# that a frame FW x FH covers at any place wholly on the free area.
least_covered() {
  local fw=$1 fh=$2
  shift 2
  awk -v ax="$area_x" -v ay="$area_y" -v aw="$area_w" -v ah="$area_h" -v w="$fw" -v h="$fh" \
    -v rects="$*" 'BEGIN {
      n = split(rects, r, " ")
      least = -1
      for (x = ax; x <= ax + aw - w || x == ax; x++) {
        for (y = ay; y <= ay + ah - h || y == ay; y++) {
          c = 0
          for (i = 1; i <= n; i += 4) {
            ox = (x > r[i] ? x : r[i]); oy = (y > r[i + 1] ? y : r[i + 1])
            ex = (x + w < r[i] + r[i + 2] ? x + w : r[i] + r[i + 2])
            ey = (y + h < r[i + 1] + r[i + 3] ? y + h : r[i + 1] + r[i + 3])
            if (ex > ox && ey > oy) c += (ex - ox) * (ey - oy)
          }
          if (least < 0 || c < least) least = c
        }
      }
      print least
    }'
}
covered() {  # covered X Y W H RECT...: how much of the rectangles that frame covers
  local x=$1 y=$2 w=$3 h=$4
  shift 4
  awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v rects="$*" 'BEGIN {
    n = split(rects, r, " "); c = 0
    for (i = 1; i <= n; i += 4) {
      ox = (x > r[i] ? x : r[i]); oy = (y > r[i + 1] ? y : r[i + 1])
      ex = (x + w < r[i] + r[i + 2] ? x + w : r[i] + r[i + 2])
      ey = (y + h < r[i + 1] + r[i + 3] ? y + h : r[i + 1] + r[i + 3])
      if (ex > ox && ey > oy) c += (ex - ox) * (ey - oy)
    }
    print c
  }'
}

# The other windows, each opened as a user opens it and closed again by its
# own button: title | how it opens | size: outer W H or client W H | place:
# x,y, centred | its close button (client x, y) | what it asks for its frame
# (m window menu, c close button, r resizable; - Qt's own message box).
windows=(
  '^Анализ$|click 117 +436|client 280 461|490,216|221 444|c'
  '^Избранное$|click 537 +368|client 247 271|500,346|189 252|c'
  '^Помощь$|click 537 +395|outer 227 363|471,312|101 316|cr'
  '^Об авторах$|click 500 +6|client 252 109|centred|125 92|c'
  '^About$|menu 2|client 298 295|centred|148 280|mc'
  '^Bug report\.$|menu 3|client 313 214|centred|156 192|mc'
  '^Information$|key ctrl+h|-|centred|-|-'
)
open_by() {
  case $1 in
    click) click "$2" "$(row "${3#+}")" ;;
    menu) # "Помощь" in the menu bar, then its item by the arrow keys
      click 218 9
      sleep 0.3
      for _ in $(seq "$2"); do xdotool key Down; done
      xdotool key Return
      ;;
    key) xdotool windowactivate --sync "$main" key "$2" ;;
  esac
}

# The main window of the program just started: its place and menu bar.
find_main() {
  main=$(find_window '^Tracelon   v\.1\.8$')
  settle "$main"
  main_x=$cx
  main_y=$cy
  menu=$((ch / scale - 453))
}
# Place of a control of the main window: the client area lies under the menu bar.
row() { echo $((menu + $1)); }

# --- The frames of every window -----------------------------------------------

windows_run() {
  start_program
  find_main

  # Main window: a normal frame, not resizable; centred; the window menu
  # and the close box.
  check "main window: client area 564 x 453 under a menu bar ($cw x $ch)" \
    eval '((cw == 564 * scale && menu > 0 && menu < 60))'
  check "main window: frame on screen" on_screen
  check "main window: centred in the free area (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy"
  check "main window: wholly on the free area" on_free_area
  check "main window: normal window" eval 'xprop -id "$main" _NET_WM_WINDOW_TYPE | grep -q NORMAL'
  buttons 'Tracelon   v.1.8' "$main" mc
  # The user drags the frame's lower right corner.
  local step
  xdotool mousemove $((fx + fw - 2)) $((fy + fh - 2)) mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove $((fx + fw - 2 + 25 * step)) $((fy + fh - 2 + 20 * step))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
  # Where the drag has moved it (xfwm4 moves a window that cannot be resized).
  find_main
  check "main window: cannot be resized (${cw}x${ch})" eval '((cw == 564 * scale && ch == (menu + 453) * scale))'

  # The wait window, while a curve that takes a second or two is drawn: x^...
  # with the step 0,00001 gives 2 000 000 points.
  click $((8 + 232 + 30)) "$(row $((336 + 32 + 9)))"
  xdotool key ctrl+a
  xdotool type --delay 20 '0,00001'
  click $((320 + 48 + 76)) "$(row $((336 + 24 + 9)))"
  xdotool type --delay 20 'x^sin(x)^cos(x)^sin(x)^cos(x)^x'
  xdotool key Return
  local waite left right top bottom
  waite=$(find_window '^Пожалуйста подождите\.\.\.$')
  measure "$waite"
  read -r left right top bottom < <(xprop -id "$waite" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  check "wait window: outer size 281 x 37 (${fw}x${fh})" outer 281 37
  check "wait window: only the title bar, no client area below it (client height $ch, frame $top + $bottom)" \
    eval '((ch <= 37 * scale - top - bottom + scale && ch >= 37 * scale - top - bottom - scale && top > 0))'
  check "wait window: centred (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy"
  check "wait window: frame on screen" on_screen
  buttons 'Пожалуйста подождите...' "$waite" r
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Пожалуйста подождите' >/dev/null 2>&1 || break
    sleep 0.1
  done
  # On a slow build (sanitizers) the curve may reach the draw command's ten
  # seconds: its warning is closed, the rest goes on.
  sleep 0.3
  local warning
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

  local entry title how size place closer asks name id
  for entry in "${windows[@]}"; do
    IFS='|' read -r title how size place closer asks <<<"$entry"
    name=${title//[\^\$\\]/}
    # shellcheck disable=SC2086
    open_by $how
    id=$(find_window "$title")
    settle "$id"
    check "$name: frame on screen" on_screen
    check "$name: wholly on the free area (frame ${fw}x${fh}+${fx}+${fy})" on_free_area
    case $size in
      outer*) check "$name: outer size ${size#outer } (${fw}x${fh})" outer ${size#outer } ;;
      client*) check "$name: client area ${size#client } (${cw}x${ch})" client ${size#client } ;;
    esac
    case $place in
      centred) check "$name: centred (frame ${fw}x${fh}+${fx}+${fy})" centred "$fw" "$fh" "$fx" "$fy" ;;
      *,*) check "$name: frame at $place where it fits (${fx},${fy})" at "${place%,*}" "${place#*,}" ;;
    esac
    buttons "$name" "$id" "$asks"
    if [[ $name == Помощь ]]; then
      check "Помощь: stays on top" eval 'xprop -id "$id" _NET_WM_STATE | grep -q ABOVE'
      # "Закрыть" (64, 304; 75 x 25) whole in the client area, whatever the
      # frame leaves of it: up its middle from the client's last row, the
      # window's face, then the button's lower edge.
      shot
      edge=$(convert "$work/screen.png" \
        -crop "1x$((20 * scale))+$((cx + 100 * scale))+$((cy + ch - 20 * scale))" +repage \
        \( "$work/screen.png" -crop "1x1+$((cx + 200 * scale))+$((cy + ch - 1))" +repage \) \
        +append -depth 8 txt:- |
        awk 'NR > 1 { split($1, at, /[,:]/); colour[at[1], at[2]] = $2 }
          END { for (y = 0; (0, y) in colour; y++) if (colour[0, y] != colour[1, 0]) last = y; print last }')
      check "Помощь: \"Закрыть\" ends inside the client area of $cw x $ch (its edge at row ${edge:-none} of $((20 * scale)))" \
        eval '[[ -n $edge ]] && ((edge < 20 * scale - 1))'
    fi
    [[ $name == Анализ ]] && analysis_and_iterations
    if [[ $closer == - ]]; then
      xdotool key Return
    else
      at_client "${closer% *}" "${closer#* }" click 1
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
  end_program
}

# The analysis window just measured: its look, its search, its table copied,
# and the iteration window that opens from it.
analysis_and_iterations() {
  local face line
  if ((scale == 1)); then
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
  fi
  # "Вычислить", then the first row of the table.
  at_client $((24 + 37)) $((432 + 12)) click 1
  sleep 0.5
  if [[ $run == icewm ]]; then
    # The row copied as it stands, then under the headings of the columns.
    at_client $((8 + 30)) $((144 + 48 + 9)) click 1
    xdotool key ctrl+c
    check "Анализ: Ctrl+C copies the chosen row" clipboard '-1,45\t-1,4\t-1,4145\t-1,4142\n'
    context_menu 2
    check "Анализ: \"Копировать с заголовками\" copies it under the headings" \
      clipboard 'X1\tX2\tМетод Деления\tМетод Хорд\n-1,45\t-1,4\t-1,4145\t-1,4142\n'
  fi
  # A double click on the row: the iteration window.
  at_client $((8 + 30)) $((144 + 48 + 9)) click --repeat 2 --delay 80 1
  local iter cor_frame plot_box least now
  iter=$(find_window '^Итерации$')
  cor_frame="$fx $fy $fw $fh"
  plot_box="$((main_x + 8 * scale)) $((main_y + (menu + 24) * scale)) $((550 * scale)) $((300 * scale))"
  settle "$iter"
  check "Итерации: frame on screen" on_screen
  check "Итерации: wholly on the free area (frame ${fw}x${fh}+${fx}+${fy})" on_free_area
  # Where it covers the least of the analysis window and the plot box that
  # any place on the free area would: none of them where there is room.
  least=$(least_covered "$fw" "$fh" $cor_frame $plot_box)
  now=$(covered "$fx" "$fy" "$fw" "$fh" $cor_frame $plot_box)
  # (At twice the scale a frame's odd device pixel may cost a row or a column.)
  check "Итерации: covers $now square pixels of the analysis window and the plot box, the least possible $least" \
    test "$now" -le $((least + (scale - 1) * (fw + fh)))
  if ((808 * scale + fw - cw <= area_w && 490 * scale + fh - ch <= area_h)); then
    check "Итерации: client area 808 x 490 (${cw}x${ch})" client 808 490
  else
    # (Less a device pixel on each side where the frame's are odd.)
    check "Итерации: as large as the free area leaves it (frame ${fw}x${fh})" \
      eval '(((fw >= area_w - 2 * (scale - 1) || cw == 808 * scale) &&
              (fh >= area_h - 2 * (scale - 1) || ch == 490 * scale)))'
  fi
  buttons Итерации "$iter" cr
  if [[ $run == icewm ]]; then
    # Each method's table copied whole with its headings: Ctrl+A and
    # Ctrl+C, the context menu's "Копировать всё".
    at_client $((8 + 60)) $((46 + 30 + 9)) click 1
    xdotool key ctrl+a ctrl+c
    check "Итерации: Ctrl+A, Ctrl+C copies the bisection's six steps with the headings" \
      clipboard_table 'k\ta\tb\tc\tF(c)\tb − a' 7
    at_client $((8 + 396 + 8 + 60)) $((46 + 30 + 9)) click 1
    context_menu 2
    check "Итерации: \"Копировать всё\" copies the chords' steps with the headings" \
      clipboard_table 'k\ta\tb\tc\tF(c)\tb − a' +
    iteration_chart "$iter"
  fi
  at_client $((cw / scale - 8 - 37)) $((ch / scale - 40 + 5 + 12)) click 1
  sleep 0.3
  measure "$id"
}

# The iteration window just measured, at its size of 808 x 490: the chart
# below the tables (8, 242, 792 x 208) draws the row's two methods in their
# colours; "Сохранить диаграмму…" (left of "Закрыть" at 725, 455) writes the
# chart the screen shows there, of its size, with a title line of the
# equation and the bracket above it; "Методы…" (left of it) opens the method
# lab for the row, wholly on the free area, and its "Закрыть" closes it.
# $1: the iteration window, measured again at the end.
iteration_chart() {
  convert "$work/screen.png" -crop "792x208+$((cx + 8))+$((cy + 242))" +repage "$work/chart-shown.png"
  check "Итерации: the chart shows the bisection in #1f3a93 ($(count_colour "$work/chart-shown.png" '#1f3a93') pixels)" \
    eval '(($(count_colour "$work/chart-shown.png" "#1f3a93") > 100))'
  check "Итерации: the chart shows the chords in #e66100 ($(count_colour "$work/chart-shown.png" '#e66100') pixels)" \
    eval '(($(count_colour "$work/chart-shown.png" "#e66100") > 100))'
  xdotool mousemove $((cx + 725 - 8 - 20)) $((cy + 455 + 12)) click 1
  local dialog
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
  local lab
  at_client $((725 - 8 - 150 - 8 - 37)) $((455 + 12)) click 1
  lab=$(find_window '^Методы$')
  settle "$lab"
  check "Методы: frame on screen" on_screen
  check "Методы: wholly on the free area (frame ${fw}x${fh}+${fx}+${fy})" on_free_area
  # "Закрыть" in its bottom right corner.
  at_client $((cw / scale - 8 - 30)) $((ch / scale - 8 - 12)) click 1
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name '^Методы$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  check "Методы: \"Закрыть\" closes it" eval '! xdotool search --onlyvisible --name "^Методы$" >/dev/null 2>&1'
  measure "$1"
}

# --- The plot box at twice the scale ----------------------------------------------

# Each plot pixel a square of 2 x 2 device pixels, nothing blended: the box
# on the screen is tracelon plot's picture made twice as large.
crisp_plot_box() {
  start_program
  find_main
  "$tracelon" plot --separator , --f1 "$formula" --png "$work/expected.png" ||
    fail "tracelon plot failed"
  convert "$work/expected.png" -sample 200% "$work/expected-2.png"
  click $((320 + 48 + 76)) "$(row $((336 + 24 + 9)))"
  xdotool type --delay 20 "$formula"
  xdotool key Return
  local differing=unknown
  for _ in $(seq 120); do
    sleep 0.5
    shot
    convert "$work/screen.png" -crop "1100x600+$((main_x + 16))+$((main_y + (menu + 24) * 2))" \
      +repage "$work/box.png"
    differing=$(compare -metric AE "$work/box.png" "$work/expected-2.png" null: 2>&1 || true)
    [[ $differing == 0 ]] && break
  done
  check "plot box at twice the scale: tracelon plot's picture, each pixel a 2 x 2 square ($differing differ)" \
    test "$differing" == 0
  end_program
}

# --- A platform theme's font ------------------------------------------------------

# The pictures of the windows with a fixed layout (the main window with its
# coordinates box shown), each taken once it holds still, in DIR.
fixed_layout_pictures() {
  local dir=$1 entry title how size place closer asks name id
  mkdir -p "$dir"
  find_main
  click 300 "$(row 100)"  # the plot box: its coordinates box appears
  picture "$main" "$dir/main.png" "$2"
  for entry in "${windows[@]}"; do
    IFS='|' read -r title how size place closer asks <<<"$entry"
    name=${title//[\^\$\\]/}
    [[ $closer == - ]] && continue
    # shellcheck disable=SC2086
    open_by $how
    id=$(find_window "$title")
    settle "$id"
    picture "$id" "$dir/$name.png" "$2"
    at_client "${closer% *}" "${closer#* }" click 1
    for _ in $(seq 50); do
      xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || break
      sleep 0.1
    done
  done
}
# picture CLIENT FILE [SAME-AS-DIR]: the client's picture; with SAME-AS-DIR,
# it must be the picture of the same name there (taken again a few times: a
# text cursor blinks in the focused field).
picture() {
  local file=$2 same=${3:+$3/$(basename "$2")}
  for _ in $(seq 15); do
    import -window "$1" "$file"
    [[ -z $same ]] && return 0
    [[ $(compare -metric AE "$file" "$same" null: 2>&1 || true) == 0 ]] && break
    sleep 0.1
  done
  check "$(basename "$file" .png) under qt6ct's large font: the same picture as without it" \
    eval '[[ $(compare -metric AE "$file" "$same" null: 2>&1 || true) == 0 ]]'
}

theme_font_run() {
  start_program
  fixed_layout_pictures "$work/plain" ""
  end_program
  # qt6ct with a font twice as large as the program's, and bold.
  mkdir -p "$work/config/qt6ct"
  printf '%s\n' '[Appearance]' 'custom_palette=false' 'style=Fusion' '' '[Fonts]' \
    'fixed="DejaVu Sans Mono,16,-1,5,75,0,0,0,0,0"' 'general="DejaVu Sans,16,-1,5,75,0,0,0,0,0"' \
    >"$work/config/qt6ct/qt6ct.conf"
  start_program QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config"
  fixed_layout_pictures "$work/themed" "$work/plain"
  end_program
}

case $run in
  qt6ct) theme_font_run ;;
  scale2)
    windows_run
    crisp_plot_box
    ;;
  *) windows_run ;;
esac
echo "under $wm ($run): $checks checks of the windows' frames, sizes and places passed"

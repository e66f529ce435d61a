#!/usr/bin/env bash
# Starts the real program on a virtual X screen (1024 x 768, 24 bits, no
# window manager), types a formula into F1 like a user, presses Enter and
# compares the plot box in a screenshot with the PNG that `tracelon plot`
# writes for the same fields, pixel for pixel. Then Ctrl+X, typed in the
# field, must end the program.
#
# usage: XvfbPlotTest.sh TRACELON [SCREENSHOT]   (SCREENSHOT: keep the last screen there)
set -euo pipefail

tracelon=$1
keep=${2:-}
start_dir=$PWD
formula='sin(x)*2+x/4'

for tool in Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (Debian: xvfb, xdotool, imagemagick)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
finish() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb named no display"
export DISPLAY=":$(head -n1 "$work/display")"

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

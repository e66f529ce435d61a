# A virtual X screen for the tests of the real program; sourced, not run.
#
#   start_virtual_screen DIR [WxH]
#                              starts Xvfb (1024 x 768 unless WxH is given, 24
#                              bits) on a free display, which it names in
#                              DIR/display once it takes clients, and exports
#                              DISPLAY; its pid is in $xvfb_pid. Calls `fail`
#                              (the test's own) when the server does not start.
#   stop_virtual_screen        ends it.
start_virtual_screen() {
  local dir=$1 size=${2:-1024x768}
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" \
    2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $dir/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
    sleep 0.1
  done
  [[ -s $dir/display ]] || fail "Xvfb named no display"
  export DISPLAY=":$(head -n1 "$dir/display")"
}

stop_virtual_screen() {
  [[ -n ${xvfb_pid:-} ]] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

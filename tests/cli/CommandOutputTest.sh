#!/usr/bin/env bash
# The commands' standard output on a full device and closed: what they print
# is lost, so each says so on standard error and ends with status 1, and so
# do the help and the version. The plot command prints nothing there: its
# picture is written all the same.
#
# usage: CommandOutputTest.sh TRACELON
set -uo pipefail
tracelon=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect STATUS TEXT DESCRIPTION -- command...  (TEXT: in stderr, unless empty)
  local status=$1 pattern=$2 what=$3
  shift 4
  "$@" 2>"$work/err"
  local got=$?
  if [[ $got != "$status" ]] || { [[ -n $pattern ]] && ! grep -qF -- "$pattern" "$work/err"; }; then
    echo "FAIL: $what: status $got, expected $status; stderr: $(cat "$work/err")" >&2
    failures=$((failures + 1))
  fi
}

for command in "eval x 1 2 3" "roots --f1 x*x --f2 2"; do
  read -r -a args <<<"$command"
  name="tracelon ${args[0]}: не удалось вывести результат"
  expect 1 "$name (No space left on device)." "$command > /dev/full" -- \
    bash -c '"$0" "$@" >/dev/full' "$tracelon" "${args[@]}"
  expect 1 "$name (Bad file descriptor)." "$command, standard output closed" -- \
    bash -c '"$0" "$@" >&-' "$tracelon" "${args[@]}"
done

# The help and the version as well: status 1, not the 0 of a help printed.
for command in "--help" "--version" "eval --help" "plot -h" "roots --help"; do
  read -r -a args <<<"$command"
  who=tracelon
  [[ ${args[0]} == -* ]] || who="tracelon ${args[0]}"
  expect 1 "$who: не удалось вывести результат (No space left on device)." \
    "$command > /dev/full" -- bash -c '"$0" "$@" >/dev/full' "$tracelon" "${args[@]}"
done

rm -f "$work/plot.png"
expect 0 "" "plot > /dev/full" -- \
  bash -c '"$0" plot --f1 x --png "$1" >/dev/full' "$tracelon" "$work/plot.png"
[[ -s $work/plot.png ]] || { echo "FAIL: plot wrote no picture" >&2; failures=$((failures + 1)); }
rm -f "$work/plot.png"
expect 0 "" "plot, standard output closed" -- \
  bash -c '"$0" plot --f1 x --png "$1" >&-' "$tracelon" "$work/plot.png"
[[ -s $work/plot.png ]] || { echo "FAIL: plot wrote no picture" >&2; failures=$((failures + 1)); }

((failures == 0)) && echo "every lost output was reported"
exit $((failures > 0))

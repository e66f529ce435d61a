#!/usr/bin/env bash
# `tracelon plot --png` and `tracelon roots --chart` under the failures a
# user meets: a full disk (a tmpfs of 64 KB mounted here, filled to the last
# byte), a file-size limit, an old file that no rename may replace
# (append-only), a file without write bits, a pipe or a device of the name,
# and standard output into a pipe. Each ends with status 1 and the message
# that names the file and the system's reason; the old bytes stay, no
# temporary file is left, and only where a file was there before does the
# message say that it has stayed as it was. The steps that need the
# superuser say so and are skipped without it.
#
# usage: PictureSaveTest.sh TRACELON
set -uo pipefail
tracelon=$1
work=$(mktemp -d)
mounted=
cleanup() {
  [[ -n $mounted ]] && umount "$mounted"
  [[ -e $work/old.png ]] && chattr -a "$work/old.png" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
old_bytes="the old picture"
kept="Прежний файл остался без изменений."
plot=(plot --f1 'x*x-2' --f2 'cos(3*x)')

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run DESCRIPTION MESSAGE -- command...: status 1 and MESSAGE on standard error.
run() {
  local what=$1 message=$2
  shift 3
  timeout 60 "$@" >/dev/null 2>"$work/err"
  local status=$?
  ((status == 1)) || fail "$what: status $status, expected 1; stderr: $(cat "$work/err")"
  grep -qF -- "$message" "$work/err" || fail "$what: stderr $(cat "$work/err"), expected $message"
}

# old_file PATH: a previous picture of known bytes.
old_file() { printf '%s' "$old_bytes" >"$1"; }
# expect_old PATH WHAT: the previous bytes are still there.
expect_old() { cmp -s <(printf '%s' "$old_bytes") "$1" || fail "$2: the old file now holds $(wc -c <"$1") bytes"; }
# expect_only FOLDER WHAT NAME...: nothing beside the files named.
expect_only() {
  local folder=$1 what=$2
  shift 2
  local names
  names=$(cd "$folder" && ls -A | sort | tr '\n' ' ')
  [[ $names == "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]] || fail "$what: the folder holds $names"
}
skip() { echo "SKIP: $1: not running as root"; }
root() { ((EUID == 0)); }

# A file-size limit smaller than the picture (1 KB blocks): the write fails.
mkdir "$work/limit"
old_file "$work/limit/old.png"
run "file-size limit" "Не удалось сохранить график в файл «$work/limit/old.png»: файл не удалось записать (File too large). $kept" -- \
  bash -c 'ulimit -f 2; exec "$0" "$@"' "$tracelon" "${plot[@]}" --png "$work/limit/old.png"
expect_old "$work/limit/old.png" "file-size limit"
expect_only "$work/limit" "file-size limit" old.png

# A full disk, the plot's picture smaller than any buffer a library holds
# back, and a chart of a root search.
mkdir "$work/full"
if ! root; then
  skip "full disk"
elif ! mount -t tmpfs -o size=64k tmpfs "$work/full"; then
  echo "SKIP: full disk: no tmpfs could be mounted"
else
  mounted=$work/full
  old_file "$work/full/old.png"
  old_file "$work/full/chart-1.png"
  dd if=/dev/zero of="$work/full/filler" bs=1k 2>/dev/null
  dd if=/dev/zero of="$work/full/filler" bs=1 oflag=append conv=notrunc 2>/dev/null
  run "full disk" "Не удалось сохранить график в файл «$work/full/old.png»: файл не удалось записать (No space left on device). $kept" -- \
    "$tracelon" "${plot[@]}" --png "$work/full/old.png"
  expect_old "$work/full/old.png" "full disk"
  run "full disk, chart" "Не удалось сохранить диаграмму в файл «$work/full/chart-1.png»: файл не удалось записать (No space left on device). $kept" -- \
    "$tracelon" roots --f1 'x*x' --f2 2 --steps --chart "$work/full/chart.png"
  expect_old "$work/full/chart-1.png" "full disk, chart"
  expect_only "$work/full" "full disk" chart-1.png filler old.png
  umount "$work/full" && mounted=
fi

# An append-only old file: the new picture is written whole, but the rename
# onto the old one fails.
if root; then
  old_file "$work/old.png"
  chattr +a "$work/old.png"
  run "append-only" "Не удалось сохранить график в файл «$work/old.png»: новый файл не удалось поставить на место прежнего (Operation not permitted). $kept" -- \
    "$tracelon" "${plot[@]}" --png "$work/old.png"
  chattr -a "$work/old.png"
  expect_old "$work/old.png" "append-only"
  expect_only "$work" "append-only" err full limit old.png
  rm "$work/old.png"
else
  skip "append-only old file"
fi

# A file without write bits is kept, by the superuser too.
mkdir "$work/read-only"
old_file "$work/read-only/old.png"
chmod 0444 "$work/read-only/old.png"
run "read-only" "Не удалось сохранить график в файл «$work/read-only/old.png»: файл только для чтения (права 0444). $kept" -- \
  "$tracelon" "${plot[@]}" --png "$work/read-only/old.png"
expect_old "$work/read-only/old.png" "read-only"
[[ $(stat -c %a "$work/read-only/old.png") == 444 ]] || fail "read-only: the file is now $(stat -c %a "$work/read-only/old.png")"
expect_only "$work/read-only" "read-only" old.png

# A pipe, a device and standard output into a pipe are no files: refused at
# once, left as they are, and no previous file is said to be kept.
mkdir "$work/special"
mkfifo "$work/special/pipe.png"
device=/dev/null
if root; then
  device=$work/special/null
  mknod "$device" c 1 3
fi
for case in "pipe:$work/special/pipe.png:канал:-p" "device:$device:устройство:-c" \
            "standard output:/dev/stdout:канал:"; do
  IFS=: read -r name path kind test <<<"$case"
  if [[ $name == "standard output" ]]; then
    bash -c '"$0" "$@" | cat >/dev/null; exit "${PIPESTATUS[0]}"' \
      "$tracelon" "${plot[@]}" --png /dev/stdout 2>"$work/err"
    status=$?
    ((status == 1)) || fail "$name: status $status, expected 1"
    grep -qF "Не удалось сохранить график в файл «/dev/stdout»: это канал, а не файл." "$work/err" ||
      fail "$name: stderr $(cat "$work/err")"
  else
    run "$name" "Не удалось сохранить график в файл «$path»: это $kind, а не файл." -- \
      "$tracelon" "${plot[@]}" --png "$path"
    test "$test" "$path" || fail "$name: $path is now a $(stat -c %F "$path")"
  fi
  ! grep -qF "$kept" "$work/err" || fail "$name: says a previous file is kept: $(cat "$work/err")"
done
expect_only "$work/special" "special files" pipe.png $([[ $device == /dev/null ]] || echo null)

((failures == 0)) || exit 1
echo "every failed save kept the old file and said why"

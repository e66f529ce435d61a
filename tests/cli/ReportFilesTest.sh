#!/usr/bin/env bash
# tracelon report as the program: the PDF of the worked example x*x against 2
# read back with poppler's tools (its texts, every font embedded, the plot box
# and the charts as pictures of their sizes, every page numbered), and, as
# root, saves on a small tmpfs filled up: each fails with the file and the
# reason named, status 1, and leaves the old report as it was.
#
# usage: ReportFilesTest.sh TRACELON   (exit 77: the full disk was skipped)
set -uo pipefail
tracelon=$1
work=$(mktemp -d)
disk=""
cleanup() {
  [[ -n $disk ]] && umount "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
export LC_ALL=C.UTF-8

pdf=$work/отчёт.pdf
"$tracelon" report --separator , --f1 'x*x' --f2 2 --pdf "$pdf" 2>"$work/err" ||
  fail "report: status $?: $(cat "$work/err")"

# The texts, the table's rows on their lines.
text=$(pdftotext -layout "$pdf" - | tr -s ' ')
for want in "Tracelon v.1.8: отчёт" "F1(x) = x*x" "F2(x) = 2" "Уравнение: x*x-2=0" \
  "Промежуток расчёта: Х [-10...10], Y [-5...5]" "h = 0,05, epsilon = 0,001" \
  "Результат (всего корней 2)" "-1,45 -1,4 -1,4145 -1,4142" "1,4 1,45 1,4145 1,4142" \
  "Отрезок 1: [-1,45; -1,4]" "Отрезок 2: [1,4; 1,45]" "Метод деления" "Метод хорд" \
  "6 -1,4156 -1,4141 -1,4148 0,001783 0,001562" \
  "Итераций: 6, вычислений F: 12. Остановка: достигнута точность epsilon." \
  "Итераций: 9, вычислений F: 43. Остановка: достигнута точность epsilon."; do
  grep -qF -- "$want" <<<"$text" || fail "the PDF lacks '$want'"
done

# "Стр. N из M" on every page.
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
((pages >= 2)) || fail "$pages pages"
for ((page = 1; page <= pages; page++)); do
  pdftotext -f "$page" -l "$page" "$pdf" - | grep -qxF "Стр. $page из $pages" ||
    fail "page $page is not numbered 'Стр. $page из $pages'"
done

# Every font embedded (the column "emb", fifth from the end).
pdffonts "$pdf" | tail -n +3 >"$work/fonts"
[[ -s $work/fonts ]] || fail "no fonts in the PDF"
awk '$(NF-4) != "yes" { print "FAIL: font not embedded: " $0; bad = 1 } END { exit bad }' \
  "$work/fonts" >&2 || failures=$((failures + 1))

# The plot box on the first page; for each root the charts of convergence and
# of order, each at its size.
pictures=$(pdfimages -list "$pdf" | tail -n +3 | awk '{ print $1 ":" $4 "x" $5 }' | tr '\n' ' ')
charts='[0-9]+:800x400 [0-9]+:800x600 '
[[ $pictures =~ ^1:550x300\ $charts$charts$ ]] || fail "pictures: $pictures"

# A full disk: only as root, where a tmpfs can be mounted.
if [[ $(id -u) != 0 ]] || ! mkdir "$work/disk" ||
  ! mount -t tmpfs -o size=1m tmpfs "$work/disk" 2>/dev/null; then
  echo "the full disk needs root and tmpfs: skipped"
  ((failures == 0)) || exit 1
  exit 77
fi
disk=$work/disk
for format in pdf html; do
  old=$disk/report.$format
  "$tracelon" report --separator , --f1 x --f2 1 "--$format" "$old" 2>"$work/err" ||
    fail "$format: the first report: $(cat "$work/err")"
  cp "$old" "$work/kept"
  dd if=/dev/zero of="$disk/fill" bs=4k 2>/dev/null
  "$tracelon" report --separator , --f1 'x*x' --f2 2 "--$format" "$old" 2>"$work/err"
  status=$?
  [[ $status == 1 ]] || fail "$format on a full disk: status $status"
  expected="tracelon report: Не удалось сохранить отчёт в файл «$old»: файл не удалось записать"
  expected+=" (No space left on device). Прежний файл остался без изменений."
  grep -qxF "$expected" "$work/err" || fail "$format on a full disk said: $(cat "$work/err")"
  cmp -s "$old" "$work/kept" || fail "$format: the old report changed on a full disk"
  left=$(ls -A "$disk" | sort | tr '\n' ' ')
  [[ $left == "fill report.$format " ]] || fail "$format: files left on the disk: $left"
  rm -f "$disk/fill" "$old"
done

((failures == 0)) && echo "the report reads back whole, and a full disk keeps the old one"
exit $((failures > 0))

#!/usr/bin/env bash
# Writes the long seeds of the fuzz targets. For the formula targets: texts
# as long as a formula field holds (32 767 characters) or a good part of it,
# in the shapes whose cost grows with their length: long sums, deep nesting,
# chains of quotients, digit runs, runs of bars, chains of function names,
# many x in one number. For the favourites target: files that run past the
# 64 KiB pieces the reader takes at a time, with a line end, a CR LF split
# between two pieces, a NUL or a long line where one piece ends. Mutating
# short seeds alone grows inputs only slowly, so without these the fuzzers
# would hardly meet a field-long text or a second piece of a file.
#
# The files are committed in fuzz/corpus/formula/long-*,
# fuzz/corpus/compiled_formula/long-* and fuzz/corpus/favourites/long-*; run
# this again after changing a shape here. No formula seed exceeds 32 767
# bytes, the length the formula fuzzers are run with.
set -euo pipefail
cd "$(dirname "$0")"

field=32767

# repeat TEXT COUNT: TEXT written COUNT times.
repeat() {
  local text=$1 count=$2 out=$1
  ((count > 0)) || return 0
  # Doubling keeps this quick for tens of thousands of copies.
  while ((${#out} * 2 <= ${#text} * count)); do out+=$out; done
  printf '%s' "$out${out:0:$((${#text} * count - ${#out}))}"
}

# seed NAME HEADER TEXT [COMPILED]: the formula seed NAME holds TEXT; the
# compiled one holds HEADER (the byte that chooses the separator and the way x
# is given, then x as text and a newline) and COMPILED, or TEXT again.
seed() {
  local name=$1 header=$2 text=$3 compiled=${4:-$3}
  put corpus/formula/long-$name '' "$text"
  put corpus/compiled_formula/long-$name "$header" "$compiled"
}

# put FILE HEADER TEXT
put() {
  { printf '%b' "$2" && printf '%s' "$3"; } > "$1"
  local size
  size=$(wc -c < "$1")
  if ((size > field)); then
    echo "make-long-seeds: $1 has $size bytes, more than $field" >&2
    exit 1
  fi
}

rm -f corpus/formula/long-* corpus/compiled_formula/long-* corpus/favourites/long-*

# The compiled target's x: 3 with the comma, 0.5 with the point, as text. The
# quotients of the chain of x: at 3 fall far below 1e-13, where results round
# the slow way.
comma='\x003\n'
point='\x010.5\n'

seed colon-chain "$comma" "$(repeat 'x:' 16383)x" "$(repeat 'x:' 16381)x"
seed nesting "$point" "$(repeat '(' 16383)x$(repeat ')' 16383)" \
  "$(repeat '(' 16380)x$(repeat ')' 16380)"
seed open-groups "$comma" "$(repeat '(x+' 2000)x"
seed sum "$point" "$(repeat 'x+' 7999)x"
seed signed-sum "$comma" "$(repeat 'x-1,5+' 1000)x"
seed mixed "$point" "$(repeat 'sin(x)+cos(x)*x^2-|x|/3+' 340)x"
seed digits "$comma" "$(repeat 1 8000)*x"
seed fraction "$point" "0.$(repeat 0 4000)1+x"
seed bars "$comma" "$(repeat '|' 4095)x"
seed bar-terms "$point" "$(repeat '|x-1|' 1000)"
seed names "$comma" "$(repeat 'sin ' 2000)x"
seed name-groups "$point" "$(repeat 'arctg(' 1000)x"
seed x-run "$comma" "$(repeat x 4096)"
seed powers "$point" "$(repeat 'x^' 2000)x"
seed pi-products "$comma" "$(repeat 'pi*' 2000)x"

# The favourites: the reader takes a file 65 536 bytes at a time.
piece=65536
# favourite NAME PART...: the file NAME of the parts, each a text with
# escapes (\r, \n, \0, \321), written one after another.
favourite() {
  local name=$1
  shift
  local part
  for part in "$@"; do printf '%b' "$part"; done > "corpus/favourites/long-$name"
}
# A line of the Windows-1251 letters of "Синус" and a CR LF: 7 bytes, so
# that the lines end at every place of a piece in turn.
sinus='\321\350\355\363\361\r\n'
favourite crlf-across-pieces "$(repeat a $((piece - 1)))" '\r\n' 'b\r\n'
favourite cr-ends-a-piece "$(repeat a $((piece - 1)))" '\r' 'b\nc'
favourite lines-across-pieces "$(repeat "$sinus" 20000)"
favourite nul-in-second-piece "$(repeat 'x^2\r\n' 14000)" '\0' 'after\r\n'
favourite one-long-line "$(repeat '\321\350a' 50000)"
favourite empty-lines "$(repeat '\n' 100000)"

#!/usr/bin/env bash
# The Debian package by Debian's own checks. Makes the .deb of this build
# with cpack, then: lintian has nothing to say (run as "nobody" when the test
# runs as root, as lintian asks), the AppStream metadata passes
# `appstreamcli validate --no-net --strict`, the desktop entry
# desktop-file-validate, and the manual page renders with groff without a
# warning; the package's changelog is of its version, its screenshot is the
# main window, and its manual page names every option of the commands.
#
#   PackagingTest.sh BUILD_DIR WORK_DIR APP_ID
set -euo pipefail
build=$1
work=$2
app_id=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs a checker; it fails on a non-zero status or on anything it prints.
quiet() {
  local what=$1
  shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  if ((status != 0)) || [[ -n $out ]]; then
    fail "$what (status $status):"$'\n'"$out"
  fi
}

for tool in cpack lintian appstreamcli desktop-file-validate groff dpkg-deb dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
debs=("$work"/tracelon_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  echo "FAIL: cpack made no single tracelon_*.deb in $work" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $deb"

# lintian, as a normal user: the package copied to a folder of its own in
# /tmp that the user can read, whatever TMPDIR the test was given, and run
# from there, as the build tree may lie where the user cannot go (a clone
# under a folder of mode 0700, as mktemp -d makes).
check=$(mktemp -d /tmp/tracelon-lintian.XXXXXX)
trap 'rm -rf "$check"' EXIT
chmod 755 "$check"
cp "$deb" "$check/"
chmod 644 "$check/${deb##*/}"
pushd "$check" >/dev/null
if (($(id -u) == 0)); then
  quiet lintian runuser -u nobody -- env HOME="$check" TMPDIR=/tmp lintian "$check/${deb##*/}"
else
  quiet lintian lintian "$check/${deb##*/}"
fi
popd >/dev/null

root=$work/root
dpkg-deb -x "$deb" "$root"
# --strict fails on any issue above the pedantic ones; its closing line is
# printed either way.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if ! out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
  fail "appstreamcli validate:"$'\n'"$out"
fi
quiet desktop-file-validate desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
man_page=$root/usr/share/man/man1/tracelon.1.gz
quiet "groff on the manual page" \
  bash -c 'gzip -dc "$1" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z' _ "$man_page"

version=$(dpkg-deb -f "$deb" Version)
gzip -dc "$root/usr/share/doc/tracelon/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "changelog.gz begins with version $changelog_version, the package is $version"

# The screenshot: a PNG of the main window, 564 pixels wide and its client
# area of 453 rows below the menu bar.
png=$root/usr/share/tracelon/screenshots/main-window.png
if [[ $(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n') != 89504e470d0a1a0a ]]; then
  fail "$png is not a PNG"
else
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8}')
  ((width == 564 && height > 453)) || fail "the screenshot is ${width} x ${height}, not the main window"
fi
grep -q "<image type=\"source\">https\?://[^<]*/main-window.png</image>" \
  "$metainfo" || fail "the metainfo's screenshot is not the address of main-window.png"

# Every option in the program's usage, --help and --version among them, has
# its place in the manual page.
usage=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/tracelon" --help 2>&1) ||
  fail "tracelon --help ended with status $?: $usage"
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null |
  sed 's/.\x08//g')
options=$(grep -o -- '--[a-z0-9-]*' <<<"$usage" | sort -u)
[[ -n $options ]] || fail "the program printed no usage: $usage"
for option in $options; do
  grep -q -- "^ *$option\b" <<<"$manual" || fail "the manual page does not describe $option"
done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "lintian, appstreamcli, desktop-file-validate and groff: no error, no warning"

#!/usr/bin/env bash
# Checks the installation and the Debian package that `make package` wrote: the installed file
# list, the desktop entries, the AppStream metadata, the manual pages, lintian; then installs
# the package with apt, runs the installed programs, and removes it again.
# Usage: tools/check_package.sh [BUILD_DIR]                    (`make package-check` runs it)
# Needs desktop-file-utils, appstream, lintian and man-db, and root or sudo for apt.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
programs=(corvane_prog corvane_prog_at29c256 corvane_prog_p89c61x2)
# Waits for another apt or dpkg run to finish rather than failing at once.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y)

step() { printf '\n== %s\n' "$*"; }

step "installed files"
tools/check_install_list.sh "$build_dir" /usr

stage=$(mktemp -d)
scratch=$(mktemp -d)
installed_here=0
cleanup() {
  rm -rf "$stage" "$scratch"
  if [ "$installed_here" = 1 ]; then
    echo "removing corvane-prog"
    "${apt[@]}" remove --purge corvane-prog >/dev/null
  fi
}
trap cleanup EXIT
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null

step "desktop entries"
for program in "${programs[@]}"; do
  desktop-file-validate "$stage/usr/share/applications/$program.desktop"
  echo "ok   $program.desktop"
done

step "AppStream metadata"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml

step "manual pages"
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  # As lintian reads them: any warning from groff fails.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page:"; echo "$warnings"; exit 1; }
  echo "ok   $(basename "$page")"
done

step "bash completion"
bash -n "$stage/usr/share/bash-completion/completions/corvane_prog"
# Every device the completion offers is one the program knows.
devices=$(sed -n '/local devices="/,/"$/p' dist/completion/corvane_prog | tr -d '"' |
  sed 's/.*devices=//' | tr -s ' \n' '\n' | grep -v '^$')
for device in $devices; do
  "$build_dir/corvane_prog" --batch --device "$device" --help >/dev/null ||
    { echo "the completion offers $device, which corvane_prog does not know" >&2; exit 1; }
done
"$build_dir/corvane_prog_p89c61x2" --batch --device P89C61X2 --help >/dev/null
echo "ok   $(echo "$devices" | wc -l) device names"

step "lintian"
version=$(sed -n 's/^project(corvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$(ls -t "$build_dir"/corvane-prog_"$version"_*.deb | head -1)
echo "$deb"
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
echo "$report" | grep -v '^running with root privileges' || true
[ "$status" = 0 ] || { echo "lintian found errors" >&2; exit 1; }
echo "ok   no errors"

step "install with apt"
keep=0
if dpkg-query -W -f='${Status}' corvane-prog 2>/dev/null | grep -q "install ok installed"; then
  echo "corvane-prog is installed already: it is replaced by $deb and left installed"
  keep=1
fi
[ "$keep" = 1 ] || installed_here=1
"${apt[@]}" install --no-install-recommends "./$deb" | tail -n 3
for program in "${programs[@]}" corvane_emu; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] ||
    { echo "$program is not /usr/bin/$program on PATH" >&2; exit 1; }
done
echo "ok   the four programs on PATH"
for program in "${programs[@]}" corvane_emu; do
  MANPAGER=cat MANWIDTH=80 man "$program" | grep -q "^NAME" ||
    { echo "man $program does not render" >&2; exit 1; }
done
echo "ok   man corvane_prog and the others render"

# A home of its own, so that nothing of the user's settings is read or written.
cd "$scratch"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
examples=/usr/share/doc/corvane-prog/examples
run() {
  echo "\$ $*"
  local status=0
  "$@" >"$scratch/out" 2>&1 || status=$?
  tail -n 2 "$scratch/out"
  [ "$status" = 0 ] || { cat "$scratch/out"; echo "exit status $status" >&2; exit 1; }
}
run corvane_prog --batch --simulate --device AT89C2051 --load $examples/blink_p1_0.hex \
  --no-lock auto read --save "$scratch/read.hex"
grep -q '^:' "$scratch/read.hex" || { echo "--save wrote no HEX file" >&2; exit 1; }
run corvane_prog_at29c256 --batch --simulate --device AT89C2051 --load $examples/blink_p1_0.hex \
  program verify-times 1
run corvane_prog_p89c61x2 --batch --simulate --device P89C61X2 --load $examples/blink_p1_0.hex \
  --lock-level 0 auto
run corvane_emu --help
[ ! -e "$scratch/.config/Corvane" ] || { echo "a batch run wrote settings" >&2; exit 1; }
cd - >/dev/null

step "remove"
if [ "$installed_here" = 1 ]; then
  installed_here=0
  "${apt[@]}" remove --purge corvane-prog | tail -n 1
  [ ! -e /usr/bin/corvane_prog ] || { echo "/usr/bin/corvane_prog is still there" >&2; exit 1; }
  echo "ok   removed"
fi
echo
echo "package-check: all passed"

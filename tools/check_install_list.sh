#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and compares the files installed with
# tools/installed_files.txt, so that a file that goes missing or appears unplanned shows up.
# Usage: tools/check_install_list.sh [BUILD_DIR] [PREFIX]     (default: build /usr)
# With UPDATE=1 it rewrites the list from what was installed instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
prefix=${2:-/usr}
expected=tools/installed_files.txt

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build_dir" --prefix "$prefix" >/dev/null
[ -d "$stage$prefix" ] || { echo "nothing installed under $prefix" >&2; exit 1; }
actual=$(cd "$stage$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
outside=$(cd "$stage" && find . \( -type f -o -type l \) -printf '/%P\n' | grep -v "^$prefix/" || true)
if [ -n "$outside" ]; then
  echo "installed outside $prefix:" >&2
  echo "$outside" >&2
  exit 1
fi

if [ "${UPDATE:-0}" = 1 ]; then
  echo "$actual" >"$expected"
  echo "$expected: $(wc -l <"$expected") files"
  exit 0
fi
if ! diff -u --label "expected ($expected)" --label "installed under $prefix" \
    <(LC_ALL=C sort "$expected") <(echo "$actual"); then
  echo "The installed files differ from $expected (UPDATE=1 $0 rewrites it)." >&2
  exit 1
fi
echo "install: the $(echo "$actual" | wc -l) files expected, under $prefix"

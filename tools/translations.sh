#!/usr/bin/env bash
# Writes translations/corvane_<language>.ts anew from the catalogue entries in src/, keeping every
# translation already made: `make translations`, then open the file in Qt Linguist.
# With --check it writes into a scratch copy instead, and fails when the tree's file is not in
# step with the sources or when an entry has no finished translation.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
LANGUAGES=(en)
check=false
[ "${1:-}" = --check ] && check=true

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for language in "${LANGUAGES[@]}"; do
  ts=translations/corvane_${language}.ts
  target=$ts
  if $check; then
    target=$scratch/$(basename "$ts")
    [ -f "$ts" ] && cp "$ts" "$target"
  fi
  # No line numbers: an edit elsewhere in a file leaves the translations as they are.
  "$LUPDATE" -silent -no-obsolete -locations none -extensions h,cpp \
    -tr-function-alias QT_TRANSLATE_NOOP3=CORVANE_TEXT \
    -source-language zh_CN -target-language "$language" src -ts "$target"
  if $check; then
    if ! cmp -s "$ts" "$target"; then
      echo "$ts is not in step with the catalogues in src/: run make translations" >&2
      diff -u "$ts" "$target" | head -40 >&2 || true
      status=1
    fi
    if grep -n -B3 -E 'type="unfinished"|<translation></translation>|<translation/>' "$target" >&2
    then
      echo "$ts: the entries above have no finished translation" >&2
      status=1
    fi
  fi
done
exit $status

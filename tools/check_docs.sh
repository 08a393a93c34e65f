#!/usr/bin/env bash
# Every option a program lists in its --help (window and batch) is described in its manual page
# (or in corvane_prog(1), which the other pages refer to); every option of corvane_emu is in
# corvane_emu(1). The completion and the pages' lists are written from the same tables by
# corvane_lists, which the test ListsInStepWithTheTables holds the tree to.
# Usage: tools/check_docs.sh BUILD_DIR          (ctest runs it as DocsCoverEveryOption)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The whole words: --lock-level is not --lock.
options_in() { grep -oE -- '--[a-z][a-z-]*[a-z]' | LC_ALL=C sort -u; }
# The window's options are the same in the three programs.
window=$("$build_dir/corvane_prog" --help 2>/dev/null)
missing=0
for program in corvane_prog corvane_prog_at29c256 corvane_prog_p89c61x2; do
  listed=$({ echo "$window"; "$build_dir/$program" --batch --help 2>/dev/null; } | options_in)
  [ -n "$listed" ] || { echo "$program --help lists no options" >&2; exit 1; }
  pages=$(printf '%s\n' "man/$program.1" man/corvane_prog.1 | sort -u)
  # Described, that is: the generated lists, which name every option, do not count.
  described=$(sed -e '/^\.\\" corvane_lists [a-z]/,/^\.\\" corvane_lists end/d' -e 's/\\-/-/g' $pages |
    options_in)
  for option in $(LC_ALL=C comm -23 <(echo "$listed") <(echo "$described")); do
    echo "$program: $option is not in" $pages
    missing=1
  done
done
# The emulator's own page.
listed=$("$build_dir/corvane_emu" --help 2>/dev/null | options_in)
described=$(sed 's/\\-/-/g' man/corvane_emu.1 | options_in)
for option in $(LC_ALL=C comm -23 <(echo "$listed") <(echo "$described")); do
  echo "corvane_emu: $option is not in man/corvane_emu.1"
  missing=1
done
# Every file format's extensions, as --help lists them from the formats' table (the completion is
# written from that table).
extensions=$("$build_dir/corvane_prog" --batch --help 2>/dev/null |
  sed -n '/^file formats/,/^$/p' | grep -oE '\.[a-z0-9]+' | sort -u)
[ -n "$extensions" ] || { echo "corvane_prog --help lists no file formats" >&2; exit 1; }
for extension in $extensions; do
  # grep reads to the end: a -q that quits at the first match would kill sed, failing the pipe.
  sed 's/\\-/-/g' man/corvane_prog.1 | grep -F -- "$extension" >/dev/null ||
    { echo "$extension is not in man/corvane_prog.1"; missing=1; }
done
[ "$missing" = 0 ] || exit 1
echo "every option and file format of the four programs is in the manual pages"

#!/usr/bin/env bash
# The completion and the manual pages' generated lists in the tree are what the tables give, and
# the check would notice if they were not: a stale device in the completion, a stale line in a
# page's block, a block left open.
# Usage: tools/check_lists.sh BUILD_DIR          (ctest runs it as ListsInStepWithTheTables)
set -euo pipefail
cd "$(dirname "$0")/.."
lists="${1:-build}/corvane_lists"
"$lists" check .

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fresh() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/man" "$scratch/tree/dist/completion"
  cp man/*.1 "$scratch/tree/man/"
  cp dist/completion/corvane_prog "$scratch/tree/dist/completion/"
}
caught() {
  if "$lists" check "$scratch/tree" 2>/dev/null; then
    echo "corvane_lists check missed: $1" >&2
    exit 1
  fi
}
fresh
sed -i 's/ W29C040"/"/' "$scratch/tree/dist/completion/corvane_prog"
caught "a device left out of the completion"
fresh
sed -i 's/^NMC27C64Q, /NMC27C64, /' "$scratch/tree/man/corvane_prog.1"
caught "a device misspelt in the page's list"
fresh
sed -i '/^\[\\fB\\-\\-sparse\\fR\]$/d' "$scratch/tree/man/corvane_prog_p89c61x2.1"
caught "an option left out of a synopsis"
fresh
sed -i '0,/^\.\\" corvane_lists end$/{/^\.\\" corvane_lists end$/d}' "$scratch/tree/man/corvane_prog.1"
caught "a block that lost its end line"
fresh
"$lists" check "$scratch/tree"
echo "the completion and the manual pages' lists are what the tables give"

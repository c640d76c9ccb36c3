#!/usr/bin/env bash
# Prints how long pagepak takes on one long line of words (1, 2, 4 and 8 MB: each wraps
# into more lines than a document holds, so each ends in a refusal after the whole text
# has been laid out) and on a line that makes the longest document (32,744 lines of 80
# columns), and how long it takes to refuse an endless input (/dev/zero). The text rules
# are linear when each doubling of the line about doubles the time.
#
#   bench/builder_long_lines.sh [BUILD_DIR]      (default: build; run cmake --build first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pagepak=$build/tools/pagepak/pagepak
[ -x "$pagepak" ] || { echo "no $pagepak: build first (cmake --build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds, to the millisecond, that the command takes; its status and output are not kept.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    printf '%d.%03d' $(((end - start) / 1000000000)) $((((end - start) / 1000000) % 1000))
}

# A line of "word " repeated to the given size, with no line end inside it.
line() { head -c "$1" < <(yes 'word ' | tr -d '\n'); echo; }

echo "pagepak on one long line ($pagepak)"
printf '  %-44s %8s\n' "input" "seconds"
for megabytes in 1 2 4 8; do
    line $((megabytes * 1048576)) > "$work/line.txt"
    printf '  %-44s %8s\n' "one line of $megabytes MB (refused: too many lines)" \
        "$(seconds "$pagepak" -o "$work/out" "$work/line.txt")"
done
# 32,744 pieces of 75 columns and a blank: the wrap cuts at each blank.
head -c $((32744 * 76)) < <(yes 'wordwordwordwordwordwordwordwordwordwordwordwordwordwordwordwordwordwordwor ' | tr -d '\n') > "$work/full.txt"
echo >> "$work/full.txt"
printf '  %-44s %8s\n' "one line that fills 32,744 lines (written)" "$(seconds "$pagepak" -o "$work/out" "$work/full.txt")"
printf '  %-44s %8s\n' "/dev/zero (refused: too large)" "$(seconds "$pagepak" -o "$work/out" /dev/zero)"

#!/usr/bin/env bash
# Prints what a native document executable weighs beyond its text for each processor the
# builder makes documents for, which program interpreter and shared libraries it needs at
# run time, and whether documents come out byte-identical from builds of the
# project made in two different folders.
#
#   bench/native_size.sh [BUILD_DIR]            (default: build; run cmake --build first)
#   bench/native_size.sh --folders [BUILD_DIR]  also builds the project twice elsewhere
#                                               (copies of this tree, about a minute)
set -euo pipefail
cd "$(dirname "$0")/.."
folders=no
if [ "${1:-}" = --folders ]; then folders=yes; shift; fi
build=${1:-build}
builder=$build/tools/pagepak/pagepak
[ -x "$builder" ] || { echo "no $builder: build first (cmake --build $build)" >&2; exit 1; }

GOAL_BEYOND_TEXT=49152   # 48 KB
AIM_BEYOND_TEXT=32768    # 32 KB: where a document should get to

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'One line of text.\n' > "$work/one.txt"

# Each processor the builder makes documents for (a builder from before --arch: x86-64).
arches=x86-64
if "$builder" --arch arm64 -o "$work/probe" "$work/one.txt" 2> /dev/null; then arches="x86-64 arm64"; fi
for arch in $arches; do
    if "$builder" --arch "$arch" -o "$work/one" "$work/one.txt" 2> /dev/null; then :
    else "$builder" -o "$work/one" "$work/one.txt" 2> /dev/null; fi

    size=$(stat -c %s "$work/one")
    # The text as the document carries it: the header and one record, the document bytes of
    # --info (the block in the viewer's .pagepak section).
    text=$("$builder" --info "$work/one" | awk -F': *' '/^document bytes/ { print $2 }')
    beyond=$((size - text))
    echo "Native document executable of one line, $arch ($builder)"
    printf '  %-44s %10d bytes\n' "file" "$size"
    printf '  %-44s %10d bytes\n' "of it the document block" "$text"
    printf '  %-44s %10d bytes (goal: at most %d) %s\n' "beyond the text" "$beyond" "$GOAL_BEYOND_TEXT" \
        "$([ "$beyond" -le $GOAL_BEYOND_TEXT ] && echo met || echo "NOT met")"
    printf '  %-44s %10d bytes (aim: at most %d) %s\n' "beyond the text, against the aim" "$beyond" \
        "$AIM_BEYOND_TEXT" "$([ "$beyond" -le $AIM_BEYOND_TEXT ] && echo reached || echo "not reached")"

    interpreter=$(readelf -lW "$work/one" | sed -n 's/.*Requesting program interpreter: \(.*\)]/\1/p')
    needed=$(readelf -d "$work/one" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    echo "  program interpreter: ${interpreter:-none}"
    if [ -z "$needed" ]; then
        echo "  shared libraries needed: none (statically linked)"
    else
        echo "  shared libraries needed: $needed"
        echo "  libstdc++ needed: $(grep -q 'libstdc++' <<<"$needed" && echo yes || echo no)"
        ldd "$work/one" | sed 's/^\s*/    ldd: /'
    fi
done

if [ $folders = yes ]; then
    # Two copies of the sources under different paths, each built in a folder of its own
    # name; the same text made into a document by each builder must give the same bytes.
    for copy in first/pagepak second/elsewhere/pagepak-src; do
        mkdir -p "$work/$copy"
        git ls-files -z | xargs -0 cp --parents -t "$work/$copy"
        git ls-files -z --others --exclude-standard | xargs -0 -r cp --parents -t "$work/$copy"
    done
    (cmake -S "$work/first/pagepak" -B "$work/first/pagepak/build" -G Ninja >/dev/null &&
        cmake --build "$work/first/pagepak/build" --target pagepak >/dev/null) &
    (cmake -S "$work/second/elsewhere/pagepak-src" -B "$work/second/out-of-tree" -G Ninja \
        >/dev/null && cmake --build "$work/second/out-of-tree" --target pagepak >/dev/null) &
    wait
    "$work/first/pagepak/build/tools/pagepak/pagepak" -o "$work/a" tests/fixtures/manual203.txt
    "$work/second/out-of-tree/tools/pagepak/pagepak" -o "$work/b" tests/fixtures/manual203.txt
    differing=$(cmp -l "$work/a" "$work/b" | wc -l || true)
    echo "  documents from builds in two folders: $([ "$differing" -eq 0 ] && echo identical || echo "differ in $differing bytes")"
fi

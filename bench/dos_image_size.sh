#!/usr/bin/env bash
# Prints the DOS viewer's size beside the reference build's: the overhead (image bytes before
# the first line record: header, data and code) and the code bytes; then the same figures
# for other ways of compiling the same sources, and the deepest static call chain's stack.
#
#   bench/dos_image_size.sh [BUILD_DIR]      (default: build; run cmake --build first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
elf=$build/src/platform/dos/viewer.elf
[ -f "$elf" ] || { echo "no $elf: build first (cmake --build $build)" >&2; exit 1; }

REFERENCE_OVERHEAD=1555   # image offsets 0 to 612h
REFERENCE_CODE=1170       # image offsets 181h to 612h

symbol() { printf '%d' "0x$(nm "$1" | awk -v s="$2" '$3 == s { print $1 }')"; }
# overhead code data prefixed-instructions instructions, for a linked viewer ELF
figures() {
    local first code data
    first=$(symbol "$1" dosFirstRecord)
    code=$(symbol "$1" dosCodeStart)
    data=$((code - $(symbol "$1" dosImageStart) - $(symbol "$1" dosHeaderSize)))
    local listing
    listing=$(objdump -d -m i8086 "$1" | grep -E '^ +[0-9a-f]+:')
    echo "$((first - 0x100)) $((first - code)) $data" \
         "$(grep -cE ':\s+(66|67) ' <<<"$listing")" "$(wc -l <<<"$listing")"
}

read -r overhead code data prefixed instructions < <(figures "$elf")
echo "DOS viewer image ($elf)"
printf '  %-34s %6s %10s\n' "" "this" "reference"
printf '  %-34s %6d %10d\n' "overhead (bytes before 1st record)" "$overhead" "$REFERENCE_OVERHEAD"
printf '  %-34s %6d %10d\n' "code bytes" "$code" "$REFERENCE_CODE"
printf '  %-34s %6d\n' "data bytes (variables and texts)" "$data"
printf '  %-34s %6d of %d\n' "instructions with a 66h/67h prefix" "$prefixed" "$instructions"
echo "  goal: no more than the reference on both: overhead $([ "$overhead" -le $REFERENCE_OVERHEAD ] && echo met || echo "missed by $((overhead - REFERENCE_OVERHEAD))")," \
     "code $([ "$code" -le $REFERENCE_CODE ] && echo met || echo "missed by $((code - REFERENCE_CODE))")"

# ---- the same sources compiled other ways ------------------------------------------------
flags=$(sed -n '/^set(PAGEPAK_DOS_FLAGS/,/)/p' src/platform/dos/dos_flags.cmake | sed '1d;s/)//' | tr '\n' ' ')
# The core's folders in the order of the viewer's one translation unit, each with the sources
# its library names.
core=$(for folder in document screen console frame viewer export; do
         sed -n 's/^add_library([a-z_]* STATIC \(.*\))$/\1/p' "src/core/$folder/CMakeLists.txt" | tr ' ' '\n' |
           sed "s@^@src/core/$folder/@"
       done)
services="src/platform/dos/dos_calls.cpp src/platform/dos/bios_video.cpp src/platform/dos/display_hardware.cpp
          src/platform/dos/program_image.cpp src/platform/dos/viewer_main.cpp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -m16 -Isrc -c src/platform/dos/entry.S -o "$work/entry.o"

# compile SOURCE OUTPUT.s FLAGS...: the assembly, and the RTL dump that near_calls.sh reads.
compile() {
    local source=$1 out=$2
    shift 2
    g++ "$@" -Isrc -fdump-rtl-expand="$out.expand" -S "$source" -o "$out"
}

variants=0
# variant NAME unity|separate "FLAGS TO DROP" "FLAGS TO ADD": prints one line of figures.
# As the build does, each file goes through assembly with 16-bit calls, unless far_calls
# is set or some function takes arguments on the stack; then all keep 32-bit calls.
variant() {
    local name=$1 mode=$2 drop=" $3 " add=$4 dir="$work/variant$((++variants))" f s near=yes
    local -a use=() lone=()
    [ "$mode" = separate ] && drop+=" -fwhole-program "  # it would drop every function of a lone file
    mkdir -p "$dir"
    for f in $flags; do [[ "$drop" == *" $f "* ]] || use+=("$f"); done
    for f in $add; do use+=("$f"); done
    # The library routines as the build compiles them: -fwhole-program would drop them all.
    for f in "${use[@]}"; do [ "$f" = -fwhole-program ] || lone+=("$f"); done
    compile src/platform/dos/runtime.cpp "$dir/runtime.s" "${lone[@]}"
    if [ "$mode" = unity ]; then
        for f in $core $services; do echo "#include \"$PWD/$f\""; done > "$dir/unity.cpp"
        compile "$dir/unity.cpp" "$dir/unity.s" "${use[@]}"
    else
        for f in $core $services; do compile "$f" "$dir/$(basename "$f" .cpp).s" "${use[@]}"; done
    fi
    [ -n "${far_calls:-}" ] && near=no
    for s in "$dir"/*.s; do
        [ $near = yes ] && ! sh src/platform/dos/near_calls.sh "$s" "$s.expand" "$s.near" 2>/dev/null && near=no
    done
    for s in "$dir"/*.s; do
        [ $near = yes ] || cp "$s" "$s.near"
        g++ -m16 -x assembler -c "$s.near" -o "${s%.s}.o"
    done
    ld -m elf_i386 --gc-sections --no-warn-rwx-segments -T src/platform/dos/viewer.ld -o "$dir/viewer.elf" \
        "$work/entry.o" $(ls "$dir"/*.o | grep -v runtime.o) "$dir/runtime.o"
    read -r o c d _ _ < <(figures "$dir/viewer.elf")
    [ $near = no ] && [ -z "${far_calls:-}" ] && name+=" (*)"
    printf '  %-52s %8d %6d %6d\n' "$name" "$o" "$c" "$d"
}

echo
echo "The same sources built other ways (src/platform/dos/dos_flags.cmake, less or plus what is named)"
printf '  %-52s %8s %6s %6s\n' "" "overhead" "code" "data"
variant "as built: one translation unit" unity "" ""
far_calls=1 variant "one unit, 32-bit calls and returns" unity "" ""
variant "separate objects" separate "" ""
variant "one unit, without -fwhole-program" unity "-fwhole-program" ""
variant "one unit, -Os instead of -Oz" unity "-Oz" "-Os"
variant "one unit, keeping the frame pointer" unity "-fomit-frame-pointer" ""
variant "one unit, with jump tables" unity "-fno-jump-tables" ""
variant "one unit, callee-saved EBX, ESI, EDI" unity "-fcall-used-ebx -fcall-used-esi -fcall-used-edi" ""
variant "one unit, with loop-invariant motion and the rest" unity \
    "-fno-tree-loop-im -fno-expensive-optimizations -fno-if-conversion -fno-tree-coalesce-vars" ""
far_calls=1 variant "one unit, 32-bit calls, without -mregparm=3" unity "-mregparm=3" ""
echo "  (*) some function takes arguments on the stack, so 32-bit calls stay"

# ---- stack ------------------------------------------------------------------------------
# g++'s own frame sizes and call graph for the one translation unit; the deepest chain from
# the entry point, each frame with its return address (the entry point is jumped to).
for f in $core $services; do echo "#include \"$PWD/$f\""; done > "$work/stack.cpp"
(cd "$work" && g++ $flags -I"$OLDPWD/src" -fstack-usage -fcallgraph-info=su -c stack.cpp -o stack.o)
python3 - "$work/stack.ci" <<'EOF' | c++filt
import re, sys
text = open(sys.argv[1]).read()
frames, calls = {}, {}
for title, label in re.findall(r'node: \{ title: "([^"]+)" label: "([^"]+)"', text):
    size = re.search(r'(\d+) bytes \(static\)', label)
    frames[title] = int(size.group(1)) if size else 0
for source, target in re.findall(r'edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)"', text):
    calls.setdefault(source, set()).add(target)
def deepest(node, seen=()):
    if node in seen: return 0, [node + " (recursion)"]
    best, path = 0, []
    for callee in calls.get(node, ()):
        depth, chain = deepest(callee, seen + (node,))
        if depth > best: best, path = depth, chain
    return frames.get(node, 0) + best, [node] + path
depth, chain = deepest("dosViewerMain")
depth -= 4  # dosViewerMain is reached by a jump: no return address below its frame
print("\nStack")
print("  deepest static call chain: %d bytes, plus 6 for an interrupt's return frame" % depth)
print("  chain: " + " -> ".join(re.sub(r'^.*:', '', n) for n in chain))
EOF

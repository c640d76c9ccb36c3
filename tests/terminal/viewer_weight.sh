#!/bin/sh
# Holds a one-line native document, for each processor the builder carries, to its ceiling
# of weight beyond its text: the 48 KB goal (49,152 bytes) where the viewer meets it.
#
# x86-64 meets it (46,689 bytes). arm64 does not yet: 49,993 bytes, 841 over, for its
# code alone (fixed four-byte instructions: its .text is 40,528 bytes to x86-64's 37,142
# for the same program, its data the same), and its ceiling is what it weighs now. Lower a
# ceiling as the viewer loses weight, never raise one.
#
#   viewer_weight.sh BENCH_SCRIPT BUILD_DIR [X86_64_CEILING [ARM64_CEILING]]
# (the ceilings given only to check that the test fails below the real weight)
set -u
x86_64_ceiling=${3:-49152}
arm64_ceiling=${4:-49993}
out=$("$1" "$2") || exit 1
echo "$out" >&2
echo "$out" | awk -v x86_64="$x86_64_ceiling" -v arm64="$arm64_ceiling" '
    /^Native document executable of one line, / { arch = $7 }
    /^  beyond the text  / {
        ceiling = arch == "x86-64" ? x86_64 : arch == "arm64" ? arm64 : 0
        seen[arch] = 1
        if (ceiling == 0) { print "no ceiling for " arch; bad = 1 }
        else if ($4 + 0 > ceiling) { print arch ": " $4 " bytes beyond the text, more than the " ceiling " it may weigh"; bad = 1 }
        else print arch ": " $4 " bytes beyond the text, within " ceiling
    }
    END { if (!("x86-64" in seen)) { print "no x86-64 figure"; bad = 1 } exit bad }'

#!/bin/sh
# Holds a one-line native document, for each processor the builder carries, to at most the
# weight beyond its text that it has now, so that the viewer cannot grow unnoticed.
#
# The goal is 48 KB beyond the text (bench/native_size.sh prints whether it is met). Today's
# static viewer does not meet it: 53,089 bytes on x86-64 and 57,345 on arm64, with its own
# terminal description reader and built-in descriptions, its system layer, the code pages
# and the export written beside and renamed. The ceilings below are those figures rounded
# up to the next kilobyte; lower them as the viewer loses weight, never raise them.
#
#   viewer_weight.sh BENCH_SCRIPT BUILD_DIR
set -u
out=$("$1" "$2") || exit 1
echo "$out" >&2
echo "$out" | awk '
    /^Native document executable of one line, / { arch = $7 }
    /^  beyond the text  / {
        ceiling = arch == "x86-64" ? 54272 : arch == "arm64" ? 58368 : 0
        seen[arch] = 1
        if (ceiling == 0) { print "no ceiling for " arch; bad = 1 }
        else if ($4 + 0 > ceiling) { print arch ": " $4 " bytes beyond the text, more than the " ceiling " it may weigh"; bad = 1 }
        else print arch ": " $4 " bytes beyond the text, within " ceiling
    }
    END { if (!("x86-64" in seen)) { print "no x86-64 figure"; bad = 1 } exit bad }'

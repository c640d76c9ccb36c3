#!/bin/sh
# Turns g++ -m16 assembly's 32-bit calls and returns into 16-bit ones, once it is sure that
# no function of it reads an argument from the stack.
#
#   near_calls.sh INPUT.s EXPAND_DUMP OUTPUT.s
#
# Under .code16gcc every call pushes a 4-byte return address (66h E8h and a 32-bit
# displacement, six bytes) and every return pops one (66h C3h). The viewer never leaves its
# one segment, so a 16-bit CALL and RET (three bytes and one) do the same, and the stack
# offsets g++ computed stay right as long as no function reads its arguments from above its
# return address. With -mregparm=3 the first three argument words travel in EAX, EDX and
# ECX, but a function's name does not tell which of its arguments are left for the stack:
# a member function's `this` and the hidden pointer to a returned structure each take a
# register, and a return type is not part of a mangled name. So the compiler is asked:
# EXPAND_DUMP is the RTL dump of the same compilation (-fdump-rtl-expand=FILE), where every
# read of an argument that arrived on the stack goes through virtual-incoming-args. A
# function of the assembly that the dump does not list is refused too.
set -eu
input=$1
dump=$2
output=$3

refuse() {
    echo "$input: $*; cannot use 16-bit calls" >&2
    exit 1
}

# A return that pops arguments, or a call through a pointer, has no checked form here.
if grep -nE '^[[:space:]]+ret[lw]?[[:space:]]+\$' "$input" >&2; then refuse "a function pops its arguments"; fi
if grep -nE '^[[:space:]]+call[lw]?[[:space:]]+\*' "$input" >&2; then refuse "an indirect call, whose target is not known here"; fi

# g++ writes no dump when it expands no function; then the assembly must have none either.
[ -f "$dump" ] || dump=/dev/null
problems=$(awk -v dump="$dump" '
    FILENAME == dump {
        if (index($0, ";; Function ") == 1) {
            # ";; Function Counter::add (_ZN7Counter3addEjjj, funcdef_no=0, ...)"
            current = ""
            if (match($0, /\([^ ,()]+, funcdef_no=/)) {
                current = substr($0, RSTART + 1, RLENGTH - length(", funcdef_no=") - 1)
                listed[current] = 1
            }
        } else if (current != "" && index($0, "virtual-incoming-args")) {
            onStack[current] = 1
        }
        next
    }
    $1 == ".type" && $3 == "@function" {
        name = $2
        sub(/,$/, "", name)
        if (!(name in listed)) print name " is not in the compiler dump " dump
        else if (name in onStack) print name " reads an argument from the stack"
    }' "$dump" "$input" | c++filt)
[ -z "$problems" ] || refuse "$(echo "$problems" | sed ':a;N;$!ba;s/\n/; /g')"

sed -E 's/^([[:space:]]+)call([[:space:]])/\1callw\2/; s/^([[:space:]]+)ret$/\1retw/' "$input" > "$output"

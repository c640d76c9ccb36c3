#!/bin/sh
# Turns g++ -m16 assembly's 32-bit calls and returns into 16-bit ones, once it is sure that
# no function of it takes an argument on the stack.
#
#   near_calls.sh INPUT.s OUTPUT.s
#
# Under .code16gcc every call pushes a 4-byte return address (66h E8h and a 32-bit
# displacement, six bytes) and every return pops one (66h C3h). The viewer never leaves its
# one segment, so a 16-bit CALL and RET (three bytes and one) do the same, and the stack
# offsets g++ computed stay right as long as no function reads its arguments from above its
# return address: with -mregparm=3 that holds for every function with at most three
# parameters, each an integer, a pointer or a reference. This checks exactly that, from
# the functions' mangled names, and refuses the file otherwise.
set -eu
input=$1
output=$2

refuse() {
    echo "$input: $*; cannot use 16-bit calls" >&2
    exit 1
}

# A return that pops arguments, or a call through a pointer, has no checked form here.
if grep -nE '^[[:space:]]+ret[lw]?[[:space:]]+\$' "$input" >&2; then refuse "a function pops its arguments"; fi
if grep -nE '^[[:space:]]+call[lw]?[[:space:]]+\*' "$input" >&2; then refuse "an indirect call"; fi

for name in $(awk '$1 == ".type" && $3 == "@function" { sub(/,$/, "", $2); print $2 }' "$input"); do
    case "$name" in
    *.*) refuse "$name is a clone whose parameters g++ may have changed" ;;
    _Z*) ;;
    # The C entry points: the viewer's main function, and the library routines g++ calls,
    # whose three parameters -mregparm=3 passes in registers (the build insists on it).
    dosViewerMain | memset | memcpy | memmove | memcmp) continue ;;
    *) refuse "$name has no C++ name that would tell its parameters" ;;
    esac
    signature=$(echo "$name" | c++filt)
    parameters=${signature##*(}
    parameters=${parameters%)*}
    [ -z "$parameters" ] && continue
    count=0
    old_ifs=$IFS
    IFS=,
    for parameter in $parameters; do
        count=$((count + 1))
        parameter=$(echo "$parameter" | sed 's/^ *//; s/ *$//')
        case "$parameter" in
        *\* | *\& | *\*\ const | bool | char | "signed char" | "unsigned char" | short | "unsigned short" | int | \
            "unsigned int" | long | "unsigned long") ;;
        *) refuse "$signature takes a $parameter, which is not passed in a register" ;;
        esac
    done
    IFS=$old_ifs
    [ "$count" -le 3 ] || refuse "$signature has more than three parameters"
done

sed -E 's/^([[:space:]]+)call([[:space:]])/\1callw\2/; s/^([[:space:]]+)ret$/\1retw/' "$input" > "$output"

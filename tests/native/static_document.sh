#!/bin/sh
# A native document for each processor named is one static executable: no program
# interpreter (readelf -l shows no INTERP), no dynamic section and so no shared library
# (readelf -d shows no NEEDED), and of the processor asked for. Prints what it found.
#   static_document.sh PAGEPAK ARCH...
set -eu
builder=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'One line of text.\n' > "$work/one.txt"
failed=0
for arch in "$@"; do
    "$builder" --arch "$arch" -o "$work/$arch" "$work/one.txt" 2> /dev/null
    machine=$(readelf -hW "$work/$arch" | sed -n 's/^ *Machine: *//p')
    interpreter=$(readelf -lW "$work/$arch" | grep -c 'INTERP' || true)
    needed=$(readelf -dW "$work/$arch" | grep 'NEEDED' || true)
    echo "$arch: machine $machine; INTERP headers: $interpreter; NEEDED: ${needed:-none}"
    case $arch in
    x86-64) want='Advanced Micro Devices X86-64' ;;
    arm64) want='AArch64' ;;
    esac
    [ "$machine" = "$want" ] || { echo "  not an $arch executable"; failed=1; }
    [ "$interpreter" -eq 0 ] || { echo "  it has a program interpreter"; failed=1; }
    [ -z "$needed" ] || { echo "  it needs shared libraries"; failed=1; }
    "$builder" --info "$work/$arch" | grep -qx "arch: *$arch" || { echo "  --info names another processor"; failed=1; }
done
exit $failed

#!/bin/sh
# The native viewer at run time needs the C library and nothing else: no terminfo library
# (it reads descriptions itself), no C++ library, no unwinder. Prints what it needs, and what is too much.
#   viewer_libraries.sh VIEWER
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "needed: $(echo $needed)"
[ -n "$needed" ] || { echo "needs no shared library: not linked dynamically"; exit 1; }
extra=$(echo "$needed" | grep -v -E '^(libc\.so\.[0-9]+|ld-linux.*)$' || true)
[ -z "$extra" ] || { echo "needs more than libc: $(echo $extra)"; exit 1; }

#!/bin/sh
# Prepares the Wine prefix the Windows tests run in, once: wineboot -i, then waits for the
# server to finish writing the registry.  usage: wine_prefix.sh PREFIX WINE
set -eu
prefix=$1 wine=$2
[ -f "$prefix/system.reg" ] && exit 0
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
"$wine" wineboot -i
server=$(dirname "$wine")/wineserver
[ -x "$server" ] && "$server" -w
test -f "$prefix/system.reg"

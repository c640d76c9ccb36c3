#!/bin/sh
# Prepares the Wine prefixes the Windows tests run in, once: PREFIX by wineboot -i, and
# PREFIX-printer, a copy of it with a default printer whose port Wine's spooler writes to
# the file PRINTED.  usage: wine_prefix.sh PREFIX WINE PRINTED
set -eu
prefix=$1 wine=$2 printed=$3
server=$(dirname "$wine")/wineserver
export WINEDEBUG=-all

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" "$wine" wineboot -i
  [ -x "$server" ] && WINEPREFIX="$prefix" "$server" -w
  test -f "$prefix/system.reg"
fi

if [ ! -f "$prefix-printer/.printer" ]; then
  rm -rf "$prefix-printer"
  # Hard links for Wine's system files, which it only reads (they take most of the 700 MB);
  # copies of the registry, which changes.
  cp -al "$prefix" "$prefix-printer"
  for hive in "$prefix-printer"/*.reg; do cp --remove-destination "$prefix/${hive##*/}" "$hive"; done
  export WINEPREFIX="$prefix-printer"
  printer='HKLM\System\CurrentControlSet\Control\Print\Printers\pagepak test printer'
  "$wine" reg add "$printer" /v Name /d 'pagepak test printer' /f
  "$wine" reg add "$printer" /v Port /d 'LPT1:' /f
  "$wine" reg add "$printer" /v 'Printer Driver' /d 'Generic / Text Only' /f
  "$wine" reg add "$printer" /v 'Print Processor' /d winprint /f
  "$wine" reg add "$printer" /v Datatype /d RAW /f
  "$wine" reg add 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows' /v Device \
    /d 'pagepak test printer,winspool,LPT1:' /f
  # Wine's spooler sends what a port receives to the file named here.
  "$wine" reg add 'HKCU\Software\Wine\Printing\Spooler' /v 'LPT1:' /d "$printed" /f
  [ -x "$server" ] && "$server" -w
  touch "$prefix-printer/.printer"
fi

#!/usr/bin/env bash
# The zip for Windows users as they meet it: pagepak.exe and pagepak.html as the build made
# them, a manual for Windows (every option of --help, Windows paths, none of the Linux man
# page's), pagepak's licence and the other projects' licences, each text with CR LF line ends.
#
#   windows_zip_test.sh BUILD_DIR CMAKE PAGEPAK PAGEPAK_EXE PAGEPAK_HTML ZIP   (PAGEPAK_HTML may be "")
set -euo pipefail
build=$1
cmake=$2
pagepak=$3
windows_builder=$4
maker_page=$5
zip=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cmake" --build "$build" --target windows-zip > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
(cd "$work" && unzip -q "$zip") || { echo "FAIL: $zip does not unpack"; exit 1; }
folder=$(echo "$work"/pagepak-*-windows-x64)
[ -d "$folder" ] || { echo "FAIL: the zip holds no pagepak-VERSION-windows-x64 folder"; ls "$work"; exit 1; }
expected=$'LICENSE.txt\nTHIRD-PARTY.txt\npagepak.exe\npagepak.txt'
[ -n "$maker_page" ] && expected=$'LICENSE.txt\nTHIRD-PARTY.txt\npagepak.exe\npagepak.html\npagepak.txt'
[ "$(ls "$folder" | LC_ALL=C sort)" = "$expected" ] || fail "the zip holds"$'\n'"$(ls "$folder")"
cmp -s "$folder/pagepak.exe" "$windows_builder" || fail "the zip's pagepak.exe is not the one the build made"
if [ -n "$maker_page" ]; then
  cmp -s "$folder/pagepak.html" "$maker_page" || fail "the zip's pagepak.html is not the one the build made"
fi

for text in pagepak.txt LICENSE.txt THIRD-PARTY.txt; do
  [ -s "$folder/$text" ] || { fail "$text is empty"; continue; }
  bare=$(tr -d '\r' < "$folder/$text" | wc -l)
  crlf=$(grep -c $'\r$' "$folder/$text" || true)
  [ "$bare" = "$crlf" ] || fail "$text has $((bare - crlf)) of its $bare lines without CR LF"
done

# The manual is Windows': its examples run pagepak.exe on Windows paths, it names every
# option that --help lists and /?, and nothing of Linux's manual.
manual=$(tr -d '\r' < "$folder/pagepak.txt")
for option in $("$pagepak" --help | grep -o -- '--[a-z][a-z-]*' | sort -u) /?; do
  grep -qF -- "$option" <<<"$manual" || fail "the Windows manual does not name $option"
done
grep -q 'pagepak.exe notes.txt' <<<"$manual" || fail "the Windows manual has no example of pagepak.exe notes.txt"
grep -q 'notes.win.exe' <<<"$manual" || fail "the Windows manual does not name the default output, notes.win.exe"
grep -q 'C:\\' <<<"$manual" || fail "the Windows manual gives no Windows path"
for linux in 'lp(1)' '/usr/share' 'LC_ALL' './manual' 'man page'; do
  grep -qF -- "$linux" <<<"$manual" && fail "the Windows manual speaks of Linux's $linux"
done

# THIRD-PARTY.txt carries whole the Debian copyright file of each part it names.
notices=$(tr -d '\r' < "$folder/THIRD-PARTY.txt")
parts=$(grep -o '^from /usr/share/doc/[^ ]*/copyright$' <<<"$notices" | sed 's/^from //')
for wanted in mingw-w64 g++-mingw-w64 ${maker_page:+wasi-libc libc++}; do
  grep -q "/usr/share/doc/$wanted[^/]*/copyright" <<<"$parts" || fail "THIRD-PARTY.txt carries no licence of $wanted"
done
for source in $parts; do
  content=$(tr -d '\r' < "$source")  # its trailing line ends dropped, as the notices drop them
  [[ $notices == *"$content"* ]] || fail "THIRD-PARTY.txt does not carry $source whole"
done

[ $failed -eq 0 ] && echo "$(basename "$zip") holds pagepak.exe${maker_page:+, pagepak.html}, the Windows manual and the licences"
exit $failed

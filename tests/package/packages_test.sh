#!/usr/bin/env bash
# The packages as a user gets them: CPack makes the Debian package and the tarball from
# this build; the package holds pagepak, its man page, the licence as a machine-readable
# copyright file and a Debian changelog, depends on the libraries pagepak links, and
# unpacked into a throwaway root it makes and runs a document. A build with the Windows
# target adds pagepak.exe, the builder for Windows, in share/pagepak, and one with the maker
# page pagepak.html there.
#
#   packages_test.sh BUILD_DIR SOURCE_DIR CPACK [PAGEPAK_EXE [PAGEPAK_HTML]]   (either may be "")
set -euo pipefail
build=$1
source_dir=$2
cpack=$3
windows_builder=${4:-}
maker_page=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/pagepak_*.deb)
tarball=$(echo "$work"/out/pagepak-*.tar.gz)
[ -f "$deb" ] || { echo "FAIL: no .deb made"; ls "$work/out"; exit 1; }
[ -f "$tarball" ] || { echo "FAIL: no tarball made"; ls "$work/out"; exit 1; }

# Packages of a build with the placeholder maintainer or bug address say so, naming the
# options that give the real ones; CPack reads its configuration without a complaint.
if grep -q '^PAGEPAK_BUG_REPORT_URL:STRING=https://example.invalid/' "$build/CMakeCache.txt"; then
  grep -q 'These packages carry placeholders' "$work/cpack.log" && grep -q 'PAGEPAK_BUG_REPORT_URL=' "$work/cpack.log" ||
    fail "CPack made packages with the placeholder bug address without a word"
fi
grep -q 'Syntax Warning' "$work/cpack.log" && fail "CPack's configuration has a syntax warning: $(cat "$work/cpack.log")"

[ "$(dpkg-deb -f "$deb" Package)" = pagepak ] || fail "the package is not named pagepak"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "the package has no version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package does not depend on libc6: $(dpkg-deb -f "$deb" Depends)"
# The documents it writes need nothing installed: no terminfo library comes with the package.
! dpkg-deb -f "$deb" Depends | grep -q -E 'libtinfo|libncurses' ||
  fail "the package depends on a terminfo library: $(dpkg-deb -f "$deb" Depends)"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$'./usr/bin/pagepak\n./usr/share/doc/pagepak/changelog.gz\n./usr/share/doc/pagepak/copyright\n./usr/share/man/man1/pagepak.1.gz'
[ -n "$windows_builder" ] && expected+=$'\n./usr/share/pagepak/pagepak.exe'
[ -n "$maker_page" ] && expected+=$'\n./usr/share/pagepak/pagepak.html'
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"$'\n'"rather than"$'\n'"$expected"
in_tarball=$(tar -tzf "$tarball" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
[ "$in_tarball" = "$(sed 's|^\./usr/||' <<<"$expected")" ] || fail "the tarball holds"$'\n'"$in_tarball"

# Unpacked into a throwaway root: the builder runs, makes a document, and the document runs.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/pagepak" --version | grep -q '^Copyright' || fail "the packaged pagepak gives no copyright line"
"$work/root/usr/bin/pagepak" -o "$work/manual" "$source_dir/tests/fixtures/manual203.txt" ||
    fail "the packaged pagepak cannot make a document"
(cd "$work" && ./manual /f) || fail "the packaged pagepak's document does not run"
if [ -n "$windows_builder" ]; then
    cmp -s "$work/root/usr/share/pagepak/pagepak.exe" "$windows_builder" ||
        fail "the packaged pagepak.exe is not the one the build made"
fi
if [ -n "$maker_page" ]; then
    cmp -s "$work/root/usr/share/pagepak/pagepak.html" "$maker_page" ||
        fail "the packaged pagepak.html is not the one the build made"
fi
cmp -s <(tr -d '\r' < "$work/MANUAL20.TXT") <(tr -d '\r' < "$source_dir/tests/fixtures/manual203.txt" | sed 's/^$/ /') ||
    fail "the document's export differs from its text"
page=$(LC_ALL=C MANWIDTH=80 man -l "$work/root/usr/share/man/man1/pagepak.1.gz" 2>&1 | col -bx)
grep -q '^NAME$' <<<"$page" || fail "the packaged man page does not read"

# --help ends with where to report bugs, and the packaged man page names the same place.
bugs=$("$work/root/usr/bin/pagepak" --help | tail -n 1 | sed 's/^ *//')
[[ $bugs == http*://* ]] || fail "pagepak --help does not end with a bug-report address: $bugs"
sed -n '/^REPORTING BUGS$/,/^[A-Z]/p' <<<"$page" | grep -qF "<$bugs>" ||
    fail "the packaged man page's REPORTING BUGS does not give $bugs"

# The changelog is a Debian changelog whose latest entry is this version, by the maintainer.
doc=$work/root/usr/share/doc/pagepak
zcat "$doc/changelog.gz" > "$work/changelog" || fail "the package has no changelog.gz to read"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's latest entry is not the package's version: $(head -n 1 "$work/changelog")"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$(dpkg-deb -f "$deb" Maintainer)" ] ||
    fail "the changelog's latest entry is not by the package's maintainer"

# The copyright file in Debian's machine-readable form: the format's URI, one paragraph for
# every file with the copyright line of LICENSE, and LICENSE's text as the Expat licence.
copyright=$doc/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
files=$(awk -v RS= '/^Files: \*\n/' "$copyright")
holder=$(grep -m 1 '^Copyright (c) ' "$source_dir/LICENSE" | sed 's/^Copyright (c) //')
grep -qxF "Copyright: $holder" <<<"$files" || fail "the copyright file's Files: * paragraph lacks 'Copyright: $holder'"
licence_text=$(sed -n '/^License: Expat$/,$p' <<<"$files" | tail -n +2 | sed 's/^ //; s/^\.$//')
[ -n "$licence_text" ] && [ "$licence_text" = "$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")" ] ||
    fail "the copyright file's Expat licence text is not LICENSE's"

# The other projects' code in pagepak (GCC's C++ library, unless it loads it as a shared
# library), pagepak.exe and pagepak.html: one paragraph for each file, and each licence's
# text the copyright file of the Debian package it names, whole.
carriers=()
readelf -d "$work/root/usr/bin/pagepak" | grep -q 'NEEDED.*libstdc++' || carriers+=(bin/pagepak)
carriers+=(${windows_builder:+share/pagepak/pagepak.exe} ${maker_page:+share/pagepak/pagepak.html})
for carried in "${carriers[@]}"; do
  paragraph=$(awk -v RS= -v file="Files: usr/$carried" 'index($0, file "\n") == 1' "$copyright")
  [ -n "$paragraph" ] || { fail "the copyright file has no paragraph for $carried"; continue; }
  sources=$(grep -o '/usr/share/doc/[^ ]*/copyright' <<<"$paragraph" || true)
  [ -n "$sources" ] || fail "the copyright file's paragraph for $carried names no licence texts"
  for name in $(sed -n 's/^License: Expat and //p' <<<"$paragraph" | sed 's/ and / /g'); do
    text=$(awk -v RS= -v licence="License: $name" 'index($0, licence "\n") == 1' "$copyright" | tail -n +2 |
           sed 's/^ //; s/^\.$//')
    source=$(grep -o "licence $name: /usr/share/doc/[^ )]*" <<<"$paragraph" | sed 's/^[^:]*: //')
    [ -n "$text" ] && [ -f "$source" ] && [ "$text" = "$(sed 's/^[ \t]*$//' "$source")" ] ||
      fail "the copyright file's licence $name for $carried is not the text of ${source:-a named copyright file}"
  done
done
case $(awk -v RS= '{ print $1, $2 }' "$copyright" | grep -c '^Files: usr/share/pagepak/pagepak.exe$') in
  0|1) ;; *) fail "more than one paragraph names pagepak.exe: only the last would count" ;;
esac

# The README's removal line for the tarball, run on the tarball unpacked where it says,
# leaves no file behind.
remove=$(grep -F '| `pagepak-' "$source_dir/README.md" | grep -o '`rm [^`]*`' | tr -d '`')
[ -n "$remove" ] || fail "the README gives no removal line for the tarball"
mkdir -p "$work/home/.local"
tar -xzf "$tarball" --strip-components=1 -C "$work/home/.local"
(cd "$work/home" && HOME="$work/home" eval "${remove//\~/\$HOME}") || fail "the README's removal line fails: $remove"
left=$(find "$work/home" -type f)
[ -z "$left" ] || fail "the README's removal line leaves"$'\n'"$left"

[ $failed -eq 0 ] && echo "$(basename "$deb") and $(basename "$tarball") hold pagepak, its man page, its licence and its changelog"
exit $failed

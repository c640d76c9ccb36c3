#!/usr/bin/env bash
# The packages as a user gets them: CPack makes the Debian package and the tarball from
# this build; the package holds pagepak, its man page and the licence, depends on the
# libraries pagepak links, and unpacked into a throwaway root it makes and runs a document.
#
#   packages_test.sh BUILD_DIR SOURCE_DIR CPACK
set -euo pipefail
build=$1
source_dir=$2
cpack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/pagepak_*.deb)
tarball=$(echo "$work"/out/pagepak-*.tar.gz)
[ -f "$deb" ] || { echo "FAIL: no .deb made"; ls "$work/out"; exit 1; }
[ -f "$tarball" ] || { echo "FAIL: no tarball made"; ls "$work/out"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = pagepak ] || fail "the package is not named pagepak"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "the package has no version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package does not depend on libc6: $(dpkg-deb -f "$deb" Depends)"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$'./usr/bin/pagepak\n./usr/share/doc/pagepak/copyright\n./usr/share/man/man1/pagepak.1.gz'
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"$'\n'"rather than"$'\n'"$expected"
in_tarball=$(tar -tzf "$tarball" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
[ "$in_tarball" = $'bin/pagepak\nshare/doc/pagepak/copyright\nshare/man/man1/pagepak.1.gz' ] ||
    fail "the tarball holds"$'\n'"$in_tarball"

# Unpacked into a throwaway root: the builder runs, makes a document, and the document runs.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/pagepak" --version | grep -q '^Copyright' || fail "the packaged pagepak gives no copyright line"
"$work/root/usr/bin/pagepak" -o "$work/manual" "$source_dir/tests/fixtures/manual203.txt" ||
    fail "the packaged pagepak cannot make a document"
(cd "$work" && ./manual /f) || fail "the packaged pagepak's document does not run"
cmp -s <(tr -d '\r' < "$work/MANUAL20.TXT") <(tr -d '\r' < "$source_dir/tests/fixtures/manual203.txt" | sed 's/^$/ /') ||
    fail "the document's export differs from its text"
page=$(LC_ALL=C MANWIDTH=80 man -l "$work/root/usr/share/man/man1/pagepak.1.gz" 2>&1 | col -bx)
grep -q '^NAME$' <<<"$page" || fail "the packaged man page does not read"

[ $failed -eq 0 ] && echo "$(basename "$deb") and $(basename "$tarball") hold pagepak, its man page and its licence"
exit $failed

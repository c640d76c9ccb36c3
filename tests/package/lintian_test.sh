#!/usr/bin/env bash
# The Debian package as Debian's own checker sees it: lintian finds no error and no
# warning, and none of the tags that say the builder was built without hardening
# (fortify, bindnow, relro, PIE) or shipped with sections dh_strip removes.
#
#   lintian_test.sh BUILD_DIR CPACK
# Exits 77 (skipped) where lintian is not installed; scripts/setup installs it.
set -euo pipefail
build=$1
cpack=$2
command -v lintian > /dev/null || { echo "SKIP: lintian is not installed (scripts/setup installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/pagepak_*.deb)
[ -f "$deb" ] || { echo "FAIL: no .deb made"; ls "$work/out"; exit 1; }

# Status 2 says only that errors were found, so the tags are read instead; as root lintian
# also says on standard error that it runs as root, which is no tag.
status=0
lintian --display-info --tag-display-limit 0 "$deb" > "$work/tags" 2> "$work/lintian.err" || status=$?
if [ $status -eq 1 ] || [ $status -gt 2 ] || grep -v 'running with root privileges' "$work/lintian.err" | grep -q .; then
    echo "FAIL: lintian did not run (status $status):"; cat "$work/lintian.err"; exit 1
fi
faults=$(grep -E '^[EW]: |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$work/tags" || true)
if [ -n "$faults" ]; then
    echo "FAIL: lintian on $(basename "$deb"):"
    echo "$faults"
    exit 1
fi
echo "lintian finds no error, no warning and no hardening or strip tag in $(basename "$deb")"
sed 's/^/  (left: /; s/$/)/' "$work/tags"

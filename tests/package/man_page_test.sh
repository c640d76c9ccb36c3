#!/usr/bin/env bash
# The man page as a user reads it: clean under LANG=C (no warning from groff, nothing
# but ASCII on the page), dated to the day, with an ENVIRONMENT section, and the copyright
# line that pagepak --version and LICENSE give.
#
#   man_page_test.sh SOURCE_DIR PAGEPAK
set -euo pipefail
source_dir=$1
pagepak=$2
page=$source_dir/docs/pagepak.1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

warnings=$(LC_ALL=C groff -man -Tascii -ww -z "$page" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warns under LC_ALL=C: $warnings"

shown=$(LC_ALL=C LANG=C MANWIDTH=80 man --warnings=all -l "$page" 2> "${TMPDIR:-/tmp}/man_page_test.$$" | col -bx)
man_warnings=$(cat "${TMPDIR:-/tmp}/man_page_test.$$"); rm -f "${TMPDIR:-/tmp}/man_page_test.$$"
[ -z "$man_warnings" ] || fail "man warns under LC_ALL=C: $man_warnings"
if LC_ALL=C grep -n '[^ -~]' <<<"$shown"; then fail "the page shows characters other than ASCII under LC_ALL=C"; fi
grep -qE '^\.TH PAGEPAK 1 "?[0-9]{4}-[0-9]{2}-[0-9]{2}"? ' "$page" || fail "the page's date is not a full date: $(grep '^\.TH' "$page")"
grep -q '^ENVIRONMENT$' <<<"$shown" || fail "no ENVIRONMENT section"
environment=$(sed -n '/^ENVIRONMENT$/,/^[A-Z][A-Z ]*$/p' <<<"$shown")
for variable in TERM LANG LC_ALL ESCDELAY PATH; do
    grep -qw "$variable" <<<"$environment" || fail "ENVIRONMENT does not name $variable"
done

copyright=$("$pagepak" --version | sed -n 2p)
[[ $copyright == Copyright* ]] || fail "pagepak --version gives no copyright line: $copyright"
grep -qF "$copyright" <<<"$shown" || fail "the man page lacks '$copyright'"
grep -qxF "$copyright" "$source_dir/LICENSE" || fail "LICENSE lacks '$copyright'"
grep -qx 'MIT License' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"

[ $failed -eq 0 ] && echo "the man page reads cleanly under LC_ALL=C"
exit $failed

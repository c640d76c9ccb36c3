#!/usr/bin/env bash
# The layers as the includes draw them: the core includes only itself, the format's layout
# and freestanding C headers; the format only itself; the PC model the core, the format and
# itself; the viewers' lean run time only itself; each target those and itself, never another
# target; the builder the format and itself. A line that breaks a rule is printed with the rule.
#
#   include_rules_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
failed=0

# check FOLDER ALLOWED_REGEX WHAT: every quoted include under FOLDER must match ALLOWED_REGEX.
check() {
  local folder=$1 allowed=$2 what=$3 hits
  hits=$(grep -rnE '^#include "' "$folder" --include='*.h' --include='*.cpp' --include='*.S' |
         grep -vE "#include \"($allowed)\"")
  if [ -n "$hits" ]; then
    echo "FAIL: $folder includes $what only:"
    echo "$hits"
    failed=1
  fi
}

check src/core 'core/[a-z_/]+\.h|format/layout\.h' "the core and format/layout.h"
angle=$(grep -rnE '^#include <' src/core | grep -vE '#include <(stdint|stddef)\.h>')
[ -z "$angle" ] || { echo "FAIL: src/core includes more than <stdint.h> and <stddef.h>:"; echo "$angle"; failed=1; }
check src/format 'format/[a-z_0-9]+\.h' "the format"
check src/platform/pc 'core/[a-z_/]+\.h|format/[a-z_0-9]+\.h|platform/pc/[a-z_/]+\.h' "the core, the format and the PC model"
check src/platform/runtime 'platform/runtime/[a-z_]+\.h' "itself"
for target in dos native web windows; do
  check "src/platform/$target" "core/[a-z_/]+\\.h|format/[a-z_0-9]+\\.h|platform/pc/[a-z_/]+\\.h|platform/runtime/[a-z_]+\\.h|platform/$target/[a-z_/0-9]+\\.h|[a-z_0-9]+\\.h" \
    "the core, the format, the PC model, the lean run time and its own folder"
done
check tools/pagepak 'format/[a-z_0-9]+\.h|[a-z_0-9]+\.h' "the format and its own files"
exit $failed

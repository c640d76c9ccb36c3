#!/usr/bin/env bash
# The layers as the includes draw them: the core includes only itself, the format's layout
# and freestanding C headers; the format only itself; the PC (platform/pc) the core's face
# (services.h and frame/frame.h, nothing inside it), the format and itself; the viewers'
# lean run time only itself; each target those and itself, never another target; the
# builder the format and itself, its rooms one way. A line that breaks a rule is printed
# with the rule.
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
check src/platform/pc 'core/services\.h|core/frame/frame\.h|format/[a-z_0-9]+\.h|platform/pc/[a-z_/]+\.h' \
  "the core's face (services.h, frame/frame.h), the format and the PC"
check src/platform/runtime 'platform/runtime/[a-z_]+\.h' "itself"
for target in dos native web windows; do
  check "src/platform/$target" "core/services\\.h|core/frame/frame\\.h|format/[a-z_0-9]+\\.h|platform/pc/[a-z_/]+\\.h|platform/runtime/[a-z_]+\\.h|platform/$target/[a-z_/]+\\.h|[a-z_0-9]+\\.h" \
    "the core's face (services.h, frame/frame.h), the format, the PC, the lean run time and its own folder"
done

# The builder's rooms import one way: the front ends the face (make_document.h, options.h),
# the face the writers (targets/) and the text rules (text/), the writers the carried
# viewers (carried/); paths.h, which includes nothing of the builder, is everyone's. A bare
# name is a file of the including file's own folder, paths.h or one the room may name; a
# room's private/ headers are its own.
room() {
  local folder=$1 depth=$2 allowed=$3 what=$4 file name bad=""
  while IFS=: read -r file _ name; do
    name=${name#\#include \"}; name=${name%%\"*}
    if [[ $name == */* ]]; then
      [[ $name =~ ^($allowed)$ || ( $name == private/* && -e $(dirname "$file")/$name ) ]] && continue
    else
      [[ -e $(dirname "$file")/$name || $name == paths.h || $name =~ ^($allowed)$ ]] && continue
    fi
    bad+="$file: #include \"$name\""$'\n'
  done < <(find "$folder" -maxdepth "$depth" \( -name '*.h' -o -name '*.cpp' \) -print0 |
           xargs -0 grep -nE '^#include "' /dev/null)
  if [ -n "$bad" ]; then
    echo "FAIL: $folder includes $what only:"
    printf '%s' "$bad"
    failed=1
  fi
}
builder=tools/pagepak
room $builder 1 'format/[a-z_0-9]+\.h|targets/[a-z_]+\.h|text/[a-z_]+\.h' "the format, the writers, the text rules and itself"
room $builder/text 9 'format/[a-z_0-9]+\.h' "the format and itself"
room $builder/carried 9 'x^' "itself"
room $builder/targets 9 'format/[a-z_0-9]+\.h|carried/[a-z_]+\.h' "the format, the carried viewers, paths.h and itself"
room $builder/front_ends 9 'format/[a-z_0-9]+\.h|front_ends/[a-z_]+\.h|targets/[a-z_]+\.h|text/[a-z_]+\.h|make_document\.h|options\.h|colour_contrast\.h' \
  "the format, the face, the writers, the text rules and the front ends"
room $builder/fuzz 9 'format/[a-z_0-9]+\.h|text/[a-z_]+\.h' "the format, the text rules and itself"
private=$(grep -rnE '^#include ".*/private/' src tests tools --include='*.h' --include='*.cpp')
[ -z "$private" ] || { echo "FAIL: a room's private header included from outside it:"; echo "$private"; failed=1; }
exit $failed

#!/usr/bin/env bash
# What the web page would weigh if its PC were pc::Machine compiled into the module, with
# the JavaScript left to draw text memory and queue keys: the module as the page carries it
# (deflated, then base64) now and so, beside the page template's size, its 24 KB and the
# minified machine.js that the JavaScript PC is.
#
#   bench/web_pc_in_module.sh [BUILD_DIR]   (a configured and built tree with the web target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web=$build/src/platform/web
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$web/web_viewer.cpp" ] || { echo "no web target in $build" >&2; exit 1; }

# The core's sources as the web viewer's translation unit lists them, then the PC and the host.
{
  grep '^#include' "$web/web_viewer.cpp" | grep -v '/platform/web/'
  echo "#include \"$root/src/platform/pc/machine.cpp\""
  echo "#include \"$root/src/platform/pc/services.cpp\""
  echo "#include \"$root/bench/web_pc_in_module/host.cpp\""
} > "$work/unity.cpp"
clang++ --target=wasm32 -std=c++20 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib \
  -isystem "$root/bench/web_pc_in_module/shim" -I"$root/src" -c "$work/unity.cpp" -o "$work/unity.o"
wasm-ld --no-entry --gc-sections -z stack-size=8192 --export=__heap_base "$work/unity.o" -o "$work/linked.wasm"
wasm-opt -Os --strip-producers --asyncify --pass-arg=asyncify-imports@host.nextKey -Os \
  "$work/linked.wasm" -o "$work/viewer.wasm"
zopfli --deflate -c "$work/viewer.wasm" > "$work/viewer.wasm.deflate"

size() { stat -c %s "$1"; }
base64_size() { echo $(( ($1 + 2) / 3 * 4 )); }
now=$(size "$web/viewer.wasm.deflate")
with=$(size "$work/viewer.wasm.deflate")
template=$(size "$web/page_template.html")
machine_js=$(esbuild "$root/src/platform/web/machine.js" --minify --format=esm --log-level=error | wc -c)
printf '%-44s %6s %6s\n' "" now "with pc::Machine"
printf '%-44s %6d %6d\n' "module, bytes" "$(size "$web/viewer.wasm")" "$(size "$work/viewer.wasm")"
printf '%-44s %6d %6d\n' "module deflated, bytes" "$now" "$with"
printf '%-44s %6d %6d\n' "module in the page (base64), bytes" "$(base64_size "$now")" "$(base64_size "$with")"
printf 'page template: %d bytes of %d (room left: %d)\n' "$template" $((24 * 1024)) $((24 * 1024 - template))
printf 'the page grows by %d bytes for the module; machine.js minified is %d bytes\n' \
  $(( $(base64_size "$with") - $(base64_size "$now") )) "$machine_js"

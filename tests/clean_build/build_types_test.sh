#!/usr/bin/env bash
# A document's bytes do not depend on how pagepak was built: the same text made into a
# document of every target (the native one for each processor) by pagepak built as Debug,
# Release, RelWithDebInfo and MinSizeRel (one Ninja Multi-Config tree, configured with
# CXXFLAGS of a packager's kind as well) gives the same bytes.
#
#   build_types_test.sh SOURCE_DIR CMAKE
set -euo pipefail
source_dir=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'A line to show.\n\nAnother, with a tab:\there.\n' > "$work/notes.txt"
build="$work/build"
configs="Debug Release RelWithDebInfo MinSizeRel"
if ! CXXFLAGS="-O1 -fstack-protector-strong -D_FORTIFY_SOURCE=2" \
     "$cmake" -S "$source_dir" -B "$build" -G "Ninja Multi-Config" -DBUILD_TESTING=OFF \
              "-DCMAKE_CONFIGURATION_TYPES=${configs// /;}" > "$work/log" 2>&1; then
  echo "FAIL: cmake stopped:"; tail -n 30 "$work/log"; exit 1
fi
failed=0
for config in $configs; do
  if ! "$cmake" --build "$build" --config "$config" --target pagepak --parallel "$(nproc)" >> "$work/log" 2>&1; then
    echo "FAIL: the $config build stopped:"; tail -n 30 "$work/log"; exit 1
  fi
  for target in native native-arm64 dos web windows; do
    output="$work/$config.$target"
    arguments=(--target "$target")
    [ "$target" != native-arm64 ] || arguments=(--target native --arch arm64)
    if ! message=$("$build/tools/pagepak/$config/pagepak" "${arguments[@]}" -o "$output" "$work/notes.txt" 2>&1); then
      case $message in *"built without"*) continue ;; esac  # a viewer this machine cannot build
      echo "FAIL: $config: pagepak --target $target: $message"; failed=1; continue
    fi
    if [ "$config" != Debug ] && ! cmp -s "$work/Debug.$target" "$output"; then
      echo "FAIL: the $target document of the $config build differs from the Debug build's" \
           "($(stat -c %s "$work/Debug.$target") and $(stat -c %s "$output") bytes)"
      failed=1
    fi
  done
done
exit $failed

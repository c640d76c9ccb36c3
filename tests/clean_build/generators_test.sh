#!/usr/bin/env bash
# The tree builds from clean with each generator a developer may pick: Ninja, and CMake's
# default, Unix Makefiles, whose custom commands do not make the folders they write into,
# the latter as a Release build, the type people and distributions build to run, with the
# placeholder maintainer and bug address (said once). A second Ninja build runs nothing.
# Each build's pagepak then makes a document for every target it carries. A release
# pipeline's PAGEPAK_PUBLISH refuses the placeholders.
#
#   generators_test.sh SOURCE_DIR CMAKE
set -euo pipefail
source_dir=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'A line to show.\n' > "$work/notes.txt"
jobs=$(nproc)
failed=0

for generator in Ninja "Unix Makefiles"; do
  build="$work/build-${generator// /-}"
  type=RelWithDebInfo
  [ "$generator" = Ninja ] || type=Release
  if ! "$cmake" -S "$source_dir" -B "$build" -G "$generator" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=$type \
         > "$work/log" 2>&1 ||
     ! "$cmake" --build "$build" --parallel "$jobs" >> "$work/log" 2>&1; then
    echo "FAIL: the $type build with $generator stopped:"
    tail -n 30 "$work/log"
    failed=1
    continue
  fi
  said=$(grep -c 'Placeholders for the package maintainer or the bug address' "$work/log" || true)
  [ "$said" = 1 ] || { echo "FAIL: $generator: the placeholders were said $said times, not once"; failed=1; }
  # Built again with nothing changed, it runs nothing (Make always walks its rules).
  if [ "$generator" = Ninja ]; then
    again=$("$cmake" --build "$build" 2>&1)
    if [ "$again" != "ninja: no work to do." ]; then
      echo "FAIL: a second Ninja build with nothing changed still ran:"
      echo "$again"
      failed=1
    fi
  fi
  for target in native dos web windows; do
    output="$work/notes-${generator// /-}.$target"
    if ! message=$("$build/tools/pagepak/pagepak" --target "$target" -o "$output" "$work/notes.txt" 2>&1); then
      # A viewer the machine cannot build is left out of pagepak, which says so.
      case $message in *"built without"*) continue ;; esac
      echo "FAIL: $generator: pagepak --target $target: $message"
      failed=1
    elif [ ! -s "$output" ]; then
      echo "FAIL: $generator: pagepak --target $target wrote nothing"
      failed=1
    fi
  done
done
# A release pipeline asks for the real names at configure time.
if "$cmake" -S "$source_dir" -B "$work/publish" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
     -DPAGEPAK_PUBLISH=ON > "$work/log" 2>&1; then
  echo "FAIL: PAGEPAK_PUBLISH configured with the placeholders"; failed=1
elif ! grep -q 'PAGEPAK_PUBLISH is on, and the' "$work/log"; then
  echo "FAIL: PAGEPAK_PUBLISH stopped for another reason:"; tail -n 30 "$work/log"; failed=1
fi
if ! "$cmake" -S "$source_dir" -B "$work/publish" -DPAGEPAK_PUBLISH=ON \
     "-DPAGEPAK_PACKAGE_MAINTAINER=A Packager <packager@example.org>" \
     -DPAGEPAK_BUG_REPORT_URL=https://bugs.example.org/pagepak > "$work/log" 2>&1; then
  echo "FAIL: PAGEPAK_PUBLISH refused the real names:"; tail -n 30 "$work/log"; failed=1
elif grep -q 'Placeholders for' "$work/log"; then
  echo "FAIL: the real names were called placeholders"; failed=1
fi
exit $failed

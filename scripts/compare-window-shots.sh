#!/usr/bin/env bash
# Tells whether the window's screenshots are pixel-identical between an
# older revision and the working tree: renders the fixed set of states of
# tools/window_shots.cpp with both (offscreen, widget grabs at fixed sizes)
# and compares every picture pixel by pixel.
#
#   scripts/compare-window-shots.sh [REV] [BUILD]
#
# REV (default main) is exported with `git archive` into build-shots/REV/
# and the screenshot tool alone is built there (given the tool's source when
# the revision has none); BUILD (default build) is the working tree's build,
# in which the tool is built too. The pictures go to build-shots/REV/shots/
# and build-shots/current/; the status is 0 when every picture is identical,
# 1 when one differs or is missing on one side.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-main}
build=${2:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export QT_QPA_PLATFORM=offscreen

safe=$(printf '%s' "$rev" | tr -c 'A-Za-z0-9._-' '_')
old=build-shots/$safe
if [ ! -x "$old/build/tools/corvane-window-shots" ] || [ "$(cat "$old/commit" 2>/dev/null)" != "$(git rev-parse "$rev")" ]; then
  rm -rf "$old"
  mkdir -p "$old/src"
  git archive "$rev" | tar -x -C "$old/src"
  git rev-parse "$rev" > "$old/commit"
  if ! git cat-file -e "$rev:tools/window_shots.cpp" 2>/dev/null; then
    sed -n '/^# Screenshots of the window/,$p' tools/CMakeLists.txt >> "$old/src/tools/CMakeLists.txt"
  fi
fi
# A revision without the tool takes the working tree's (the same states on both sides).
if ! git cat-file -e "$rev:tools/window_shots.cpp" 2>/dev/null && ! cmp -s tools/window_shots.cpp "$old/src/tools/window_shots.cpp"; then
  cp tools/window_shots.cpp "$old/src/tools/"
fi
if [ ! -f "$old/build/build.ninja" ]; then
  cmake -S "$old/src" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF > "$old/configure.log"
fi
cmake --build "$old/build" -j "$jobs" --target corvane-window-shots > "$old/build.log"
cmake --build "$build" -j "$jobs" --target corvane-window-shots > /dev/null

rm -rf "$old/shots" build-shots/current
"$old/build/tools/corvane-window-shots" "$old/shots"
"$build/tools/corvane-window-shots" build-shots/current

status=0
names=$( (cd "$old/shots" && ls; cd ../../current && ls) | sort -u)
for name in $names; do
  a=$old/shots/$name b=build-shots/current/$name
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "only on one side: $name"
    status=1
    continue
  fi
  # ImageMagick's count of differing pixels (any channel, no fuzz); a size
  # that differs is an error of its own.
  if differing=$(compare -metric AE "$a" "$b" null: 2>&1); then
    echo "identical: $name"
  else
    echo "differs:   $name ($differing pixels)"
    status=1
  fi
done
exit $status

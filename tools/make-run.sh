#!/bin/sh
# `make run`: builds only what the game needs (the pack generator, the placeholder pack and the
# game), one line per stage, with the compiler's output in $BUILD/make-run.log, then opens the
# game. `make test` builds everything else.
#   BUILD=build JOBS=2 PACKAGES="..." make-run.sh [GAME ARGS...]
build="${BUILD:-build}"
jobs="${JOBS:-2}"
log="$build/make-run.log"
tools="$(dirname "$0")"

"$tools/run-game.sh" --check-display "$@" || exit
# shellcheck disable=SC2086 # one package name a word
"$tools/ensure-packages.sh" ${PACKAGES:-} || exit
rm -f "$log"
if [ ! -f "$build/build.ninja" ]; then
  "$tools/stage.sh" "$log" "setting up the build in $build/" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit
fi
"$tools/stage.sh" "$log" "building the picture and sound generator" \
  cmake --build "$build" -j "$jobs" --target tinymeadow_packgen || exit
"$tools/stage.sh" "$log" "making the placeholder pictures, sounds and font" \
  cmake --build "$build" -j "$jobs" --target tinymeadow_pack || exit
"$tools/stage.sh" "$log" "building the game (the first time takes a few minutes)" \
  cmake --build "$build" -j "$jobs" --target tinymeadow || exit
echo "tinymeadow: starting"
exec "$tools/run-game.sh" "$build/tinymeadow" "$@"

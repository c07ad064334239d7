#!/bin/sh
# Peak resident memory of a windowed session through all fifteen games (bench/session_all_games.txt),
# in megabytes. The window runs on SDL's offscreen video driver and a silent audio device, so no
# display or sound card is needed, yet every frame is drawn and paced as on a desktop and the
# mixer loads sounds and music as it does there.
#
#   bench/session_memory.sh [BUILD_DIR]     (default: build)
#
# Target: under 120 MB.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
game="$build/tinymeadow"
[ -x "$game" ] || { echo "session_memory: no game binary at $game (build it first)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# GNU time prints the peak resident set size in kilobytes.
kb=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f '%M' \
    "$game" --seed 1 --data-dir "$data" --script "$here/session_all_games.txt" 2>&1 >/dev/null | tail -n 1)
case "$kb" in
    ''|*[!0-9]*) echo "session_memory: the session did not finish: $kb" >&2; exit 1 ;;
esac
echo "peak_rss_mb=$((kb / 1024))"

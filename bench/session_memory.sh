#!/bin/sh
# Peak memory of a windowed session through all fifteen games (bench/session_all_games.txt).
# The window runs on SDL's offscreen video driver and a silent audio device, so no display or
# sound card is needed, yet every frame is drawn and paced as on a desktop and the mixer loads
# sounds and music as it does there.
#
#   bench/session_memory.sh [BUILD_DIR]     (default: build)
#
# Prints, in megabytes: peak_rss_mb, the peak resident set (exact, from the kernel); and, sampled
# every 50 ms, peak_private_mb (anonymous memory: the game's heap, textures held by a software GL
# driver, buffers) and peak_shared_files_mb (pages of the program and its libraries, most of it
# the software GL driver's compiler). Target: peak_rss_mb under 120.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
game="$build/tinymeadow"
[ -x "$game" ] || { echo "session_memory: no game binary at $game (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f '%M' -o "$work/peak_kb" \
    "$game" --seed 1 --data-dir "$work/data" --script "$here/session_all_games.txt" >/dev/null 2>"$work/stderr" &
timer=$!
anon=0
files=0
while kill -0 "$timer" 2>/dev/null; do
    for pid in $(pgrep -P "$timer" 2>/dev/null); do
        if [ -r "/proc/$pid/status" ]; then
            set -- $(awk '/^RssAnon:/{a=$2} /^RssFile:/{f=$2} END{print a+0, f+0}' "/proc/$pid/status" 2>/dev/null || echo 0 0)
            [ "$1" -gt "$anon" ] && anon=$1
            [ "$2" -gt "$files" ] && files=$2
        fi
    done
    sleep 0.05
done
wait "$timer" || { echo "session_memory: the session did not finish:" >&2; cat "$work/stderr" >&2; exit 1; }
kb=$(tail -n 1 "$work/peak_kb")
echo "peak_rss_mb=$((kb / 1024)) peak_private_mb=$((anon / 1024)) peak_shared_files_mb=$((files / 1024))"

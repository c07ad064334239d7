#!/bin/sh
# Opens the game in a window, or says in one line how to get one or play without one.
#   run-game.sh --check-display [ARGS...]   only the check (status 1 when there is no display)
#   run-game.sh BINARY [ARGS...]            the check, then the game with ARGS
# Runs that need no window pass: --headless, --help and --version.
check_only=""
if [ "$1" = "--check-display" ]; then check_only=1; shift; else bin="$1"; shift; fi

needs_window=1
for arg in "$@"; do
  case "$arg" in
    --headless|--help|-h|--version|-V) needs_window="";;
  esac
done
if [ -n "$needs_window" ] && [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "tinymeadow: no screen to open the game on: run 'make run' in a terminal on your desktop, or play without a window with make run ARGS=\"--headless --script FILE\" (see docs/scripting.md)" >&2
  exit 1
fi
[ -n "$check_only" ] && exit 0
exec "$bin" "$@"

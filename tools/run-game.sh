#!/bin/sh
# Opens the game in a window, or explains how to run it without a display.
bin="$1"; shift
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  case " $* " in
    *" --headless "*) ;;
    *) echo "tinymeadow: no display found; run it headless with: $bin --headless --script FILE" >&2; exit 1;;
  esac
fi
exec "$bin" "$@"

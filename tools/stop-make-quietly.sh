#!/bin/sh
# Ends a failed `make run` with a non-zero status but without make's own error line, which would
# bury the one line the failed step has just printed for a parent.
#   stop-make-quietly.sh MAKE_PID STATUS     (in a recipe: ... || ./tools/stop-make-quietly.sh $$PPID $$?)
# make prints nothing for a recipe that succeeded while make itself was being interrupted: so make
# is sent SIGINT, as by Ctrl+C, and this recipe ends with 0; make then exits with status 130. A
# make that ignores SIGINT (started in the background) would carry on, so it gets the plain
# failure instead, as does one whose signal mask cannot be read.
make_pid="$1"
status="$2"
mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$make_pid/status" 2>/dev/null)
last="${mask#"${mask%?}"}"  # SIGINT is bit 1 of the mask's last hex digit
case "$last" in
  0|1|4|5|8|9|c|d|C|D) kill -INT "$make_pid" 2>/dev/null && exit 0;;
esac
exit "$status"

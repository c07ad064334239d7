#!/bin/sh
# One stage of `make run`: one line saying what it does, its output appended to LOG. When it
# fails, one more line names LOG, followed by the first error lines of this stage.
#   stage.sh LOG "what the stage does" COMMAND [ARG...]
log="$1"; what="$2"; shift 2
mkdir -p "$(dirname "$log")" || exit 1
echo "tinymeadow: $what"
printf '\n==== %s: %s\n' "$what" "$*" >>"$log"
start=$(wc -l <"$log")
"$@" >>"$log" 2>&1 && exit 0
status=$?
echo "tinymeadow: that failed (status $status); the full log is $log" >&2
tail -n "+$((start + 1))" "$log" | grep -m 5 -E 'error|Error|FAILED' | sed 's/^/  /' >&2
exit $status

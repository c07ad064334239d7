#!/usr/bin/env bash
# The monkey soak: every mini-game played at random for a stretch of game time by the game binary
# (tinymeadow --headless --monkey SECONDS --seed S --level N), meant for a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. A level fails on a non-zero exit (a crash, a
# sanitizer report, nodes piling up) or on any sanitizer report in its output.
#
#   tools/soak.sh [--build DIR] [--seconds S] [--levels "0 1 ..."] [--seed S] [--jobs N]
#
# Defaults: build-asan, 60 s of game time per level, levels 0-14, seed 1 (level N plays seed
# S + N, so a failure names the exact command that repeats it), as many jobs as processors.
set -u
cd "$(dirname "$0")/.."

build=build-asan
seconds=60
levels="0 1 2 3 4 5 6 7 8 9 10 11 12 13 14"
seed=1
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2;;
    --seconds) seconds=$2; shift 2;;
    --levels) levels=$2; shift 2;;
    --seed) seed=$2; shift 2;;
    --jobs) jobs=$2; shift 2;;
    *) echo "soak: unknown argument '$1'" >&2; exit 2;;
  esac
done

bin="$build/tinymeadow"
[ -x "$bin" ] || { echo "soak: no game binary at $bin; build it first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tinymeadow-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# Plays one level; leaves N.out, N.err, N.status and N.time in the work directory.
play() {
  local n=$1 s=$((seed + $1)) start end
  start=$(date +%s.%N)
  "$bin" --headless --monkey "$seconds" --seed "$s" --level "$n" --data-dir "$work/data-$n" \
    >"$work/$n.out" 2>"$work/$n.err"
  echo $? >"$work/$n.status"
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.1f", $2 - $1 }' >"$work/$n.time"
}

# The report's number after `label` in N.out.
figure() {
  sed -n "s/^monkey: $2 //p" "$work/$1.out" | head -n 1
}

report() {
  local n=$1 status
  status=$(cat "$work/$n.status")
  if [ "$status" = 0 ] && ! grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/$n.err"; then
    printf 'level %2s: ok    frames %s, scenes entered %s, panels %s, nodes %s -> %s (%s s)\n' "$n" \
      "$(figure "$n" frames)" "$(figure "$n" "scenes entered")" "$(figure "$n" "panels reached")" \
      "$(figure "$n" "largest node count in the first tenth")" \
      "$(figure "$n" "largest node count in the last tenth")" "$(cat "$work/$n.time")"
    return 0
  fi
  printf 'level %2s: FAILED (exit status %s)\n' "$n" "$status"
  echo "  repeat with: $bin --headless --monkey $seconds --seed $((seed + n)) --level $n"
  tail -n 40 "$work/$n.err" | sed 's/^/  /'
  return 1
}

echo "soak: $seconds s of game time per level with $bin ($jobs at a time)"
running=0
for n in $levels; do
  play "$n" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for n in $levels; do report "$n" || failed=$((failed + 1)); done
if [ "$failed" -gt 0 ]; then
  echo "soak: $failed level(s) failed"
  exit 1
fi
echo "soak: every level passed"

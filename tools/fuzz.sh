#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (cmake -DTM_FUZZ=ON with clang) for a bounded number
# of inputs, starting from the seed inputs in tests/fuzz/corpus/<target>/. An input that crashes a
# target is kept in the fuzz directory and printed; add it to the seeds (so every later run
# replays it) and turn it into a test of the reader it broke.
#
#   tools/fuzz.sh [--build DIR] [--runs N]
set -u
cd "$(dirname "$0")/.."

build=build-fuzz
runs=20000
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2;;
    --runs) runs=$2; shift 2;;
    *) echo "fuzz: unknown argument '$1'" >&2; exit 2;;
  esac
done

targets=$(find "$build" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$targets" ] || { echo "fuzz: no fuzz targets in $build; build it with -DTM_FUZZ=ON" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tinymeadow-fuzz-XXXXXX")
failed=0
for target in $targets; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus" "$work/$name-crashes"
  cp tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null
  [ "$name" = fuzz_script ] && cp tests/scripts/*.txt "$corpus"/ 2>/dev/null
  start=$(date +%s)
  # A fixed seed makes a CI run repeatable; the time cap keeps a slow machine within CI's limit.
  "$target" -runs="$runs" -seed=1 -max_total_time=600 -artifact_prefix="$work/$name-crashes/" "$corpus" \
    >"$work/$name.log" 2>&1
  status=$?
  if [ "$status" = 0 ]; then
    echo "fuzz: $name: $(grep -Eo 'Done [0-9]+ runs' "$work/$name.log" | tail -n 1) in $(( $(date +%s) - start )) s"
  else
    failed=$((failed + 1))
    echo "fuzz: $name FAILED (exit status $status); crashing inputs kept in $work/$name-crashes/:"
    ls "$work/$name-crashes/"
    grep -v 'warning:' "$work/$name.log" | tail -n 40 | sed 's/^/  /'
  fi
done
if [ "$failed" -gt 0 ]; then exit 1; fi
rm -rf "$work"

#!/usr/bin/env bash
# Runs a GoogleTest command (a binary, or xvfb-run and one); when cases fail, runs those cases
# once more, alone, on a new server, and passes when they pass then. The cases that needed the
# second run are named in the output ("=== PASSED ON A SECOND RUN"), which `make test` lists at
# its end (tests/cases-run-twice.sh), so that a race on a busy machine shows without failing the
# whole run. The run fails, with no second run, when the binary crashes, hangs or ends without
# GoogleTest's summary (the cases after a crash never ran), when more than four cases fail, or
# when a failure names no case; it fails when a case fails twice.
#
#   tests/run-failed-again.sh COMMAND...
#
# RUN_FAILED_AGAIN_LIMIT: seconds that each run may take (none: the caller's limit holds).
set -u
max_cases=4
limit=${RUN_FAILED_AGAIN_LIMIT:-0}
name=$(basename "${@: -1}")
out=$(mktemp)
trap 'rm -f "$out"' EXIT

rc=0
# Runs the command and its arguments, its output both shown and kept in $out; sets rc.
run() {
    if [ "$limit" -gt 0 ]; then
        timeout -k 5 "$limit" "$@" 2>&1 | tee "$out"
    else
        "$@" 2>&1 | tee "$out"
    fi
    rc=${PIPESTATUS[0]}
}

fail() {
    echo "=== FAILED ($name): $*"
    exit 1
}

# The run in $out ended as GoogleTest ends: with its summary and its own exit code (0 passed,
# 1 failed), not by a signal, the time limit or an exit of its own.
check_whole() {
    [ "$rc" -eq 124 ] && [ "$limit" -gt 0 ] && fail "$1 hung (more than $limit s)"
    [ "$rc" -gt 128 ] && fail "$1 died of signal $((rc - 128))"
    grep -Eq '^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\.' "$out" ||
        fail "$1 ended without GoogleTest's summary (exit code $rc)"
    [ "$rc" -eq 0 ] || [ "$rc" -eq 1 ] || fail "$1 ended with exit code $rc"
}

# Each failed case once, by its own line (which ends with its time; the summary's do not).
failed_cases() {
    sed -nE 's/^\[  FAILED  \] ([^ ,]+)(, where .*)? \([0-9]+ ms\)$/\1/p' "$out" | sort -u
}

run "$@"
check_whole "the run"
[ "$rc" -eq 0 ] && exit 0
cases=$(failed_cases)
count=$(printf '%s' "$cases" | grep -c . || true)
[ "$count" -gt 0 ] || fail "the run failed without a failed case"
[ "$count" -le "$max_cases" ] || fail "$count cases failed (at most $max_cases run again)"
filter=$(printf '%s\n' "$cases" | paste -sd: -)
echo "=== running again, alone: $filter"
# The cases named, whatever share of them the first run had.
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_SHARD_STATUS_FILE
run "$@" --gtest_filter="$filter"
check_whole "the second run"
[ "$rc" -eq 0 ] || fail "failed again alone: $(failed_cases | paste -sd' ' -)"
echo "=== PASSED ON A SECOND RUN ($name): $(printf '%s\n' "$cases" | paste -sd' ' -)"
exit 0

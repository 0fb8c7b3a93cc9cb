#!/usr/bin/env bash
# The wrapper that runs failed cases again (tests/run-failed-again.sh) against fake GoogleTest
# binaries: what passes, what fails, and what it names; and the listing of the cases run twice.
#
#   tests/wrapper/run-failed-again-test.sh [WRAPPER]
set -u
here=$(cd "$(dirname "$0")" && pwd)
wrapper=${1:-$here/../run-failed-again.sh}
lister=$here/../cases-run-twice.sh
fake=$here/fake-gtest.sh
failures=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# scenario, expected result (pass or fail), text the output must hold ("" none), text it must not
check() {
    local scenario=$1 want=$2 holds=$3 lacks=$4 rc
    # A wrapper that does not end by itself counts as one that hangs.
    FAKE_SCENARIO=$scenario RUN_FAILED_AGAIN_LIMIT=5 timeout -k 2 40 bash "$wrapper" "$fake" >"$log" 2>&1
    rc=$?
    local got=pass
    [ "$rc" -ne 0 ] && got=fail
    [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && got=hung
    local bad=""
    [ "$got" = "$want" ] || bad="it ended: $got (exit code $rc), not $want"
    if [ -z "$bad" ] && [ -n "$holds" ] && ! grep -qF -- "$holds" "$log"; then bad="no \"$holds\" in its output"; fi
    if [ -z "$bad" ] && [ -n "$lacks" ] && grep -qF -- "$lacks" "$log"; then bad="\"$lacks\" in its output"; fi
    if [ -n "$bad" ]; then
        echo "FAILED: $scenario: $bad"
        sed 's/^/    | /' "$log"
        failures=$((failures + 1))
    else
        echo "ok: $scenario ($want)"
    fi
}

check pass pass "" "running again"
check flaky pass "=== PASSED ON A SECOND RUN (fake-gtest.sh): A.two" ""
check flaky-param pass "=== PASSED ON A SECOND RUN (fake-gtest.sh): X/Keys.Typed/WindowManager" ""
check four pass "=== PASSED ON A SECOND RUN (fake-gtest.sh): A.one A.two B.four B.three" ""
check twice fail "failed again alone: A.two" "PASSED ON A SECOND RUN"
# Run as one share of the cases, the second run still runs every case it names.
GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 check four pass "[       OK ] A.one" ""
GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=0 check four pass "[       OK ] B.four" ""
check five fail "5 cases failed" "running again"
check crash-after-failure fail "died of signal 11" "running again"
check six-then-abort fail "died of signal 6" "running again"
check hang fail "hung" "running again"
check no-summary fail "without GoogleTest's summary" ""
check no-summary-failed fail "without GoogleTest's summary" "running again"
check no-case-named fail "without a failed case" "running again"

# The listing at the end of a test run: the cases named, or that there were none.
logs=$(mktemp -d)
printf 'x\n=== PASSED ON A SECOND RUN (keyboard_x11_tests): X/A.b/WindowManager\ny\n' >"$logs/one.log"
printf '=== PASSED ON A SECOND RUN (app_tests): C.d E.f\n' >"$logs/two.log"
printf 'nothing\n' >"$logs/none.log"
listed=$(bash "$lister" "$logs/one.log" "$logs/two.log")
want=$'Cases that passed only when run again, alone:\n    (keyboard_x11_tests): X/A.b/WindowManager\n    (app_tests): C.d E.f'
if [ "$listed" = "$want" ]; then echo "ok: the cases run twice are listed"; else
    echo "FAILED: the listing reads:"; echo "$listed"; failures=$((failures + 1)); fi
listed=$(bash "$lister" "$logs/none.log")
if [ "$listed" = "No case was run twice." ]; then echo "ok: no case run twice"; else
    echo "FAILED: with none the listing reads: $listed"; failures=$((failures + 1)); fi
rm -rf "$logs"

echo "$failures failed"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# A stand-in for a GoogleTest binary: runs the cases that FAKE_SCENARIO names and ends as it
# says. Called with --gtest_filter (the second run of the failed cases), it runs the cases named
# there, which pass unless the scenario fails them again.
set -u
scenario=${FAKE_SCENARIO:?}
filter=""
for a in "$@"; do
    case "$a" in --gtest_filter=*) filter=${a#--gtest_filter=} ;; esac
done
passed=0
failed=()
ok() {
    echo "[ RUN      ] $1"
    echo "[       OK ] $1 (3 ms)"
    passed=$((passed + 1))
}
bad() {
    echo "[ RUN      ] $1"
    echo "fake.cpp:10: Failure"
    echo "[  FAILED  ] $1${2:-} (5 ms)"
    failed+=("$1${2:-}")
}
summary() {
    echo "[----------] Global test environment tear-down"
    echo "[==========] $((passed + ${#failed[@]})) tests from 2 test suites ran. (40 ms total)"
    echo "[  PASSED  ] $passed tests."
    if [ ${#failed[@]} -gt 0 ]; then
        echo "[  FAILED  ] ${#failed[@]} tests, listed below:"
        for f in "${failed[@]}"; do echo "[  FAILED  ] $f"; done
        echo
        echo " ${#failed[@]} FAILED TESTS"
        exit 1
    fi
    exit 0
}
echo "Running main() from fake"
if [ -n "$filter" ]; then
    IFS=: read -ra names <<<"$filter"
    # Given a share of the cases, as GoogleTest does: the k-th named runs in share k % total.
    total=${GTEST_TOTAL_SHARDS:-1} index=${GTEST_SHARD_INDEX:-0} k=0
    for n in "${names[@]}"; do
        if [ $((k++ % total)) -ne "$index" ]; then continue; fi
        if [ "$scenario" = twice ]; then bad "$n"; else ok "$n"; fi
    done
    summary
fi
case "$scenario" in
pass)
    ok A.one; ok A.two; ok B.three
    summary ;;
flaky)
    ok A.one; bad A.two; ok B.three
    summary ;;
flaky-param)
    ok A.one; bad "X/Keys.Typed/WindowManager" ", where GetParam() = true"; ok B.three
    summary ;;
four)
    bad A.one; bad A.two; bad B.three; bad B.four; ok B.five
    summary ;;
twice)
    ok A.one; bad A.two
    summary ;;
five)
    bad A.one; bad A.two; bad B.three; bad B.four; bad B.five
    summary ;;
crash-after-failure)
    ok A.one; bad A.two
    echo "[ RUN      ] B.three"
    kill -SEGV $$ ;;
six-then-abort)
    bad A.one; bad A.two; bad A.three; bad B.four; bad B.five; bad B.six
    kill -ABRT $$ ;;
hang)
    ok A.one; bad A.two
    echo "[ RUN      ] B.three"
    exec sleep 600 ;;
no-summary)
    ok A.one; ok A.two
    exit 0 ;;
no-summary-failed)
    ok A.one; bad A.two
    exit 1 ;;
no-case-named)
    ok A.one
    echo "fake.cpp:3: Failure in the environment's set-up"
    echo "[==========] 1 test from 1 test suite ran. (4 ms total)"
    echo "[  PASSED  ] 1 test."
    exit 1 ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2 ;;
esac

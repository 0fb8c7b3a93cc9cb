#!/usr/bin/env bash
# Runs the X suites again and again under a CPU load that it makes itself (busy loops), to
# show that they hold on a busy machine, and prints a tally of each run.
#
#   tests/x-under-load.sh [-n RUNS] [-c CORES] [-l LOOPS] [-f FILTER] [BUILD_DIR] [SUITE...]
#
#   -n RUNS   how many times each suite runs (5)
#   -f FILTER only the cases a GoogleTest filter names ('X/MenuKeys.*/WindowManager')
#   -c CORES  a taskset core list ("6,7"): the busy loops and the suites run only there;
#             without it the loops load every core and the suites run anywhere
#   -l LOOPS  how many busy loops (one per core used, twice that with -c)
#   BUILD_DIR the build folder (build); SUITE: binaries in BUILD_DIR/tests
#             (keyboard_x11_tests dragdrop_x11_tests), each run as ctest runs it (its X
#             server, the time limit ctest gives it: a run that hangs counts as failed)
#
# Exits with the number of failed runs (capped at 100). Every run's output is kept in
# BUILD_DIR/x-under-load/.
set -u

runs=5
cores=""
loops=""
filter=()
while getopts "n:c:l:f:h" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    c) cores=$OPTARG ;;
    l) loops=$OPTARG ;;
    f) filter=("--gtest_filter=$OPTARG") ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=${1:-build}
[ $# -gt 0 ] && shift
suites=("$@")
[ ${#suites[@]} -eq 0 ] && suites=(keyboard_x11_tests dragdrop_x11_tests)

for s in "${suites[@]}"; do
    [ -x "$build/tests/$s" ] || { echo "no $build/tests/$s: build it first" >&2; exit 2; }
done

pin=()
if [ -n "$cores" ]; then
    pin=(taskset -c "$cores")
    ncores=$(taskset -c "$cores" nproc)
    [ -n "$loops" ] || loops=$((2 * ncores))
else
    [ -n "$loops" ] || loops=$(nproc)
fi

busy=()
stop_load() {
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${busy[@]}"; do wait "$p" 2>/dev/null; done
    busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$loops"); do
    "${pin[@]}" sh -c 'while :; do :; done' &
    busy+=($!)
done

# The time limit ctest gives a suite (900 s, 1500 s for those that run a failed case again).
time_limit() {
    (cd "$build" && ctest --show-only=json-v1 -R "^$1\$" 2>/dev/null) | python3 -c '
import json, sys
try:
    tests = json.load(sys.stdin)["tests"]
    print(int(next(p["value"] for p in tests[0]["properties"] if p["name"] == "TIMEOUT")))
except Exception:
    print(900)'
}

out="$build/x-under-load"
mkdir -p "$out"
echo "load: $loops busy loops${cores:+ on cores $cores}; $runs runs of ${suites[*]}${filter:+ (${filter[*]})}"
failed=0
for run in $(seq "$runs"); do
    for s in "${suites[@]}"; do
        log="$out/$s${filter:+.$(printf '%s' "${filter[0]#--gtest_filter=}" | tr -c 'A-Za-z0-9' _)}.$run.log"
        start=$(date +%s)
        # As ctest runs them (tests/CMakeLists.txt, cmake/Korvelo.cmake), its time limit too:
        # a run that hangs ends and counts as failed.
        limit=$(time_limit "$s")
        (cd "$build/tests" && LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb \
            timeout -k 10 "$limit" "${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "./$s" "${filter[@]}") >"$log" 2>&1
        rc=$?
        load=$(cut -d' ' -f1 /proc/loadavg)
        passed=$(grep -c '^\[       OK \]' "$log")
        # Each failed case once: its own line ends with its time, the summary's do not.
        bad=$(grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | sed 's/^\[  FAILED  \] //; s/, where.*//; s/ (.*//')
        nbad=$(printf '%s' "$bad" | grep -c . || true)
        printf 'run %d %s: rc %d, %d passed, %d failed, %ds, load %s\n' "$run" "$s" "$rc" "$passed" "$nbad" \
            "$(($(date +%s) - start))" "$load"
        [ -n "$bad" ] && printf '    %s\n' $bad
        [ "$rc" -ne 0 ] && failed=$((failed + 1))
    done
done
echo "failed runs: $failed"
exit $((failed > 100 ? 100 : failed))

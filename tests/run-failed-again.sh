#!/usr/bin/env bash
# Runs a test command (a GoogleTest binary, or xvfb-run and one); when cases fail, runs those
# cases once more, alone, on a new server, and passes when they pass then. The cases that
# needed the second run are named in the output ("PASSED ON A SECOND RUN"), so that a race
# on a busy machine shows without failing the whole run. A crash, a hang, more than four
# failed cases or a case that fails twice fails the run.
#
#   tests/run-failed-again.sh COMMAND...
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] && exit 0
failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$out" | grep -v '^[0-9]*$' | sort -u | paste -sd: -)
# No case named: the binary crashed or hung; that is not a race to run again.
[ -n "$failed" ] || exit "$rc"
[ "$(grep -c '^\[  FAILED  \] [^0-9]' "$out")" -le 8 ] || exit "$rc"
echo "=== running again, alone: $failed"
"$@" --gtest_filter="$failed"
rc=$?
[ "$rc" -eq 0 ] && echo "=== PASSED ON A SECOND RUN: $failed"
exit "$rc"

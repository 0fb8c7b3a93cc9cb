#!/usr/bin/env bash
# Lists the cases that passed only when run again alone (tests/run-failed-again.sh), from the
# logs of a test run (ctest's Testing/Temporary/LastTest.log); says so when there were none.
#
#   tests/cases-run-twice.sh LOG...
set -u
again=$(cat "$@" 2>/dev/null | sed -n 's/^=== PASSED ON A SECOND RUN \(.*\)$/\1/p')
if [ -n "$again" ]; then
    echo "Cases that passed only when run again, alone:"
    printf '%s\n' "$again" | sed 's/^/    /'
else
    echo "No case was run twice."
fi

#!/bin/sh
# expect-finding.sh <skip code> <command...>: runs a fuzz run that is given a known finding and
# passes only when that run failed, that is ended neither with 0 nor with the skip code (which
# CTest would count as skipped, and a test run as passed).
skip=$1
shift
"$@"
rc=$?
echo "the fuzz run ended with $rc"
[ "$rc" -ne 0 ] && [ "$rc" -ne "$skip" ]

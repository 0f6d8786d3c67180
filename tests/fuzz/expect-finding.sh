#!/bin/sh
# expect-finding.sh <command...>: replays a harness on a known finding, as every harness replays its
# seeds, and passes only when that run failed.
"$@"
rc=$?
echo "the fuzz run ended with $rc"
[ "$rc" -ne 0 ]

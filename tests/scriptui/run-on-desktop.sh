#!/usr/bin/env bash
# Runs a test program on a Wine desktop window of the given size and reads
# its result from the gtest report, since that desktop drops the exit code.
#   run-on-desktop.sh WIDTHxHEIGHT REPORT.xml PROGRAM [ARGS...]
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
size="$1" report="$2"
shift 2
rm -f "$report"
"$ROOT/scripts/with-wine" wine explorer "/desktop=vidora_test,$size" "$@" "--gtest_output=xml:Z:$report"
if [ ! -f "$report" ]; then
  echo "run-on-desktop: no test report was written" >&2
  exit 1
fi
cat "$report"
grep -q '<testsuites tests="[1-9][0-9]*" failures="0" disabled="0" errors="0"' "$report"

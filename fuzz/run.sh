#!/bin/bash
# Runs every fuzzing harness for a bounded time from its seeds.
#   fuzz/run.sh BUILD_DIR [SECONDS_PER_HARNESS]
# The growing corpus stays in BUILD_DIR/corpus/<harness>; a crash, hang or
# leak leaves its input in BUILD_DIR/findings/ and fails the run. Keep each
# finding in fuzz/regressions/<harness>/ once it is fixed.
set -u
BUILD="$1"
SECONDS_EACH="${2:-60}"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(dirname "$HERE")"
# Allocations beyond this fail as they would on a 32-bit machine short of
# memory, instead of counting as findings: the parsers take sizes from
# their input.
export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=256:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# No more stack than the installer's threads get, so that runaway recursion
# shows here as it would there.
ulimit -s 1024

# Seeds beyond seeds/<harness>: the product's own layouts and styles.
extra_seeds() {
    case "$1" in
    layout) echo "$ROOT/resources/frame" ;;
    style) echo "$ROOT/resources/style" ;;
    esac
}

failed=0
rm -rf "$BUILD/findings"
mkdir -p "$BUILD/findings"
for harness in archive json migration worker_message attribute layout style image; do
    corpus="$BUILD/corpus/$harness"
    mkdir -p "$corpus"
    seeds=()
    for dir in "$HERE/seeds/$harness" "$BUILD/seeds/$harness" "$HERE/regressions/$harness" $(extra_seeds "$harness"); do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    log="$BUILD/findings/$harness.log"
    "$BUILD/fuzz_$harness" "$corpus" "${seeds[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$BUILD/findings/$harness-" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    inputs=$(find "$corpus" -type f | wc -l)
    if [ $status -eq 0 ]; then
        echo "fuzz $harness: ${runs:-0} executions, $inputs inputs in the corpus"
    else
        echo "fuzz $harness: FAILED after ${runs:-?} executions, see $log"
        grep -m3 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error' "$log"
        failed=1
    fi
done
exit $failed

#!/usr/bin/env bash
# An exploratory run of the state-restore fuzzer: random seed, small inputs (they mutate
# quickly), for the given number of minutes (default 30). It needs the test build
# (./scripts/build-and-test.sh). Every input it stops on is written to build/fuzz-findings/;
# a finding becomes a regression seed in tests/fuzz/RegressionSeeds.h, fixed, and tested.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-30}"
build="$root/build/tests"
fuzzer="$build/tests/fuzz/target/OstravelStateFuzz"
corpus="$root/build/fuzz-explore-corpus"
findings="$root/build/fuzz-findings"

if [[ ! -x "$fuzzer" ]]; then
    echo "No fuzzer at $fuzzer: run ./scripts/build-and-test.sh first." >&2
    exit 1
fi

mkdir -p "$corpus" "$findings"
"$build/tests/fuzz/OstravelFuzzSeeds" "$build/fuzz-explore-seeds"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
exec "$fuzzer" -max_total_time=$((minutes * 60)) -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -dict="$root/tests/fuzz/target/state.dict" \
    -artifact_prefix="$findings/" "$corpus" "$build/fuzz-explore-seeds"

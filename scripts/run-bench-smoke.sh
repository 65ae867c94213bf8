#!/usr/bin/env bash
# Runs every benchmark once at the smallest measuring time, under Xvfb: a smoke run that catches
# benchmarks that hang or crash, not a timing gate. Fails when the program fails or runs too long.
# Usage: scripts/run-bench-smoke.sh [build-dir]   (timeout in seconds: BENCH_SMOKE_TIMEOUT, default 1800)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/engine_bench"
[ -x "$bench" ] || { echo "no $bench: build with -DENGINE_BUILD_BENCH=ON first"; exit 1; }
log="$build/bench-smoke.log"
if ! timeout "${BENCH_SMOKE_TIMEOUT:-1800}" xvfb-run -a -s "-screen 0 640x360x24 -noreset" \
    "$bench" --benchmark_min_time=0.001 > "$log" 2>&1; then
  tail -20 "$log"; echo "BENCHMARK SMOKE RUN FAILED (see $log)"; exit 1
fi
if grep -q "ERROR OCCURRED" "$log"; then
  grep -B1 "ERROR OCCURRED" "$log" | head -20; echo "A BENCHMARK REPORTED AN ERROR (see $log)"; exit 1
fi
echo "every benchmark ran ($(grep -cE '^[A-Za-z_]+[/A-Za-z0-9_:.]* +[0-9.]+ [mun]?s ' "$log") results, see $log)"

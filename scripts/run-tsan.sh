#!/usr/bin/env bash
# Builds the given test programs with ThreadSanitizer (folder build-tsan) and runs them.
# Usage: scripts/run-tsan.sh [test-area ...]   (default: platform gameplay)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-tsan"
areas=("$@")
[ ${#areas[@]} -eq 0 ] && areas=(platform gameplay)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
targets=()
for a in "${areas[@]}"; do targets+=("tests_$a"); done
cmake --build "$build" --parallel 4 --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"
for t in "${targets[@]}"; do "$build/tests/$t"; done

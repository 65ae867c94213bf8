#!/usr/bin/env bash
# Installs what is missing, builds the engine and its tests, and runs the whole suite.
# With SANITIZE=1 the build uses AddressSanitizer and UndefinedBehaviorSanitizer (folder build-asan).
# Tests that need a window or OpenGL get a virtual display from Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"

if [ "${SANITIZE:-0}" = "1" ]; then
  build="$root/build-asan"
  # -O1 with line tables only: sanitizer reports keep file:line, and the build stays quick on 2 cores.
  bash "$root/scripts/build.sh" "$build" -DENGINE_SANITIZE=ON -DENGINE_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
else
  # The folder and flags of scripts/build.sh and scripts/run-game.sh: one build serves all three.
  build="$root/build"
  bash "$root/scripts/build.sh" "$build"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cd "$build"
# -noreset: an X server resets when its last client leaves and drops the connections that arrive
# meanwhile; test programs open and close the window library many times, one after another.
xvfb-run -a -s "-screen 0 640x360x24 -noreset" ctest --output-on-failure --parallel "$jobs" "$@"

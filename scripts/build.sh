#!/usr/bin/env bash
# Configures and builds the engine into a build folder.
# Usage: scripts/build.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true
jobs="${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# A new folder is generated for Ninja where it is installed: unlike make, it compiles a library's
# sources while the libraries it links are still being built, so the floors' libraries overlap. A
# folder that already exists keeps the generator it was made with.
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
# Every command that builds the folder (the game's, the tests', the benchmarks') configures it with
# these same flags, so none compiles again what another built. Line tables only (-g1): backtraces
# keep file:line, and the build takes about 40% less CPU time than with full debug information
# (for that, give -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" and a folder of its own).
release_flags="-O2 -g1 -DNDEBUG"
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$release_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$release_flags" "$@" >/dev/null
if ! cmake --build "$build" --parallel "$jobs"; then
  if grep -q '^ENGINE_UNITY_BUILD:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    cat >&2 <<'HINT'
build.sh: the build failed. Sources are compiled in batches (unity build, files
CMakeFiles/<target>.dir/Unity/unity_<n>_cxx.cxx): an error "In file included from .../unity_<n>_cxx.cxx"
that the file alone does not have (redefinition of a name, "reference to ... is ambiguous", a macro
or "using namespace" of an earlier file) is a clash between two files of one batch. Rename or scope
the name (see cmake/EngineTarget.cmake); scripts/check-files-alone.sh compiles each file alone, and
-DENGINE_UNITY_BUILD=OFF builds without batches.
HINT
  fi
  exit 1
fi

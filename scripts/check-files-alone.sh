#!/usr/bin/env bash
# Checks that every C++ source compiles alone, with nothing but its own includes: the builds
# compile sources in batches (unity build) and with precompiled headers, which can hide a missing
# include or a name that only an earlier file of the batch declares.
# Configures a folder without either, then runs the compiler on each source with -fsyntax-only.
# Usage: scripts/check-files-alone.sh [folder, default build-alone] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-alone}"
shift || true
jobs="${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_UNITY_BUILD=OFF \
  -DENGINE_PRECOMPILED_HEADERS=OFF "$@" >/dev/null

# One line per source: "<directory>\t<command without its output and launcher>".
python3 - "$build/compile_commands.json" >"$build/alone-commands.txt" <<'EOF'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    args = shlex.split(entry["command"])
    if "ccache" in args[0]:
        args = args[1:]
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    out.insert(1, "-fsyntax-only")
    print(entry["directory"] + "\t" + shlex.join(out))
EOF

count=$(wc -l <"$build/alone-commands.txt")
failures="$build/alone-failures.txt"
: >"$failures"
# Each source in its own compiler run; a failing one is named with its first errors.
tr '\n' '\0' <"$build/alone-commands.txt" | xargs -0 -P "$jobs" -I{} bash -c '
  dir="${1%%$'"'"'\t'"'"'*}"; cmd="${1#*$'"'"'\t'"'"'}"
  if ! out=$(cd "$dir" && eval "$cmd" 2>&1); then
    { echo "== does not compile alone: ${cmd##* }"; echo "$out" | grep -m 5 "error" || true; } >>"$2"
  fi' _ {} "$failures"
if [ -s "$failures" ]; then
  cat "$failures" >&2
  echo "check-files-alone: $(grep -c '^== ' "$failures") of $count sources do not compile alone (each must include what it uses)" >&2
  exit 1
fi
echo "check-files-alone: all $count sources compile alone"

#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 640x360, 24 bits), so that windows of programs on
# other displays cannot take its windows' focus. Xvfb picks a free display number itself
# (-displayfd), so several of these can start at once. It does not reset when its last client leaves
# (-noreset): a reset drops the connections that arrive meanwhile. The exit code is the command's.
# Usage: scripts/own-display.sh command [args...]
set -euo pipefail
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x360x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r number <"$fifo" || { echo "own-display.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"

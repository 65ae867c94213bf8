#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it on the sample game folder.
# Without a display the game runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/game"
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/game"
else
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/game"
fi

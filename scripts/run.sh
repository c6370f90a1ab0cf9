#!/usr/bin/env bash
# Builds Tolvan and opens its main window on the built-in virtual Tester (tolvan --demo). With
# arguments, runs tolvan-cli with them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
if [ $# -gt 0 ]; then
  exec build/dev/bin/tolvan-cli "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<'TEXT'
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the main window cannot open.
  On a virtual X server:      xvfb-run -a build/dev/bin/tolvan --demo
  A picture of the window:    build/dev/bin/tolvan --demo --screenshot CMainFrame tolvan.png
Meanwhile, the command-line demo on the same virtual Tester:

TEXT
  exec ./scripts/demo.sh build/dev/bin
fi
exec build/dev/bin/tolvan --demo

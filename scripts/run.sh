#!/usr/bin/env bash
# Builds Tolvan and opens its main window on the built-in virtual Tester (tolvan --demo). With
# arguments, runs tolvan-cli with them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
# Once a build is configured its dependencies are there, and ninja reconfigures by itself when a
# CMakeLists.txt changes: an up-to-date build then costs one ninja check of the targets needed.
if [ ! -f build/dev/build.ninja ]; then
  ./scripts/install-deps.sh
  cmake --preset dev >/dev/null
fi
if [ $# -gt 0 ]; then
  # Build messages go to stderr so that the command's output (--json) stays clean.
  cmake --build --preset dev --target tolvan-cli >&2
  exec build/dev/bin/tolvan-cli "$@"
fi
cmake --build --preset dev --target tolvan tester-sim tolvan-cli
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

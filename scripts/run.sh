#!/usr/bin/env bash
# Builds Tolvan and starts its demo on the built-in virtual Tester. With arguments, runs
# tolvan-cli with them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
if [ $# -gt 0 ]; then
  exec build/dev/bin/tolvan-cli "$@"
fi
exec ./scripts/demo.sh build/dev/bin

#!/usr/bin/env bash
# Builds Tolvan and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
# Until the virtual Tester lands, Tolvan's face is the settings it would start with.
[ $# -eq 0 ] && set -- settings show
exec build/dev/bin/tolvan-cli "$@"

#!/usr/bin/env bash
# Builds and runs the whole test suite in the dev preset and under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
  if [ "$preset" = dev ]; then ./scripts/lint.sh; fi
done

#!/usr/bin/env bash
# Builds and runs the whole test suite: one GCC debug build with warnings as errors under the address
# and undefined-behaviour sanitizers (preset asan), then the release build users get (benchmarks
# included, warnings as errors too), then formatting and clang-tidy over the sources.
#   --fast   the plain dev build and its tests only: the quick loop while working
# The benchmarks are built, not run (scripts/bench.sh); fuzzing is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=asan
case "${1:-}" in
  --fast) preset=dev ;;
  "") ;;
  *) echo "usage: $0 [--fast]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh
stamp() { echo "== $1 ($(date +%T)) =="; }
stamp "configure $preset"
cmake --preset "$preset" >/dev/null
stamp "build $preset"
cmake --build --preset "$preset"
stamp "tests $preset"
ctest --preset "$preset" -j"$(nproc)"
if [ "$preset" = asan ]; then
  stamp "build release"
  cmake --preset release >/dev/null
  cmake --build --preset release
  stamp lint
  ./scripts/lint.sh "build/$preset"
fi
stamp done

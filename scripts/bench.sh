#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them (not part of the test command).
#   scripts/bench.sh [BENCHMARK-FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release -DTOLVAN_BUILD_BENCH=ON >/dev/null
cmake --build --preset release
filter=${1:-.}
for b in tolvan_bench tolvan_sim_bench tolvan_changer_bench; do
  "build/release/bin/$b" --benchmark_filter="$filter"
done

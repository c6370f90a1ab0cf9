#!/usr/bin/env bash
# Runs the scenario soaks on random seeds for as long as asked (not part of the test command; the
# test suite runs a fixed slice of each). Prints per tool the scenarios and steps run and every
# violation with its seed and its shrunk step list, ready to paste into the tool's table test.
#   scripts/soak.sh [MINUTES] [TOOL]       TOOL: changer, cashless, settings (default: all)
# One seed again: TOLVAN_SOAK_SEED=N build/dev/bin/tolvan_simulators_tests --gtest_filter='ChangerSimulatorSoak.*'
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-5}
tool=${2:-all}
declare -A filters=(
  [changer]="tolvan_simulators_tests ChangerSimulatorSoak.DeviceAndUserSteps*:ChangerSimulatorSoak.LineFaults*"
  [cashless]="tolvan_simulators_tests CashlessSimulatorSoak.CardsVends*"
  [settings]="tolvan_service_tests SettingsSoak.*NoTableWritten*"
)
if [[ $tool == all ]]; then
  tools=(changer cashless settings)
elif [[ -n ${filters[$tool]:-} ]]; then
  tools=("$tool")
else
  echo "unknown tool '$tool' (changer, cashless, settings)" >&2
  exit 2
fi
if [[ ! -d build/dev ]]; then
  cmake --preset dev >/dev/null
fi
cmake --build --preset dev -j3 --target tolvan_simulators_tests tolvan_service_tests >&2

# The time is shared out over the tools and, within one, over its soak tests.
seconds=$((minutes * 60 / ${#tools[@]}))
status=0
for t in "${tools[@]}"; do
  read -r binary filter <<<"${filters[$t]}"
  tests=$(tr ':' '\n' <<<"$filter" | wc -l)
  TOLVAN_SOAK_SECONDS=$((seconds / tests > 0 ? seconds / tests : 1)) QT_QPA_PLATFORM=offscreen \
    "build/dev/bin/$binary" --gtest_filter="$filter" --gtest_brief=1 | grep -v '^\(Running main\|Note: Google\)' ||
    status=1
done
exit $status

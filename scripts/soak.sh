#!/usr/bin/env bash
# Runs the scenario soaks on random seeds for as long as asked (not part of the test command; the
# test suite runs a fixed slice of each). Prints per tool the scenarios and steps run and every
# violation with its seed and its shrunk step list, ready to paste into the tool's table test.
#   scripts/soak.sh [MINUTES] [TOOL]       TOOL: one of the tools below, or all (the default; the
#                                          time is shared out over them)
# One seed again: TOLVAN_SOAK_SEED=N build/dev/bin/tolvan_simulators_tests --gtest_filter='ChangerSimulatorSoak.*'
# TOLVAN_SOAK_PRESET=asan runs the asan build instead of dev (built if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-5}
tool=${2:-all}
declare -A filters=(
  [changer]="tolvan_simulators_tests ChangerSimulatorSoak.DeviceAndUserSteps*:ChangerSimulatorSoak.LineFaults*"
  [cashless]="tolvan_simulators_tests CashlessSimulatorSoak.CardsVends*"
  [settings]="tolvan_service_tests SettingsSoak.*NoTableWritten*"
  [vending]="tolvan_simulators_tests VendingMachineSoak.Scenarios*:VendingMachineSoak.AlternativePayoutScenarios*"
  [bills]="tolvan_mdb_sim_tests BillSoakScenarios.*BillOnce:BillSoakScenarios.*Firmware26"
  [cctalk]="tolvan_cctalk_tests CcTalkSimulatorSoak.Coins*"
  [k7]="tolvan_hosts_tests K7SimulatorSoak.Coins*"
  [bdv]="tolvan_hosts_tests BdvSimulatorSoak.CoinsPrices*:BdvSimulatorSoak.SimplexV*"
  [endtest]="tolvan_service_tests EndTestSoak.Verdicts*"
  [changer-poll]="tolvan_mdb_tests ChangerPollScenarios.*ReportItLost:ChangerPollScenarios.*Firmware26:ChangerPollScenarios.Independent*"
  [cli-tables]="tolvan_cli_tests CliSoak.Commands*"
)
order=(changer cashless settings vending bills cctalk k7 bdv endtest changer-poll cli-tables)
if [[ $tool == all ]]; then
  tools=("${order[@]}")
elif [[ -n ${filters[$tool]:-} ]]; then
  tools=("$tool")
else
  echo "unknown tool '$tool' (${order[*]})" >&2
  exit 2
fi
preset=${TOLVAN_SOAK_PRESET:-dev}
if [[ ! -d build/$preset ]]; then
  cmake --preset "$preset" >/dev/null
fi
targets=()
for t in "${tools[@]}"; do
  read -r binary _ <<<"${filters[$t]}"
  [[ " ${targets[*]} " == *" $binary "* ]] || targets+=("$binary")
done
# The CLI soak runs the real tolvan-cli against tester-sim.
[[ " ${tools[*]} " == *" cli-tables "* ]] && targets+=(tolvan-cli tester-sim)
cmake --build --preset "$preset" -j3 --target "${targets[@]}" >&2

# The time is shared out over the tools and, within one, over its soak tests.
seconds=$((minutes * 60 / ${#tools[@]}))
status=0
for t in "${tools[@]}"; do
  read -r binary filter <<<"${filters[$t]}"
  tests=$(tr ':' '\n' <<<"$filter" | wc -l)
  TOLVAN_SOAK_SECONDS=$((seconds / tests > 0 ? seconds / tests : 1)) QT_QPA_PLATFORM=offscreen \
    "build/$preset/bin/$binary" --gtest_filter="$filter" --gtest_brief=1 | grep -v '^\(Running main\|Note: Google\)' ||
    status=1
done
exit $status

#!/usr/bin/env bash
# Card vends through every fault kind at once: tester-sim with nak, checksum, drop, silence, split and
# late at probability 0.05 on the cashless reader, and RUNS runs of `tolvan-cli cashless vend 0.80`
# over the pseudo-terminal, a card of 5.00 presented once each run's start-up is under way. Prints
# the exit codes and the reasons of the runs that failed.
# Usage: bench/cashless_fault_soak.sh [build/release/bin] [runs] [firmware]
set -euo pipefail
bin=$(cd "${1:-build/release/bin}" && pwd)
runs=${2:-50}
firmware=${3:-2.7}
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=bench/tester_sim_fifo.sh
source "$(dirname "$0")/tester_sim_fifo.sh"
seed=11
start_tester_sim "$bin" "$firmware"
for kind in nak checksum drop silence split late; do echo "fault $kind prob 0.05 at cashless" >&3; done
declare -A exits
: >"$work/reasons"
for _ in $(seq "$runs"); do
  (cd "$work" && timeout 60 "$bin/tolvan-cli" cashless vend 0.80 --wait 10 --port "$pts" >"$work/last" 2>&1) &
  cli=$!
  sleep 1.5
  echo "card 5.00" >&3
  rc=0
  wait "$cli" || rc=$?
  exits[$rc]=$((${exits[$rc]:-0} + 1))
  [ "$rc" -eq 0 ] || tail -n 1 "$work/last" | sed 's|/dev/pts/[0-9]*|PTS|' >>"$work/reasons"
done
echo "firmware $firmware, $runs vends:$(for k in "${!exits[@]}"; do printf ' exit %s: %s' "$k" "${exits[$k]}"; done)"
sort "$work/reasons" | uniq -c

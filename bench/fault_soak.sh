#!/usr/bin/env bash
# The long soak: tester-sim with every fault kind at once (probability 0.05), a customer inserting
# one 1.00 coin every half second during the first half of the run, and tolvan-cli polling the
# changer over the pseudo-terminal. Prints the credit, the answers reported lost with the value of
# the coins in them, and the ledger: credit + lost value = ledger.
# Usage: bench/fault_soak.sh [build/dev/bin] [polls] [firmware]
set -euo pipefail
bin=$(cd "${1:-build/dev/bin}" && pwd)
polls=${2:-6000}
firmware=${3:-2.6}
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; kill "$sim" "$feeder" 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=bench/tester_sim_fifo.sh
source "$(dirname "$0")/tester_sim_fifo.sh"
seed=7
start_tester_sim "$bin" "$firmware"
for kind in nak checksum drop silence split late; do echo "fault $kind prob 0.05 at changer" >&3; done
# The coins begin once the session has started (its RESET clears the changer's events). A poll
# takes about 40 ms under these faults: the coins end well before the polls do.
(
  sleep 3
  for _ in $(seq $((polls / 30))); do echo "coin 4" >&3; sleep 0.5; done
) &
feeder=$!
start=$(date +%s%N)
result=$(cd "$work" && "$bin/tolvan-cli" --json changer poll --port "$pts" --count "$polls" 2>/dev/null || true)
end=$(date +%s%N)
kill "$feeder" 2>/dev/null || true
echo ledger >&3
sleep 0.5
credit=$(echo "$result" | sed -n 's/.*"VmcCredit": \([0-9.]*\).*/\1/p')
lost=$(echo "$result" | sed -n 's/.*"LostAnswers": \([0-9]*\).*/\1/p')
lostValue=$(echo "$result" | sed -n 's/.*"LostCoinValue": \([0-9.]*\).*/\1/p')
stale=$(echo "$result" | sed -n 's/.*"StaleBytes": \([0-9]*\).*/\1/p')
ledger=$(grep '^ok {' "$work/out" | tail -n 1 | sed -n 's/.*"coins_in_value": \([0-9.]*\).*/\1/p')
echo "firmware $firmware, $polls polls in $(((end - start) / 1000000)) ms"
echo "credit ${credit:-?}, lost answers ${lost:-?} with coins of ${lostValue:-?}, stale bytes ${stale:-?}, ledger ${ledger:-?}"

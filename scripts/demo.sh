#!/usr/bin/env bash
# Tolvan's demo on its virtual Tester: tester-sim serves a pseudo-terminal, tolvan-cli talks to it
# over the real serial path as the vending machine controller, and a few coins go in.
set -euo pipefail
bin=${1:-build/dev/bin}
dir=$(mktemp -d)
mkfifo "$dir/control"
"$bin/tester-sim" --link "$dir/tester" <"$dir/control" >"$dir/sim.log" 2>&1 &
sim=$!
exec 3>"$dir/control"
trap 'exec 3>&-; kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do [ -e "$dir/tester" ] && break; sleep 0.05; done

cli() { echo "\$ tolvan-cli $*"; "$bin/tolvan-cli" --port-map "COM1=$dir/tester" "$@" --port COM1; echo; }
say() { echo "# $*"; }

say "The Tester answers on the configured port COM1 (mapped to the virtual Tester)"
cli tester check
say "Changer start-up: RESET, POLL, SETUP, EXPANSION IDENTIFICATION, TUBE STATUS, COIN TYPE"
cli changer startup
say "A customer inserts a coin of type 2 (to its tube) and one of type 4 (to the cash box)"
echo "coin 2 tube" >&3
echo "coin 4 cashbox" >&3
sleep 0.2
say "The controller polls: 52 = coin type 2 to its tube (then its tube count), 44 = type 4 to the cash box"
cli mdb send 0B
cli mdb send 0B
say "The virtual Tester's ledger"
echo "ledger" >&3
sleep 0.2
tail -n 1 "$dir/sim.log"

#!/usr/bin/env bash
# Time and peak memory of `tolvan-cli monitor decode` on a long-term file of 10,000,000 records
# (80 MB of MDB polls), for each output format. Memory must not grow with the file.
# Usage: bench/decode_large_file.sh [build/release/bin] [records]
set -euo pipefail
bin=${1:-build/release/bin}
records=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# POLL 0B 0B, answer 02 00 02*, ACK 00: seven records, doubled until there are enough.
printf '10640bnn000a0bnn400c02nn400a00nn500a02nn000600nn10ff0bnn' >"$work/lines"
while [ "$(stat -c %s "$work/lines")" -lt $((records * 8)) ]; do
  cat "$work/lines" "$work/lines" >"$work/twice" && mv "$work/twice" "$work/lines"
done
file="$work/MDBMon0.bin"
{
  printf 'Quibus Monitoring:nnnnnnnnnnnnnnDate : 14.12.2026  Time : 05:07nData - Coded:nn'
  head -c $((records * 8)) "$work/lines"
} >"$file"
echo "$records records, $(($(stat -c %s "$file") / 1000000)) MB"

for format in tsv text json; do
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%e %U %S %M' -o "$work/used" "$bin/tolvan-cli" monitor decode --format "$format" "$file" >/dev/null
    read -r seconds user system kb <"$work/used"
    echo "$format: ${seconds} s elapsed (${user} s user, ${system} s system), peak ${kb} KB resident"
  else
    start=$(date +%s%N)
    "$bin/tolvan-cli" monitor decode --format "$format" "$file" >/dev/null
    echo "$format: $((($(date +%s%N) - start) / 1000000)) ms (install 'time' for the peak memory)"
  fi
done

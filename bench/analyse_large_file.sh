#!/usr/bin/env bash
# Peak memory (and time) of `tolvan-cli monitor analyse` and `monitor export` on long-term files of
# growing size: read as a stream, the memory must stay the same whatever the file's size.
# Usage: bench/analyse_large_file.sh [build/release/bin] [records...]   (default 1000000 10000000)
set -euo pipefail
bin=${1:-build/release/bin}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# POLL 0B 0B, answer 02 00 02*, ACK 00, then a POLL left unanswered: a finding every other exchange.
printf '10640bnn000a0bnn400c02nn400a00nn500a02nn000600nn10ff0bnn' >"$work/unit"
measure() { # label, command...
  local label=$1
  shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%e %M' -o "$work/used" "$@" >/dev/null || true
    read -r seconds kb <"$work/used"
    printf '  %-16s %8s s  peak %7s KB resident\n' "$label" "$seconds" "$kb"
  else
    "$@" >/dev/null || true
    echo "  $label: install 'time' for the peak memory"
  fi
}
for records in "${sizes[@]}"; do
  cp "$work/unit" "$work/lines"
  while [ "$(stat -c %s "$work/lines")" -lt $((records * 8)) ]; do
    cat "$work/lines" "$work/lines" >"$work/twice" && mv "$work/twice" "$work/lines"
  done
  file="$work/MDBMon0.bin"
  {
    printf 'Quibus Monitoring:nnnnnnnnnnnnnnDate : 14.12.2026  Time : 05:07nData - Coded:nn'
    head -c $((records * 8)) "$work/lines"
  } >"$file"
  rm -f "$work/lines"
  echo "$records records, $(($(stat -c %s "$file") / 1000000)) MB"
  measure "analyse text" "$bin/tolvan-cli" monitor analyse --fail-on never "$file"
  measure "analyse json" "$bin/tolvan-cli" monitor analyse --fail-on never --format json "$file"
  for to in csv jsonl pcap; do
    measure "export $to" "$bin/tolvan-cli" monitor export --to "$to" -o /dev/null "$file"
  done
  rm -f "$file"
done

#!/usr/bin/env bash
# Time from starting tolvan to its main window shown (offscreen), as the median of runs.
# Usage: bench/startup_time.sh [build/release/bin] [runs]
set -euo pipefail
bin=${1:-build/release/bin}
runs=${2:-11}
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
cp -r "$(dirname "$0")/../resources/Textfiles" "$base/"
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  QT_QPA_PLATFORM=offscreen "$bin/tolvan" --base-dir "$base" --measure-startup >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "tolvan start to shown main window (whole process, offscreen): median ${median} ms over ${runs} runs"
echo "all: $(echo "$sorted" | tr '\n' ' ')"

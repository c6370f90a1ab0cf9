#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang) and runs each for a while (not part of the test command).
#   scripts/fuzz.sh [SECONDS-EACH]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
seconds=${1:-60}
for f in build/fuzz/bin/fuzz_*; do
  name=$(basename "$f")
  seeds=()
  case "$name" in
    fuzz_ini_file | fuzz_text_loader) seeds=(fuzz/corpus/ini) ;;
    fuzz_sim_text) seeds=(fuzz/corpus/simtext) ;;
    fuzz_tester_frames) seeds=(fuzz/corpus/tester) ;;
    fuzz_answer_decoders) seeds=(fuzz/corpus/answers) ;;
  esac
  # New inputs go to a folder of the build, never into the committed seeds.
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  echo "== $name =="
  "$f" -max_total_time="$seconds" -artifact_prefix="build/fuzz/" "$work" "${seeds[@]}"
done

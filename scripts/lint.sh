#!/usr/bin/env bash
# Formatting and clang-tidy over our sources; needs a configured dev build (compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' | grep -v '^build/')
clang-format --dry-run -Werror "${sources[@]}"
mapfile -t units < <(git ls-files '*.cpp' | grep -Ev '^(tests|fuzz|bench)/')
run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -p build/dev -j "$(nproc)" "${units[@]/#/$PWD/}" >/tmp/tolvan-tidy.log 2>&1 || {
  grep -E 'error:|warning:' /tmp/tolvan-tidy.log | sort -u | head -50
  echo "clang-tidy found problems (full log: /tmp/tolvan-tidy.log)"
  exit 1
}

#!/usr/bin/env bash
# Formatting and clang-tidy over our sources. Takes the build folder whose compilation database to
# use (default build/dev; it must be built, for the generated Qt sources). clang-tidy runs on all
# cores and skips a unit whose source, compile command, project headers and checks are unchanged
# since it last passed (the record is kept in the build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp' | grep -Ev '^(tests|fuzz|bench)/')
# clang would take GCC's precompiled headers for its own and fail: check each unit without them.
db="$build/tidy"
passed="$build/tidy-passed"
mkdir -p "$db" "$passed"
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for e in entries:
    e["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", e["command"])
json.dump(entries, open(sys.argv[2], "w"), indent=0)
PY
# A new compiler or library version checks every unit again.
common=$( {
  cat .clang-tidy
  clang-tidy --version
  dpkg-query -W g++ qt6-base-dev libcli11-dev libgtest-dev libfmt-dev libhidapi-dev 2>/dev/null || true
  git ls-files -z '*.h' | xargs -0 cat
} | sha256sum | cut -c1-64)
declare -A keyOf
todo=()
for u in "${units[@]}"; do
  command=$(grep -F "\"file\": \"$PWD/$u\"" -B2 "$db/compile_commands.json" | head -3 || true)
  key=$( { echo "$common"; echo "$command"; cat "$u"; } | sha256sum | cut -c1-64)
  keyOf[$u]=$key
  [ -e "$passed/$key" ] || todo+=("$u")
done
echo "clang-tidy: ${#todo[@]} of ${#units[@]} units to check"
[ ${#todo[@]} -eq 0 ] && exit 0
log="$build/clang-tidy.log"
if ! run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -p "$db" -j "$(nproc)" \
    "${todo[@]/#/$PWD/}" >"$log" 2>&1; then
  grep -E 'error:|warning:' "$log" | sort -u | head -50
  echo "clang-tidy found problems (full log: $log)"
  exit 1
fi
for u in "${todo[@]}"; do touch "$passed/${keyOf[$u]}"; done

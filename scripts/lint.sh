#!/usr/bin/env bash
# Formatting and clang-tidy over our sources. Takes the build folder whose compilation database to
# use (default build/dev; it must be built, for the generated Qt sources and the header lists).
# clang-tidy runs on all cores and skips a unit whose source, compile command, the project headers
# it includes, the checks and the tool and library versions are those of a run that passed. Like
# ccache, the record is kept per machine (TOLVAN_TIDY_CACHE, default ~/.cache/tolvan/tidy-passed),
# so a fresh clone on the same machine skips what a lint there already passed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp' | grep -Ev '^(tests|fuzz|bench)/')
# clang would take GCC's precompiled headers for its own and fail: check each unit without them.
db="$build/tidy"
passed=${TOLVAN_TIDY_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tolvan/tidy-passed}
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
  clang-tidy-22 --version
  dpkg-query -W g++ qt6-base-dev libcli11-dev libgtest-dev libfmt-dev libhidapi-dev 2>/dev/null || true
} | sha256sum | cut -c1-64)
# Each unit's key: its compile command with the clone's folder taken out, and the contents of the
# source and of every non-system file the build saw it include; all project headers for a unit the
# build has no header list of.
declare -A keyOf
todo=()
while read -r u key; do
  keyOf[$u]=$key
  [ -e "$passed/$key" ] || todo+=("$u")
done < <(python3 - "$common" "$build" "$PWD" "${units[@]}" <<'PY'
import hashlib, json, os, re, subprocess, sys
common, build, root, units = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
entries = {e["file"]: e for e in json.load(open(os.path.join(build, "tidy", "compile_commands.json")))}
deps, target = {}, None
listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
for line in listing.splitlines():
    if line and not line.startswith(" "):
        target = line.split(": #deps")[0] if line.rstrip().endswith("(VALID)") else None
        if target:
            deps[target] = []
    elif line.strip() and target:
        deps[target].append(line.strip())
digests = {}
def digest(path):
    if path not in digests:
        with open(path, "rb") as f:
            digests[path] = hashlib.sha256(f.read()).hexdigest()
    return digests[path]
headers = None
for u in units:
    e = entries.get(os.path.join(root, u), {"command": "", "directory": root})
    key = hashlib.sha256((common + e["command"]).replace(root, "<clone>").encode())
    files = deps.get(next(iter(re.findall(r" -o (\S+)", e["command"])), ""))
    if files is None:
        if headers is None:
            headers = subprocess.run(["git", "ls-files", "*.h"], capture_output=True, text=True).stdout.split()
        files = [os.path.join(root, f) for f in [u] + headers]
    for f in files:
        path = os.path.normpath(os.path.join(e["directory"], f))
        if not path.startswith("/usr/"):
            key.update((os.path.relpath(path, root) + digest(path)).encode())
    print(u, key.hexdigest())
PY
)
if [ ${#keyOf[@]} -ne ${#units[@]} ]; then
  echo "lint: could not work out which units to check" >&2
  exit 1
fi
echo "clang-tidy: ${#todo[@]} of ${#units[@]} units to check"
[ ${#todo[@]} -eq 0 ] && exit 0
log="$build/clang-tidy.log"
if ! run-clang-tidy-22 -quiet -extra-arg=-Wno-unknown-warning-option -p "$db" -j "$(nproc)" \
    "${todo[@]/#/$PWD/}" >"$log" 2>&1; then
  grep -E 'error:|warning:' "$log" | sort -u | head -50
  echo "clang-tidy found problems (full log: $log)"
  exit 1
fi
for u in "${todo[@]}"; do touch "$passed/${keyOf[$u]}"; done

# Sourced by the soak scripts: starts tester-sim at the given firmware in the folder $work (with the
# program's text files), its commands on file descriptor 3. Sets $sim (its pid) and $pts (its port).
# Usage: start_tester_sim BIN FIRMWARE
start_tester_sim() {
  cp -r "$(dirname "${BASH_SOURCE[0]}")/../resources/Textfiles" "$work/"
  printf '[tester]\nfirmware = %s\nseed = %s\n' "$2" "${seed:-7}" >"$work/devices.ini"
  mkfifo "$work/in"
  "$1/tester-sim" --config "$work/devices.ini" <"$work/in" >"$work/out" 2>/dev/null &
  sim=$!
  exec 3>"$work/in"
  until [ -s "$work/out" ]; do sleep 0.05; done
  pts=$(head -n 1 "$work/out")
}

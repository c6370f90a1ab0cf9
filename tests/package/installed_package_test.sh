#!/usr/bin/env bash
# The package unpacked into a throw-away root: the installed programs start from there.
#   installed_package_test.sh DEB    exit 77 (skipped) without dpkg-deb or without the package
set -euo pipefail
deb=${1:-}
command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb is missing"; exit 77; }
[ -n "$deb" ] && [ -f "$deb" ] || { echo "skipped: no package at '$deb' (scripts/package.sh builds it)"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
"$bin/tolvan-cli" --version | grep -qx "tolvan-cli $(dpkg-deb -f "$deb" Version)" || { echo "FAIL: tolvan-cli --version"; exit 1; }
"$bin/tester-sim" --help | grep -q "^Usage: .*tester-sim" || { echo "FAIL: tester-sim --help"; exit 1; }
for f in usr/bin/tolvan usr/bin/tolvan-extcap usr/lib/libZekHidAPI.so usr/share/tolvan/Textfiles/Booter.DEF \
         usr/lib/udev/rules.d/70-tolvan-tester.rules usr/share/applications/tolvan.desktop \
         usr/share/metainfo/de.zek.Tolvan.metainfo.xml usr/share/bash-completion/completions/tolvan-cli \
         usr/share/man/man1/tolvan-cli.1.gz; do
  [ -e "$root/$f" ] || { echo "FAIL: $f is not in the package"; exit 1; }
done
[ -L "$(echo "$root"/usr/lib/*/wireshark/extcap/tolvan-extcap)" ] || { echo "FAIL: no extcap link"; exit 1; }
echo "the installed tolvan-cli and tester-sim start"

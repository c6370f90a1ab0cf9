#!/usr/bin/env bash
# Builds the Debian package tolvan_VERSION_amd64.deb from the release build: the installed tree
# under /usr, compressed manual pages, stripped programs, the link into Wireshark's extcap folder,
# Depends worked out by dpkg-shlibdeps from what the programs really link. Then lintian checks it
# (a lintian error fails the script) and the package is unpacked into a throw-away root, where the
# installed programs must start.
#   scripts/package.sh [OUT_DIR]     (default: build/release; the release preset is built first)
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/build/release}

# The packaging tools are this script's own needs, not the build's.
needed=()
for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev lintian:lintian strip:binutils; do
  command -v "${tool%%:*}" >/dev/null || needed+=("${tool#*:}")
done
if [ ${#needed[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing the packaging tools: ${needed[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null
fi

[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release -j3 >/dev/null

version=$(sed -n 's/^project(Tolvan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/tolvan
DESTDIR=$stage cmake --install build/release --prefix /usr >/dev/null

# Wireshark runs every program in its extcap folder.
mkdir -p "$stage/usr/lib/$multiarch/wireshark/extcap"
ln -s ../../../../bin/tolvan-extcap "$stage/usr/lib/$multiarch/wireshark/extcap/tolvan-extcap"

find "$stage" -type f \( -perm -u+x -o -name '*.so' \) -exec sh -c \
  'file -b "$1" | grep -q ELF && strip --strip-unneeded --remove-section=.comment --remove-section=.note "$1"' _ {} \;
chmod 644 "$stage"/usr/lib/*.so
gzip -9n "$stage"/usr/share/man/man1/*.1

doc=$stage/usr/share/doc/tolvan
mkdir -p "$doc"
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tolvan

Files: *
Copyright: 2026 ZEK and the Tolvan developers
License: proprietary
 All rights reserved. The package may be installed and used by the customers of ZEK.
COPYRIGHT
printf 'tolvan (%s) unstable; urgency=medium\n\n  * Release %s, built from the release preset.\n\n -- Tolvan developers <tolvan@zek.example>  %s\n' \
  "$version" "$version" "$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")" |
  gzip -9n > "$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a control file of a source tree.
mkdir -p "$work/src/debian"
printf 'Source: tolvan\n\nPackage: tolvan\nArchitecture: any\n' > "$work/src/debian/control"
elves=$(find "$stage" -type f -exec sh -c 'file -b "$1" | grep -q ELF && echo "$1"' _ {} \;)
# shellcheck disable=SC2086
depends=$(cd "$work/src" && dpkg-shlibdeps -O $elves 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
# libZekHidAPI.so sits in the library folder, where the program looks for it.
echo "activate-noawait ldconfig" > "$stage/DEBIAN/triggers"
(cd "$stage" && find usr -type f -exec md5sum {} + | sort -k2) > "$stage/DEBIAN/md5sums"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: tolvan
Version: $version
Architecture: $arch
Maintainer: Tolvan developers <tolvan@zek.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Suggests: wireshark | tshark
Section: electronics
Priority: optional
Description: service and test tool for vending machine payment peripherals
 Tolvan reaches MDB coin changers, bill validators and cashless readers, K7
 and ccTalk validators and BDV/Simplex V changers through the Tester adapter
 on a serial port or USB: it plays the vending machine controller towards
 them, monitors and decodes bus traffic and services the maker's changers.
 .
 The package holds the window program tolvan, its headless face tolvan-cli,
 the virtual Tester tester-sim, the USB HID library libZekHidAPI.so, the udev
 rule that gives the logged-in user the Tester, and tolvan-extcap, which hands
 the live MDB bus to Wireshark.
CONTROL

mkdir -p "$out"
deb=$out/tolvan_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
echo "lintian:"
lintian --display-level '>=pedantic' --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root'; [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "lintian found errors"; exit 1; }
tests/package/installed_package_test.sh "$deb"

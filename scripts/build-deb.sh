#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Ostravel: the VST3 and LV2 plug-ins in the system's plug-in
# folders, the standalone application as `ostravel` with its desktop entry, icon, kit MIME type
# and AppStream metainfo, and `ostravel-render` with its manual page.
#
#   build-deb.sh [BUILD_DIR [OUTPUT_DIR]]
#
# It installs what it needs (scripts/install-packages.sh), builds the release tree BUILD_DIR
# (default build/release, the one build-and-install.sh builds), assembles the package in a scratch
# folder inside it and writes ostravel_VERSION_ARCH.deb into OUTPUT_DIR (default BUILD_DIR). The
# version is the project's, the dependencies are read from the binaries and the libraries they
# open by name (dpkg-shlibdeps).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/release}")"
output="$(realpath -m "${2:-$build}")"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTRAVEL_BUILD_TESTS=OFF -DOSTRAVEL_BUILD_STANDALONE=ON -DOSTRAVEL_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j2 --target Ostravel_VST3 Ostravel_LV2 Ostravel_Standalone ostravel-render

# shellcheck source=/dev/null
source "$build/packaging/package.env"
artefacts="$build/Ostravel_artefacts/Release"
render="$build/tools/render/ostravel-render"
arch="$(dpkg --print-architecture)"
# Every date in the package is the release's, so one commit always makes the same package.
export SOURCE_DATE_EPOCH="$OSTRAVEL_RELEASE_EPOCH"
maintainer="$OSTRAVEL_COMPANY <$OSTRAVEL_SUPPORT_EMAIL>"

scratch="$build/deb"
package="$scratch/ostravel"
rm -rf "$scratch"
mkdir -p "$package/DEBIAN" "$output"
doc="$package/usr/share/doc/ostravel"
install -d "$package/usr/bin" "$package/usr/lib/vst3" "$package/usr/lib/lv2" \
    "$package/usr/share/metainfo" "$package/usr/share/man/man1" "$doc"

# The binaries, stripped of their symbol tables as Debian's own packages are (the plug-ins
# keep their dynamic entry points).
install -m 0755 "$artefacts/Standalone/Ostravel" "$package/usr/bin/ostravel"
install -m 0755 "$render" "$package/usr/bin/ostravel-render"
cp -R "$artefacts/VST3/Ostravel.vst3" "$package/usr/lib/vst3/"
cp -R "$artefacts/LV2/Ostravel.lv2" "$package/usr/lib/lv2/"
find "$package/usr/lib" -type d -exec chmod 0755 {} +
find "$package/usr/lib" -type f -exec chmod 0644 {} +
for binary in "$package/usr/bin/"* "$package/usr/lib/vst3/Ostravel.vst3/Contents/$(uname -m)-linux/Ostravel.so" \
    "$package/usr/lib/lv2/Ostravel.lv2/libOstravel.so"; do
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$binary"
done

# The desktop: entry, kit MIME type, icon and AppStream metainfo.
"$root/scripts/install-desktop-files.sh" "$build" "$package/usr/share" ostravel
install -m 0644 "$build/packaging/$OSTRAVEL_APP_ID.metainfo.xml" "$package/usr/share/metainfo/"

# The manual page is the renderer's own --help, so it names every option the program has.
help2man --no-info --no-discard-stderr --version-string="$OSTRAVEL_VERSION" \
    --name="render the Ostravel drum machine offline, and build its kits" \
    --output="$scratch/ostravel-render.1" "$render"
gzip -9n <"$scratch/ostravel-render.1" >"$package/usr/share/man/man1/ostravel-render.1.gz"
gzip -9n <"$build/packaging/ostravel.1" >"$package/usr/share/man/man1/ostravel.1.gz"
chmod 0644 "$package/usr/share/man/man1/"*.gz

# The README, the changelog of this native package and the machine-readable copyright, whose
# third-party parts are the README's licence table.
install -m 0644 "$root/README.md" "$doc/README.md"
{
    echo "ostravel ($OSTRAVEL_VERSION) unstable; urgency=medium"
    echo
    echo "  * Release $OSTRAVEL_VERSION."
    echo
    echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

third_party="$(awk -F'|' '
    /^\| Part \| Debian package \|/ { table = 1; next }
    table && /^\|---/ { next }
    table && /^\|/ {
        for (i = 2; i <= 5; ++i) { gsub(/^ +| +$|`/, "", $i) }
        printf " %s (Debian: %s): %s; for %s.\n", $2, $3, $4, $5
        next
    }
    table { exit }' "$root/README.md")"
if [[ -z "$third_party" ]]; then
    echo "README.md has no licence table (| Part | Debian package | ...) for the copyright file" >&2
    exit 1
fi
# The licence by its name in Debian's copyright format (GPL-3.0-or-later is GPL-3+ there).
licence="$(sed -E 's/^([A-Z]+-[0-9]+)\.0-or-later$/\1+/; s/^([A-Z]+-[0-9]+)\.0-only$/\1/' <<<"$OSTRAVEL_LICENSE_SPDX")"
cat >"$doc/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Ostravel
Upstream-Contact: $maintainer
Source: $OSTRAVEL_HOMEPAGE
Comment: The binaries are built with these third-party parts, as Debian packages
 them; each package's terms are in /usr/share/doc/PACKAGE/copyright:
 .
$third_party
 .
 The GPL-3 parts are why the whole program is under the GPL.

Files: *
Copyright: $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) $OSTRAVEL_COMPANY
License: $licence

License: $licence
 This program is free software: you can redistribute it and/or modify it under
 the terms of the GNU General Public License as published by the Free Software
 Foundation, either version 3 of the License, or (at your option) any later
 version.
 .
 This program is distributed in the hope that it will be useful, but WITHOUT ANY
 WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A
 PARTICULAR PURPOSE. See the GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License version
 3 can be found in "/usr/share/common-licenses/GPL-3".
EOF
chmod 0644 "$doc/copyright"

# The dependencies, from the libraries the binaries link (dpkg-shlibdeps reads a control file),
# and from those the instrument opens by name when a feature first needs them, which no binary
# links: a stand-in library outside the package links exactly those, for dpkg-shlibdeps to read.
mkdir -p "$scratch/debian"
printf 'Source: ostravel\n\nPackage: ostravel\nArchitecture: any\n' >"$scratch/debian/control"
opened=()
for soname in $OSTRAVEL_OPENED_LIBRARIES; do opened+=("-l:$soname"); done
cc -shared -x c /dev/null -o "$scratch/opened-libraries.so" -Wl,--no-as-needed "${opened[@]}"
depends="$(cd "$scratch" && dpkg-shlibdeps -O --warnings=0 \
    "ostravel/usr/bin/ostravel" "ostravel/usr/bin/ostravel-render" \
    "ostravel/usr/lib/vst3/Ostravel.vst3/Contents/$(uname -m)-linux/Ostravel.so" \
    "ostravel/usr/lib/lv2/Ostravel.lv2/libOstravel.so" "opened-libraries.so" | sed -n 's/^shlibs:Depends=//p')"

cat >"$package/DEBIAN/control" <<EOF
Package: ostravel
Version: $OSTRAVEL_VERSION
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -s -k --apparent-size "$package/usr" | cut -f1)
Depends: $depends
Recommends: hydrogen-drumkits, libjack-jackd2-0 | libjack-0.125
Suggests: jackd2
Section: sound
Priority: optional
Homepage: $OSTRAVEL_HOMEPAGE
Description: drum machine: 12-bit percussion sampler and pattern sequencer
 Ostravel is a drum machine as VST3 and LV2 instrument plug-ins and a
 standalone application (JACK or ALSA): 32 pads in four banks, eight voices each
 tied to its own output, a 12-bit sample memory of four 2.5-second zones,
 output filters and a 100-segment step sequencer chained into a song.
 .
 It opens with a demo kit and beat, loads samples, records from its input,
 chops breaks across a bank, opens Hydrogen and SFZ kits and hands grooves and
 sounds to the DAW by drag and drop. ostravel-render renders kits, songs, stems
 and single pads offline and builds kits from audio files.
EOF
(cd "$package" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$package/DEBIAN/control" "$package/DEBIAN/md5sums"

deb="$output/ostravel_${OSTRAVEL_VERSION}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$package" "$deb" >/dev/null
echo "Built $deb"

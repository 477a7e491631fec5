#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project builds, tests or runs with. Safe to run again:
# when everything is present already it touches nothing and needs no network.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libaubio-dev libarchive-dev libsndfile1-dev
    sox flac vorbis-tools lame opus-tools sndfile-programs
    hydrogen hydrogen-drumkits
    lilv-utils serdi sordi lv2-dev
    libgtest-dev libbenchmark-dev avldrums.lv2
    clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core libxtst-dev
    libjack-jackd2-dev
    dpkg-dev lintian desktop-file-utils appstream shared-mime-info help2man librsvg2-bin file
    x11-utils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

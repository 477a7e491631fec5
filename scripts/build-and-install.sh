#!/usr/bin/env bash
# The main job: install what is needed, build the VST3 and the standalone application, and
# install Ostravel.vst3 into the user's VST3 folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTRAVEL_BUILD_TESTS=OFF -DOSTRAVEL_BUILD_STANDALONE=ON
cmake --build "$build" -j2

bundle="$build/Ostravel_artefacts/Release/VST3/Ostravel.vst3"
target="$HOME/.vst3/Ostravel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$target"
cp -R "$bundle" "$target"
echo "Installed $target"
echo "Standalone application: $build/Ostravel_artefacts/Release/Standalone/Ostravel"

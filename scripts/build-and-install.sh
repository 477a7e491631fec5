#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main job: install what is needed, build the plug-in (VST3, LV2, standalone application)
# and ostravel-render, install them for the user (the standalone with its desktop entry), and
# render the demo to a WAV file, so that a machine without a DAW or a display shows the
# instrument working.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTRAVEL_BUILD_TESTS=OFF -DOSTRAVEL_BUILD_STANDALONE=ON -DOSTRAVEL_BUILD_TOOLS=ON
cmake --build "$build" -j2

"$root/scripts/install-user.sh" "$build"

demo="$build/ostravel-demo.wav"
"$HOME/.local/bin/ostravel-render" --segment 0 --bars 4 -o "$demo"
echo "Demo render (the demo kit's demo segment, 4 bars): $demo"
echo "Standalone application: $HOME/.local/bin/ostravel (and Ostravel in the desktop's menu)"

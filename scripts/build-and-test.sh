#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds the plug-in, the test suite and the benchmarks (built so that
# none can fall behind the code it measures; they are run by hand), and runs the whole suite.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh"

build="$root/build/tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTRAVEL_BUILD_TESTS=ON -DOSTRAVEL_BUILD_STANDALONE=OFF -DOSTRAVEL_BUILD_BENCHMARKS=ON
cmake --build "$build" -j2

cd "$build"
exec ctest --output-on-failure --timeout 1200

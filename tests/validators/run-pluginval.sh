#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the shared plug-in validators on the built VST3: pluginval at its strictest level with
# Steinberg's validator as one of its tests ("strict"), or pluginval with its test order and
# values randomised ("randomised", the seed printed so that a failure can be repeated).
# The validators live outside this repository, beside it in ../shared/validators; when they are
# not there the check says so and is reported as skipped.
#
#   run-pluginval.sh strict|randomised PATH/TO/Ostravel.vst3 SOURCE_ROOT
set -euo pipefail

mode="$1"
bundle="$2"
validators="$(cd "$3/.." && pwd)/shared/validators/bin"

if [[ ! -x "$validators/pluginval" || ! -x "$validators/vst3-validator" ]]; then
    echo "SKIPPED: no plug-in validators at $validators (they come with the shared folder beside the repository)"
    exit 77
fi

case "$mode" in
    strict)
        arguments=(--strictness-level 10 --vst3validator "$validators/vst3-validator")
        ;;
    randomised)
        seed="${OSTRAVEL_PLUGINVAL_SEED:-$((RANDOM * 32768 + RANDOM))}"
        echo "pluginval random seed: $seed (repeat with OSTRAVEL_PLUGINVAL_SEED=$seed)"
        arguments=(--strictness-level 10 --randomise --random-seed "$seed")
        ;;
    *)
        echo "unknown mode: $mode" >&2
        exit 2
        ;;
esac

# pluginval writes its own log; a failed check is a line starting with "!!!" and the run exits
# non-zero.
exec xvfb-run -a "$validators/pluginval" "${arguments[@]}" --validate "$bundle"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file breaks the layering: every folder of source/ may include only itself
# and the folders below it, and the processor's member functions are defined in processor/ only.
#
#   editor -> processor -> kits -> persistence -> sequencer, memory -> engine
#
# Usage: check-include-layers.sh SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: $0 SOURCE_DIR}"
cd "$source_dir"

failures=0

# Every quoted include with a folder, as "layer/file:line:folder/header".
violations="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./##; s#^([^:]+):([0-9]+):[[:space:]]*\#[[:space:]]*include[[:space:]]*"([^"]+)".*#\1:\2:\3#' |
    awk -F: '
        BEGIN {
            allowed["engine"] = " engine "
            allowed["memory"] = " memory engine "
            allowed["sequencer"] = " sequencer engine "
            allowed["persistence"] = " persistence sequencer memory engine "
            allowed["kits"] = " kits persistence sequencer memory engine "
            allowed["processor"] = " processor kits persistence sequencer memory engine "
            allowed["editor"] = " editor processor kits persistence sequencer memory engine "
        }
        {
            split($1, path, "/"); layer = path[1]
            split($3, target, "/"); folder = target[1]
            if (!(layer in allowed))
                next
            if (index(allowed[layer], " " folder " ") == 0)
                print $1 ":" $2 ": " layer "/ may not include " $3
        }')"
if [[ -n "$violations" ]]; then
    echo "$violations"
    failures=$((failures + $(wc -l <<<"$violations")))
fi

# A definition of a Quarnel member outside processor/.
definitions="$(grep -rnE '^[A-Za-z_][A-Za-z0-9_:<>,&* ]*[ &*]Quarnel::~?[A-Za-z_][A-Za-z0-9_]*\(' \
    --include='*.h' --include='*.cpp' --exclude-dir=processor . || true)"
if [[ -n "$definitions" ]]; then
    sed 's#$#: Quarnel'"'"'s members are defined in processor/ only#' <<<"$definitions"
    failures=$((failures + $(wc -l <<<"$definitions")))
fi

if ((failures > 0)); then
    echo "$failures layering violation(s)"
    exit 1
fi
echo "layering holds"

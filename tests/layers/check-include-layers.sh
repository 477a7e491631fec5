#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file breaks the map of the code (docs/architecture.md):
#
# - Every folder includes only itself and the folders below it: the layers point down,
#
#     standalone -> editor -> processor -> kits -> persistence -> sequencer, memory -> engine
#
#   and the processor's own folders are held to the same rule inside it (the table below). A
#   part's folder never includes the composition root, processor/Instrument.h: a part is handed
#   the others it works with.
# - Every folder of source/ has its row in that table, so a new folder is given its place.
# - A class's members are defined in the folder of the header that declares the class, or in a
#   folder holding it within its layer (the commands' words, made in one file of the layer): so
#   every `Quarnel::`, `Instrument::` and `EditHistory::` definition is in processor/.
# - No class has a friend: the parts and the history meet through public surfaces only.
#
# Usage: check-include-layers.sh SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: $0 SOURCE_DIR}"
cd "$source_dir"

# Each folder and what it may include besides itself, lowest first. A file belongs to the
# longest folder that holds it. Inside the processor, each part's folder (audio/, kit/, ...)
# includes the processor's shared headers and the folders above its row, never one below: the
# parts' folders are layered too.
rules="$(
    cat <<'EOF'
engine
memory engine
sequencer engine
persistence sequencer memory engine
kits persistence sequencer memory engine
processor/parameters kits persistence sequencer memory engine
processor/history processor processor/parameters kits persistence sequencer memory engine
processor/audio processor processor/history processor/parameters kits persistence sequencer memory engine
processor/sequences processor processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor/kit processor processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor/panel processor processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor/capture processor processor/panel processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor/files processor processor/capture processor/panel processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor/exports processor processor/files processor/capture processor/panel processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
processor processor/exports processor/files processor/capture processor/panel processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
editor processor processor/exports processor/files processor/capture processor/panel processor/kit processor/sequences processor/audio processor/history processor/parameters kits persistence sequencer memory engine
plugin processor processor/history processor/parameters kits persistence sequencer memory engine
standalone editor processor processor/audio processor/capture processor/exports processor/files processor/history processor/kit processor/panel processor/parameters processor/sequences kits persistence sequencer memory engine
EOF
)"

failures=0
report() {
    if [[ -n "$1" ]]; then
        echo "$1"
        failures=$((failures + $(wc -l <<<"$1")))
    fi
}

# Every folder of source/ with files of its own has a row.
report "$(find . -mindepth 1 -type d | sed 's#^\./##' | sort | while read -r dir; do
    if ! awk -v dir="$dir" '$1 == dir { found = 1 } END { exit !found }' <<<"$rules" &&
        [[ -n "$(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))" ]]; then
        echo "$dir/: no row in the layer table of $0"
    fi
done)"

# Every quoted include with a folder, as "file:line:header", checked against the table.
report "$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./##; s#^([^:]+):([0-9]+):[[:space:]]*\#[[:space:]]*include[[:space:]]*"([^"]+)".*#\1:\2:\3#' |
    awk -F: '
        NR == FNR {
            split($0, row, " ")
            allowed[row[1]] = " " $0 " "
            next
        }
        {
            file = $1; header = $3
            from = folderOf(file); to = folderOf(header)
            if (from == "")
                next
            if (index(allowed[from], " " to " ") == 0)
                print file ":" $2 ": " from "/ may not include " header
        }
        function folderOf(path,    dir) {
            dir = path; sub(/\/[^\/]*$/, "", dir)
            while (!(dir in allowed) && index(dir, "/") > 0)
                sub(/\/[^\/]*$/, "", dir)
            return (dir in allowed) ? dir : (index(path, "/") ? path : "")
        }' <(echo "$rules") -)"

# The composition root, included from inside a part's folder.
report "$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"processor/Instrument\.h"' \
    --include='*.h' --include='*.cpp' processor/*/ | sed -E 's#^([^:]+:[0-9]+):.*#\1: a part may not include processor/Instrument.h#' || true)"

# A friend declaration anywhere.
report "$(grep -rnE '^[[:space:]]*friend[[:space:]]' --include='*.h' --include='*.cpp' . | sed -E 's#^\./##; s#^([^:]+:[0-9]+):.*#\1: no class has a friend#' || true)"

# The classes declared at namespace level in a header, as "Class header".
classes="$(grep -rnE '^(class|struct) [A-Z][A-Za-z0-9_]*( final)?( *:.*)?$' --include='*.h' . |
    sed -E 's#^\./([^:]+):[0-9]+:(class|struct) ([A-Za-z0-9_]+).*#\3 \1#')"

# Every out-of-class definition of a member, "Class::member(" where a line starts, in a folder
# that neither is nor holds its class's header's folder, or in another layer.
report "$(grep -rnE '^[A-Za-z_~][^(;]*[A-Za-z0-9_]::~?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' \
    --include='*.h' --include='*.cpp' . | grep -vE '^[^:]+:[0-9]+:(return|case|if|for|while|else|using|namespace)\b' |
    sed 's#^\./##' |
    awk '
        NR == FNR {
            header[$1] = $2
            next
        }
        {
            file = $0; sub(/:.*/, "", file)
            line = $0; sub(/^[^:]+:/, "", line); number = line; sub(/:.*/, "", number)
            text = line; sub(/^[0-9]+:/, "", text)
            head = text; sub(/\(.*/, "", head)
            if (!match(head, /[A-Za-z_][A-Za-z0-9_]*::~?[A-Za-z_][A-Za-z0-9_]*[ \t]*$/))
                next
            name = substr(head, RSTART, RLENGTH); sub(/::.*/, "", name)
            if (!(name in header))
                next
            declared = header[name]; sub(/\/[^\/]*$/, "", declared)
            defined = file; sub(/\/[^\/]*$/, "", defined)
            split(declared, d, "/"); split(defined, f, "/")
            if (d[1] != f[1] || index(declared "/", defined "/") != 1)
                print file ":" number ": " name "::, declared in " header[name] ", is defined outside " declared "/"
        }' <(echo "$classes") -)"

if ((failures > 0)); then
    echo "$failures layering violation(s)"
    exit 1
fi
echo "layering holds"

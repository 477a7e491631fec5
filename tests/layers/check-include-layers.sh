#!/usr/bin/env bash
# Fails when a source file breaks the layering: every folder of source/ may include only itself
# and the folders below it, and the processor's member functions are defined in processor/ only.
#
#   editor -> processor -> persistence -> sequencer, memory -> engine
#
# Usage: check-include-layers.sh SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: $0 SOURCE_DIR}"

declare -A allowed=(
    [engine]="engine"
    [memory]="memory engine"
    [sequencer]="sequencer engine"
    [persistence]="persistence sequencer memory engine"
    [processor]="processor persistence sequencer memory engine"
    [editor]="editor processor persistence sequencer memory engine"
)

failures=0
for layer in "${!allowed[@]}"; do
    [[ -d "$source_dir/$layer" ]] || continue
    while IFS= read -r -d '' file; do
        while IFS=: read -r line text; do
            target="$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$text")"
            [[ "$target" == */* ]] || continue
            folder="${target%%/*}"
            if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
                echo "${file#"$source_dir"/}:$line: $layer/ may not include $target"
                failures=$((failures + 1))
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)

        if [[ "$layer" != processor ]]; then
            while IFS=: read -r line _; do
                echo "${file#"$source_dir"/}:$line: Quarnel's members are defined in processor/ only"
                failures=$((failures + 1))
            done < <(grep -nE '^[A-Za-z_][A-Za-z0-9_:<>,&* ]*[ &*]Quarnel::~?[A-Za-z_][A-Za-z0-9_]*\(' "$file" || true)
        fi
    done < <(find "$source_dir/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done

if ((failures > 0)); then
    echo "$failures layering violation(s)"
    exit 1
fi
echo "layering holds"

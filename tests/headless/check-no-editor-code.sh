#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a program that never opens a window carries the editor's code, or when one that
# does lacks it. The editor is a library of its own on top of the core: the renderer and the
# benchmarks of the sound link the core alone and get its headless editor factory.
#
# Usage: check-no-editor-code.sh EDITOR_ARCHIVE CORE_ARCHIVE WITH_EDITOR -- HEADLESS...
# The editor's code is every symbol of the project's namespace that EDITOR_ARCHIVE defines and
# CORE_ARCHIVE does not (inline functions of the lower layers' headers are defined in both, and
# the headless factory shares the editor factory's name). WITH_EDITOR must define every one of
# them, each HEADLESS program none.
set -euo pipefail

if (($# < 5)) || [[ "$4" != "--" ]]; then
    echo "usage: $0 EDITOR_ARCHIVE CORE_ARCHIVE WITH_EDITOR -- HEADLESS..." >&2
    exit 2
fi
editor_archive="$1"
core_archive="$2"
with_editor="$3"
shift 4

for file in "$editor_archive" "$core_archive" "$with_editor" "$@"; do
    if [[ ! -f "$file" ]]; then
        echo "FAIL: $file does not exist" >&2
        exit 1
    fi
done

# The demangled names of the project's symbols that a file defines, one per line, sorted.
defined() {
    nm -C --defined-only "$1" 2>/dev/null | awk '$2 ~ /^[TtWwVvDdBbRru]$/ { $1 = ""; $2 = ""; print substr($0, 3) }' |
        grep '^ostravel::\|[^A-Za-z_]ostravel::' | sort -u || true
}

editor_code="$(comm -23 <(defined "$editor_archive") <(defined "$core_archive"))"
total=0
if [[ -n "$editor_code" ]]; then
    total="$(wc -l <<<"$editor_code")"
fi
if ((total == 0)); then
    echo "FAIL: $editor_archive defines nothing of its own" >&2
    exit 1
fi
echo "the editor defines $total symbols of its own"

failures=0
missing="$(comm -23 <(echo "$editor_code") <(defined "$with_editor"))"
if [[ -n "$missing" ]]; then
    echo "FAIL: $with_editor lacks $(wc -l <<<"$missing") of them, e.g. $(head -1 <<<"$missing")" >&2
    failures=1
else
    echo "OK: $(basename "$with_editor") has all $total"
fi
for program in "$@"; do
    found="$(comm -12 <(echo "$editor_code") <(defined "$program"))"
    if [[ -n "$found" ]]; then
        echo "FAIL: $program carries $(wc -l <<<"$found") of them:" >&2
        head -20 <<<"$found" >&2
        failures=1
    else
        echo "OK: $(basename "$program") carries none"
    fi
done
exit "$failures"

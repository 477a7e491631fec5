#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's build files and scripts each say their licence in their first lines (after a
# shebang); the C++ sources are covered by LICENSE as a whole. Fails when a CMake file or a shell
# script of the repository lacks the line, so a new one cannot slip in without it.
#
#   check-spdx-lines.sh SOURCE_ROOT
set -euo pipefail

root="${1:?usage: $0 SOURCE_ROOT}"
line="SPDX-License-Identifier: GPL-3.0-or-later"

missing=0
while IFS= read -r -d '' file; do
    if ! head -n 2 "$file" | grep -qF "$line"; then
        echo "FAIL: ${file#"$root"/} has no '$line' in its first lines" >&2
        missing=$((missing + 1))
    fi
done < <(find "$root" -path "$root/build" -prune -o -path "$root/.git" -prune -o \
    -type f \( -name CMakeLists.txt -o -name '*.cmake' -o -name '*.sh' \) -print0)

if ((missing == 0)); then
    echo "ok: every CMake file and shell script carries '$line'"
fi
exit "$missing"

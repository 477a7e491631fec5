#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a plug-in binary exports more than its entry points. Everything else in it (our code
# and the framework it is built with) must stay hidden: a host that loads two plug-ins built on
# different framework versions must never bind one's symbols to the other's definitions.
#
# Usage: check-exported-symbols.sh MAX_SYMBOLS BINARY ENTRY_POINT...
# Lists every defined dynamic symbol of BINARY, and fails when there are more than MAX_SYMBOLS
# of them or when one of the named entry points is not among them.
set -euo pipefail

if (($# < 3)); then
    echo "usage: $0 MAX_SYMBOLS BINARY ENTRY_POINT..." >&2
    exit 2
fi

limit="$1"
binary="$2"
shift 2

if [[ ! -f "$binary" ]]; then
    echo "FAIL: $binary does not exist" >&2
    exit 1
fi

# "address type name", one per defined symbol of the dynamic symbol table.
listing="$(nm -D --defined-only "$binary")"
names="$(awk 'NF { print $NF }' <<<"$listing" | sort)"
count=0
if [[ -n "$names" ]]; then
    count="$(wc -l <<<"$names")"
fi

echo "$binary exports $count defined dynamic symbols (at most $limit allowed):"
if ((count > 200)); then
    sed -n '1,200p' <<<"$listing"
    echo "... and $((count - 200)) more"
else
    echo "$listing"
fi

failures=0
if ((count > limit)); then
    echo "FAIL: $count exported symbols, more than $limit" >&2
    failures=1
fi
for entry in "$@"; do
    if ! grep -qxF "$entry" <<<"$names"; then
        echo "FAIL: entry point $entry is not exported" >&2
        failures=1
    fi
done

if ((failures == 0)); then
    echo "OK: the entry points $* are exported, and $count symbols in all"
fi
exit "$failures"

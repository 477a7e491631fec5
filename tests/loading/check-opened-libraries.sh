#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries the instrument opens by name when a feature first needs them, through the
# renderer: a render that uses none of those features loads none of them, each feature loads its
# own and works, and with its library gone (hidden in a private mount namespace) the feature
# fails with its one status line and the program exits normally. Chopping into equal slices needs
# no onset detector and still works without aubio.
#
#   check-opened-libraries.sh RENDERER SCRATCH_DIR AUBIO_SONAME SNDFILE_SONAME ARCHIVE_SONAME
set -euo pipefail

if (($# != 5)); then
    echo "usage: $0 RENDERER SCRATCH_DIR AUBIO_SONAME SNDFILE_SONAME ARCHIVE_SONAME" >&2
    exit 2
fi
render="$1" scratch="$2" aubio="$3" sndfile="$4" archive="$5"

rm -rf "$scratch"
mkdir -p "$scratch"
# shellcheck source=../support/check-tally.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/check-tally.sh"

# The library files a name resolves to, as the dynamic loader finds them.
library_file() { readlink -f "$(ldconfig -p | awk -v name="$1" '$1 == name && !found { print $NF; found = 1 }')"; }

# Runs the renderer with `args`, the libraries named before "--" hidden (when any): each file
# is covered by an empty one in a mount namespace of the run's own. Its output goes to $out.
run_render() {
    local hidden=()
    while [[ "$1" != "--" ]]; do
        hidden+=("$(library_file "$1")")
        shift
    done
    shift
    out="$scratch/run.out"
    if ((${#hidden[@]} == 0)); then
        "$render" "$@" >"$out" 2>&1
    else
        unshare -rm bash -c 'for f in "${@:2:$1}"; do mount --bind /dev/null "$f" || exit 90; done
                             shift $(($1 + 1)); exec "$@"' _ "${#hidden[@]}" "${hidden[@]}" "$render" "$@" \
            >"$out" 2>&1
    fi
}

# The loaded libraries of one run, by the dynamic loader's own account.
loaded_by() {
    LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld" "$render" "$@" >/dev/null 2>&1 || true
    cat "$scratch"/ld.* | sed -n 's/.*calling init: \(.*\)/\1/p' | xargs -r -n1 basename | sort -u
    rm -f "$scratch"/ld.*
}

# --- The material: the demo beat, the same as W64 (which only libsndfile reads), a real kit as a
# .h2drumkit. -----------------------------------------------------------------------------------
"$render" --bars 2 -o "$scratch/beat.wav" >/dev/null
sox "$scratch/beat.wav" "$scratch/beat.w64"
kits=/usr/share/hydrogen/data/drumkits
tar -czf "$scratch/GMRockKit.h2drumkit" -C "$kits" GMRockKit

# --- Nothing used, nothing loaded; each feature loads its library. ----------------------------
plain="$(loaded_by --bars 1 -o "$scratch/plain.wav")"
for soname in "$aubio" "$sndfile" "$archive"; do
    if grep -qx "$soname" <<<"$plain"; then fail "a plain render loads $soname"; else pass "a plain render does not load $soname"; fi
done
check_loads() {
    local soname="$1" what="$2"
    shift 2
    if grep -qx "$soname" <<<"$(loaded_by "$@")"; then pass "$what loads $soname"; else fail "$what does not load $soname"; fi
}
check_loads "$aubio" "a chop by onsets" --chop "A=$scratch/beat.wav" --bars 1 -o "$scratch/chop.wav"
check_loads "$sndfile" "importing W64" --import "0=$scratch/beat.w64" --bars 1 -o "$scratch/w64.wav"
check_loads "$archive" "opening a .h2drumkit" --kit "$scratch/GMRockKit.h2drumkit" --bars 1 -o "$scratch/kit.wav"

if ! unshare -rm true 2>/dev/null; then
    echo "SKIP: no private mount namespace here (unshare -rm), so the missing libraries are not checked"
    ((failures == 0)) || exit 1
    exit 77
fi

# --- Each library gone: the feature's one line, a normal exit; what needs none still works. ---
check_missing() {
    local soname="$1" expected="$2"
    shift 2
    local status=0
    run_render "$soname" -- "$@" || status=$?
    if ((status == 1)) && grep -qxF "$(basename "$render"): $expected" "$out"; then
        pass "without $soname: $expected"
    else
        fail "without $soname, exit $status and: $(cat "$out")"
    fi
}
check_missing "$aubio" "bank A: Finding the hits of beat.wav needs $aubio, which is not installed: chop it into equal slices instead." \
    --chop "A=$scratch/beat.wav" --bars 1 -o "$scratch/out.wav"
check_missing "$sndfile" "A1: Cannot read beat.w64: it needs $sndfile, which is not installed." \
    --import "0=$scratch/beat.w64" --bars 1 -o "$scratch/out.wav"
check_missing "$archive" "Cannot open GMRockKit.h2drumkit: reading an archive needs $archive, which is not installed." \
    --kit "$scratch/GMRockKit.h2drumkit" --bars 1 -o "$scratch/out.wav"

status=0
run_render "$aubio" -- --chop "A=$scratch/beat.wav" --equal --bars 1 -o "$scratch/equal.wav" || status=$?
if ((status == 0)) && grep -q "^bank A: Chopped beat.wav into 8 slices" "$out"; then
    pass "without $aubio, a chop into equal slices still works"
else
    fail "without $aubio, a chop into equal slices: exit $status and: $(cat "$out")"
fi
status=0
run_render "$aubio" "$sndfile" "$archive" -- --bars 1 -o "$scratch/none.wav" || status=$?
if ((status == 0)) && cmp -s "$scratch/none.wav" "$scratch/plain.wav"; then
    pass "without all three, the demo beat renders the same"
else
    fail "without all three, the demo beat: exit $status and: $(cat "$out")"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
rm -rf "$scratch"

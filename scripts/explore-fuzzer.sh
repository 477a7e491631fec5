#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An exploratory run of one of the fuzzers: random seed, for the given number of minutes
# (default 30). Usage: explore-fuzzer.sh [TARGET] [MINUTES], TARGET one of
#   state            the state restore (the default)
#   audio-import     audio file import, all formats
#   kit-file         opening kit files
#   midi-file        MIDI file reading: the renderer's, and the groove import
#   song-chain       the song chain text
#   render-arguments the renderer's command line
#   hydrogen-kit     opening Hydrogen drumkits (drumkit.xml and .h2drumkit archives)
#   sfz-kit          opening SFZ kits
# It needs the test build (./scripts/build-and-test.sh), or at least its sanitizer fuzzers and
# seed writers. Every input a run stops on is written to build/fuzz-findings/TARGET/; a finding
# becomes a regression seed and a named test, and is fixed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-state}"
if [[ "$target" =~ ^[0-9]+$ ]]; then
    # The old form, explore-state-fuzzer.sh MINUTES.
    set -- state "$target"
    target=state
fi
minutes="${2:-30}"
build="$root/build/tests"
fuzzers="$build/tests/sanitizers/address/tests/fuzz"
corpus="$root/build/fuzz-explore-corpus/$target"
findings="$root/build/fuzz-findings/$target"
# Small inputs mutate quickly; the audio and kit fuzzers get room for their real seed files.
options=(-timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=128)

case "$target" in
    state)
        fuzzer=OstravelStateFuzz
        options=(-max_len=4096 -timeout=30 -rss_limit_mb=4096 -dict="$root/tests/fuzz/state.dict")
        ;;
    audio-import) fuzzer=OstravelAudioImportFuzz seeds=audio options+=(-max_len=16384) ;;
    kit-file)
        fuzzer=OstravelKitFileFuzz seeds=kit
        options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=4096 -dict="$root/tests/fuzz/state.dict")
        ;;
    midi-file) fuzzer=OstravelMidiFileFuzz seeds=midi ;;
    song-chain) fuzzer=OstravelSongChainFuzz seeds=chain ;;
    render-arguments) fuzzer=OstravelRenderArgumentsFuzz seeds=args ;;
    hydrogen-kit)
        fuzzer=OstravelHydrogenKitFuzz seeds=hydrogen
        options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=131072)
        ;;
    sfz-kit) fuzzer=OstravelSfzKitFuzz seeds=sfz options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256) ;;
    *)
        echo "Unknown fuzzer '$target': state, audio-import, kit-file, midi-file, song-chain, render-arguments, hydrogen-kit or sfz-kit." >&2
        exit 2
        ;;
esac

if [[ ! -x "$fuzzers/$fuzzer" ]]; then
    echo "No fuzzer at $fuzzers/$fuzzer: run ./scripts/build-and-test.sh first." >&2
    exit 1
fi

mkdir -p "$corpus" "$findings"
if [[ "$target" == state ]]; then
    "$build/tests/fuzz/OstravelFuzzSeeds" "$build/fuzz-explore-seeds"
    seedFolder="$build/fuzz-explore-seeds"
else
    "$build/tests/fuzz/OstravelInputFuzzSeeds" "$build/fuzz-explore-input-seeds"
    seedFolder="$build/fuzz-explore-input-seeds/$seeds"
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
# The suite's own list of known leaks inside the libraries, each with its reason.
export LSAN_OPTIONS=suppressions="$root/tests/sanitizers/lsan.supp"
exec "$fuzzers/$fuzzer" -max_total_time=$((minutes * 60)) "${options[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seedFolder"

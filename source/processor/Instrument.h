#pragma once

#include <juce_core/juce_core.h>

#include "engine/RenderingForm.h"
#include "processor/InstrumentLocks.h"
#include "processor/audio/BlockRenderer.h"
#include "processor/capture/InputCapture.h"
#include "processor/exports/Exports.h"
#include "processor/files/StateFiles.h"
#include "processor/history/Edits.h"
#include "processor/kit/Kit.h"
#include "processor/panel/PanelState.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"

namespace ostravel
{
class EditHistory;

// The instrument itself, without the framework around it: the composition of its parts, each of
// which owns its state and its commands.
// - `kit`: the sample slots and the engine, with DELETE, COMMIT TRIM, import, chop, other
//   instruments' kits;
// - `sequences`: segments, song chain, step clock and transport switches, with their edits;
// - `capture`: the input capture;
// - `audio`: the audio callback's work, the pad queue and the meter;
// - `panel`: the panel's selection, status line, pad hits and snapshots;
// - `files`: the state document, the host's save and restore, the kit files;
// - `exports`: a pad's bounce, the kit as SFZ, grooves as MIDI files;
// - `edits`: undo and redo, through the edit history it is given;
// - `parameters`: the parameter store it is given (the framework's tree in the plug-in).
// It takes the lock it is given, the framework's callback lock, for every change of the kit, the
// sequences and the capture buffer (InstrumentLocks).
//
// Threads: every part says which of its members may run where; the audio thread calls only
// `audio().renderBlock`, holding the lock.
class Instrument
{
public:
    // `form` is how the engine works its sound out (engine/RenderingForm.h): the fast form the
    // plug-in plays with, or the plain reference that tests and the benchmark compare it with.
    // It holds for the instrument's whole life, through every restore.
    Instrument(ParameterStore& parameterStore, const juce::CriticalSection& callbackLock,
               EditHistory& editHistory, RenderingForm form = RenderingForm::fast);

    // A const instrument hands out its parts to read; a command needs the instrument itself.
    Kit& kit() noexcept { return kitPart; }
    const Kit& kit() const noexcept { return kitPart; }
    Sequences& sequences() noexcept { return sequencesPart; }
    const Sequences& sequences() const noexcept { return sequencesPart; }
    StateFiles& files() noexcept { return filesPart; }
    const StateFiles& files() const noexcept { return filesPart; }
    InputCapture& capture() noexcept { return capturePart; }
    const InputCapture& capture() const noexcept { return capturePart; }
    // Preparing for a rate and rendering each block (the audio callback).
    BlockRenderer& audio() noexcept { return renderer; }
    const BlockRenderer& audio() const noexcept { return renderer; }
    PanelState& panel() noexcept { return panelPart; }
    const PanelState& panel() const noexcept { return panelPart; }
    const Exports& exports() const noexcept { return exportsPart; }
    Edits& edits() noexcept { return editsPart; }
    // The store is the caller's (handed in at construction), not part of this instrument's state.
    ParameterStore& parameters() const noexcept { return parameterStore; }

private:
    ParameterStore& parameterStore;
    InstrumentLocks locks;

    // In the order they are made; a part handed a later one only keeps the reference.
    Kit kitPart;
    Sequences sequencesPart;
    InputCapture capturePart;
    BlockRenderer renderer;
    PanelState panelPart;
    StateFiles filesPart;
    Exports exportsPart;
    Edits editsPart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Instrument)
};
} // namespace ostravel

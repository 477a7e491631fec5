#include "engine/PadName.h"
#include "persistence/SafeFileName.h"
#include "persistence/WholeFile.h"
#include "processor/PadBounceRendering.h"
#include "processor/exports/Exports.h"
#include "processor/files/StateFiles.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
Exports::Exports(const ParameterStore& parameterStore, const InstrumentLocks& instrumentLocks,
                 const Kit& instrumentKit, const Sequences& instrumentSequences, const StateFiles& stateFiles)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , kit(instrumentKit)
    , sequences(instrumentSequences)
    , files(stateFiles)
{
}

juce::String Exports::padBounceFileName(int slot) const
{
    return safeFileName(kit.padTitle(slot), padName(slot)) + ".wav";
}

PadBounceOutcome Exports::bouncePad(int slot, const juce::File& target, double rate) const
{
    PadBounceOutcome outcome;
    outcome.pad = kit.padTitle(slot);
    outcome.file = target;
    outcome.sampleRate = rate;
    if (kit.copySlot(slot).isEmpty())
        return outcome;

    // Every export has one shape: its snapshot (here the state as it is), a pure function that
    // makes the file from it, and the one writer that writes it.
    juce::MemoryBlock state;
    files.saveState(state);
    const auto audio = renderPadBounce(state, slot, rate);
    jassert(audio.has_value()); // a state this instrument saved is always accepted
    if (!audio.has_value() || !writeFileReplacing(target, audio->wav))
    {
        outcome.kind = PadBounceOutcome::Kind::unwritable;
        return outcome;
    }
    outcome.kind = PadBounceOutcome::Kind::bounced;
    outcome.seconds = audio->seconds;
    return outcome;
}
} // namespace ostravel

#include "processor/CallerMidiRoom.h"

#include "processor/LockOrder.h"
#include "processor/audio/NoteOutput.h"

namespace ostravel
{
void CallerMidiRoom::prepare(const juce::CriticalSection& callbackLock)
{
    // The room the framework's plug-in clients make, which a block's notes fit.
    juce::MidiBuffer made;
    made.ensureSize(NoteOutput::leastClientRoom);
    {
        const OrderedLock lock(callbackLock, LockRank::callback);
        room.swapWith(made);
        waiting = true;
    }
    // `made` now holds what was here before (a caller's former storage) and frees it.
}

void CallerMidiRoom::handOver(juce::MidiBuffer& midi) noexcept
{
    if (!waiting)
        return;
    waiting = false;
    room.swapWith(midi);
    // The block's input, now in the caller's former storage, back into its buffer: the room takes
    // it unless a first block brings more MIDI than a block's notes take.
    midi.addEvents(room, 0, -1, 0);
    room.clear();
}
} // namespace ostravel

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostravel
{
// Room for the notes a block hands back, in the MIDI buffer of a caller that makes none there:
// the framework's standalone player hands every block the same buffer, never reserved, which
// would grow on the audio thread the first times notes go out. The room is made off the audio
// thread when the processor prepares; the first block after that swaps it into the caller's
// buffer (a swap of storage, keeping the events the block came with), and the buffer keeps it
// from then on, as clearing a buffer keeps its room. The caller's own storage stays here until
// the next prepare or the processor's end frees it, off the audio thread.
//
// Threads: `prepare` on any thread but the audio thread, taking the callback lock for its swap;
// `handOver` on the audio thread with the callback lock held.
class CallerMidiRoom
{
public:
    void prepare(const juce::CriticalSection& callbackLock);
    // The room into `midi` on the first block after a prepare; nothing on the others.
    void handOver(juce::MidiBuffer& midi) noexcept;

private:
    juce::MidiBuffer room;
    bool waiting = false;
};
} // namespace ostravel

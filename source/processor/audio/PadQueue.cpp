#include "memory/SampleKit.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/audio/BlockRenderer.h"

namespace ostravel
{
// Pads played from the panel. A NORMAL hit goes through the trigger queue, so the audio
// callback plays it at its next block and records it like a MIDI note; a multi-mode hit starts
// its voice at once and is never recorded.

void BlockRenderer::queuePadHit(int slot, float velocity) noexcept
{
    if (slot >= 0 && slot < kSlotCount)
    {
        padTriggerQueue[static_cast<size_t>(slot)].exchange(velocity);
        // After the hit: the audio thread that clears the flag then finds the hit.
        padsPosted.exchange(true);
    }
}

float BlockRenderer::queuedPadHit(int slot) const noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return 0.0f;
    return padTriggerQueue[static_cast<size_t>(slot)].load();
}

void BlockRenderer::playNow(int slot, const PadSettings& settings)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // An empty slot starts no voice.
    const OrderedLock lock(locks.callback, LockRank::callback);
    kit.engine().startVoice(slot, settings, 1.0f);
    notes.startBeforeNextBlock(slot, 1.0f);
}

void BlockRenderer::endSoundingNotes()
{
    const OrderedLock lock(locks.callback, LockRank::callback);
    notes.endAllBeforeNextBlock();
}
} // namespace ostravel

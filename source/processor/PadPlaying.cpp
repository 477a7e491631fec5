#include "processor/Instrument.h"

namespace ostravel
{
// Pads played from the panel. A NORMAL hit goes through the trigger queue, so the audio
// callback plays it at its next block and records it like a MIDI note; a multi-mode hit starts
// its voice at once and is never recorded.

void Instrument::postPadHit(int slot) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    selection.selectPad(slot);
    queuePadHit(slot, 1.0f);
}

void Instrument::queuePadHit(int slot, float velocity) noexcept
{
    if (slot >= 0 && slot < kSlotCount)
    {
        padTriggerQueue[static_cast<size_t>(slot)].exchange(velocity);
        // After the hit: the audio thread that clears the flag then finds the hit.
        padsPosted.exchange(true);
    }
}

float Instrument::queuedPadHit(int slot) const noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return 0.0f;
    return padTriggerQueue[static_cast<size_t>(slot)].load();
}

void Instrument::playSelectedPadAs(int padIndex, PadPlayMode mode)
{
    const int slot = selection.pad();
    if (slot < 0 || slot >= kSlotCount)
        return;

    // An empty slot starts no voice.
    const auto settings = multiModeSettings(readPadSettings(slot), mode, padIndex);
    const OrderedLock lock(callbackLock, LockRank::callback);
    kit.engine().startVoice(slot, settings, 1.0f);
}
} // namespace ostravel

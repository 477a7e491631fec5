#include "processor/Quarnel.h"

// Pads played from the panel. A NORMAL hit goes through the trigger queue, so the audio
// callback plays it at its next block and records it like a MIDI note; a multi-mode hit starts
// its voice at once and is never recorded.

void Quarnel::postPadHit(int slot) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    selectedPad.exchange(slot);
    padTriggerQueue[static_cast<size_t>(slot)].exchange(1.0f);
}

void Quarnel::playSelectedPadAs(int padIndex, PadPlayMode mode)
{
    const int slot = selectedPad.load();
    if (slot < 0 || slot >= kSlotCount)
        return;

    // An empty slot starts no voice.
    const auto settings = multiModeSettings(readPadSettings(slot), mode, padIndex);
    const juce::ScopedLock lock(getCallbackLock());
    startVoice(slot, settings, 1.0f);
}

#include "processor/Instrument.h"

namespace ostravel
{
void Instrument::triggerPad(int slot, float velocity, bool record) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    const float amplitude = dynamicsFlag ? velocity : 1.0f;
    kit.engine().startVoice(slot, padSettings[static_cast<size_t>(slot)], amplitude);

    // Hits played live are written into the running segment, even on an empty pad.
    if (record)
        sequencer.recordLiveHit(slot, velocity);
}
} // namespace ostravel

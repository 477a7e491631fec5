/*
 * Compares two panel snapshots and flags the pads of the bank shown whose voice has a changed
 * start count or is still early in its sound.
 */
#include "editor/PadLights.h"

namespace ostravel
{
PadLights padsSounding(const EditorSnapshot::Panel& seen, const EditorSnapshot::Panel& now)
{
    PadLights lit{};
    for (size_t v = 0; v < now.voices.size(); ++v)
    {
        const auto& voice = now.voices[v];
        // With 8 pads per bank and bank 1 shown, pad 11 becomes 3, while pad 5 becomes -3 and is
        // skipped.
        const int pad = voice.pad - now.bank * kPadsPerBank;
        if (pad < 0 || pad >= kPadsPerBank)
            continue;
        const bool newHit = voice.starts != seen.voices[v].starts;
        const bool fresh = voice.active && voice.time < kPadLightSeconds;
        if (newHit || fresh)
            lit[static_cast<size_t>(pad)] = true;
    }
    return lit;
}
} // namespace ostravel

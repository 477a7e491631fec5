#include <array>
#include <vector>

#include "memory/DemoKit.h"
#include "memory/MemoryFormat.h"
#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"
#include "sequencer/DemoSegment.h"

// A new instrument is never silent: the eight synthesized sounds go into bank A and the demo
// rhythm into segment 0.
void Quarnel::buildDemoKit()
{
    // Whatever the slots held is released after the lock.
    std::array<std::vector<int16_t>, kSlotCount> released;
    const juce::ScopedLock lock(getCallbackLock());

    for (int slot = 0; slot < kSlotCount; ++slot)
        released[static_cast<size_t>(slot)] = clearSlot(engine, slot);

    const auto sounds = synthesizeDemoSounds();
    for (size_t sound = 0; sound < sounds.size(); ++sound)
    {
        auto converted = convertToMemory(sounds[sound], kDemoSourceRate, 1.0, 1.0);
        // A refused placement drops the sound; the rest of the kit still loads.
        storeSample(engine, static_cast<int>(sound), converted, kDemoSounds[sound].name);
    }

    resetSegmentsWithDemo(segments);
    statusText = "Original synthesized demo kit. Banks B-D are ready for your samples.";
}

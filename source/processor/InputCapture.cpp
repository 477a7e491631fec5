#include <algorithm>
#include <vector>

#include "processor/Quarnel.h"

namespace ostravel
{
void Quarnel::beginCapture(int slot, bool recordNow)
{
    const juce::ScopedLock lock(getCallbackLock());
    capture.start(slot, recordNow);
}

bool Quarnel::cancelInputArm() noexcept
{
    return capture.cancelArm();
}

bool Quarnel::stopInputRecording() noexcept
{
    // The audio thread stops storing at its next sample; finishCapture stores what it has.
    return capture.stopRecording();
}

juce::String Quarnel::finishCapture()
{
    // The capture is copied under the lock into room made before it.
    auto samples = roomForOneSample();
    int count = 0;
    int slot = 0;
    int expectedSlot = 0;
    {
        const juce::ScopedLock lock(getCallbackLock());
        expectedSlot = capture.targetSlot();
    }
    const bool placed = recordPadEdit(expectedSlot, "capture",
                                      [&]
                                      {
                                          return changeKit(
                                              [&]
                                              {
                                                  count = std::min(capture.finish(), kZoneCapacity);
                                                  if (count < 1)
                                                      return false;
                                                  const auto& values = capture.values();
                                                  samples.assign(values.begin(), values.begin() + count);
                                                  slot = capture.targetSlot();
                                                  return kit.store(slot, samples, "Recorded input");
                                              },
                                              [&] { resetPlayRegion(slot); });
                                      });
    // `samples` now holds the slot's previous buffer (or the refused capture); it is released
    // on return, after the audio callback may run again.
    if (count < 1)
        return "No input captured. Enable the instrument's Sample input bus in your host.";
    if (!placed)
        return "Capture could not fit in any memory zone. Previous sample retained.";
    return "Captured " + juce::String(count / kMemoryRate, 3) + " seconds.";
}
} // namespace ostravel

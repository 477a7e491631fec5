#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"
#include "support/ProcessorRig.h"

namespace ostravel
{

// The framework shell's own ways into the audio callback, beside processBlock: they must neither
// allocate nor free either.

// Blocks the host bypasses, between blocks that play: the notes that sound end in the first
// bypassed block, whatever MIDI comes in.
TEST(ShellCallbackAllocation, NoHeapTrafficInBypassedBlocks)
{
    ProcessorRig rig;
    ASSERT_TRUE(rig.setLayout({1, 2, 3, 8}, juce::AudioChannelSet::stereo()));
    rig.prepare(48000.0, 512);
    auto& processor = rig.processor;
    processor.instrument().sequences().setRunRequested(true);
    const int channels =
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> hostBuffer(channels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(2048);
    const int blockSizes[] = {512, 0, 1, 64, 333, 512, 17};
    juce::Random random(5);

    int endsInBypass = 0;
    for (int block = 0; block < 300; ++block)
    {
        const int n = blockSizes[block % 7];
        const bool bypassed = block % 9 >= 5;
        juce::AudioBuffer<float> buffer(hostBuffer.getArrayOfWritePointers(), channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, random.nextFloat() - 0.5f);
        midi.clear();
        for (int e = 0; e < 8 && n > 0; ++e)
            midi.addEvent(
                juce::MidiMessage::noteOn(1, 36 + random.nextInt(32), static_cast<juce::uint8>(100)),
                random.nextInt(n));
        if (n > 0)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), n - 1);

        AllocationCounter::arm();
        processor.instrument().audio().queuePadHit(block % 32, 0.5f);
        if (bypassed)
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);
        const auto counts = AllocationCounter::disarm();
        ASSERT_EQ(counts.allocations, 0) << "block " << block << (bypassed ? " (bypassed)" : "");
        ASSERT_EQ(counts.releases, 0) << "block " << block << (bypassed ? " (bypassed)" : "");
        if (bypassed)
            for (const auto event : midi)
                endsInBypass += event.getMessage().isNoteOff() ? 1 : 0;
    }
    // The bypasses really ended notes.
    EXPECT_GT(endsInBypass, 30);
}
} // namespace ostravel

#pragma once

#include <cmath>
#include <cstdint>

#include <juce_audio_formats/juce_audio_formats.h>

#include "fuzz/FuzzSupport.h"
#include "kits/ForeignKitLoad.h"
#include "memory/SampleKit.h"

namespace ostravel
{
// A kit folder for the foreign-kit fuzzers: the sample files their seeds name (short WAV and
// FLAC files), with every input written beside them.
inline const juce::File& foreignKitFolder()
{
    static const juce::File folder = []
    {
        const auto kit = FuzzScratch::shared().directory().getChildFile("kit");
        kit.getChildFile("sub").createDirectory();
        juce::AudioBuffer<float> audio(2, 400);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            audio.setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
            audio.setSample(1, i, 0.25f * std::sin(0.11f * static_cast<float>(i)));
        }
        for (const auto* name : {"kick.wav", "snare.wav", "hat.wav", "sub/tom.flac"})
        {
            const auto file = kit.getChildFile(name);
            std::unique_ptr<juce::AudioFormat> format;
            if (file.hasFileExtension(".flac"))
                format = std::make_unique<juce::FlacAudioFormat>();
            else
                format = std::make_unique<juce::WavAudioFormat>();
            auto stream = file.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> writer(
                format->createWriterFor(stream.get(), 44100.0, 2, 16, {}, 0));
            if (writer == nullptr)
                __builtin_trap();
            stream.release();
            writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
        }
        kit.getChildFile("included.sfz").replaceWithText("<region> sample=snare.wav key=38\n");
        return kit;
    }();
    return folder;
}

// Opens a kit as the instrument would and checks what came of it: a refusal fills no slot, an
// opened kit fills exactly the pads it counts, and the whole set installs into a sample memory
// as it is (every sample in one zone, no zone beyond its capacity).
inline void openAndCheck(const juce::File& kitFile)
{
    auto load = openForeignKit(kitFile, {});
    (void)load.report.message();
    int filled = 0;
    for (const auto& slot : load.slots)
        filled += slot.isEmpty() ? 0 : 1;
    if (!load.report.opened())
    {
        if (filled != 0)
            __builtin_trap(); // a refused kit with sounds
        return;
    }
    if (filled != load.report.padsFilled || filled == 0)
        __builtin_trap();
    for (const auto& pad : load.pads)
        if (!(pad.level >= 0.0f && pad.level <= 1.0f && pad.tune >= kLowestTune && pad.tune <= kHighestTune &&
              pad.output >= 0 && pad.output < kVoiceCount && pad.loop >= 0.0f && pad.loop <= 1.0f))
            __builtin_trap(); // a pad setting outside its parameter's range
    static SampleKit kit;
    if (!kit.installAll(load.slots))
        __builtin_trap(); // a fitted kit the memory refuses
}
} // namespace ostravel

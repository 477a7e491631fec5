#pragma once

#include <gtest/gtest.h>

#include "support/AudioFileFixtures.h"
#include "support/ProcessorRig.h"

namespace ostravel
{
// A prepared processor and a scratch folder for the recordings a test imports or chops, each
// written as a 24-bit WAV file at `recordingRate`.
class ProcessorWithFiles : public testing::Test
{
public:
    static constexpr double recordingRate = 44100.0;

protected:
    void SetUp() override { rig.prepare(); }

    juce::File write(const juce::String& name, const juce::AudioBuffer<float>& audio)
    {
        return AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::wav24, name, recordingRate, audio);
    }

    AudioFileFixtures::ScratchFolder scratch;
    ProcessorRig rig;
};
} // namespace ostravel

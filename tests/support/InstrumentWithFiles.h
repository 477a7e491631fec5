#pragma once

#include <gtest/gtest.h>

#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
#include "support/ProcessorRig.h"

namespace ostravel
{
// A prepared rig and a scratch folder for the recordings a test imports or chops, each written
// as a 24-bit WAV file at `recordingRate`.
template <typename Rig>
class RigWithFiles : public testing::Test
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
    Rig rig;
};

// The instrument on its own, for what the instrument does with the files.
using InstrumentWithFiles = RigWithFiles<InstrumentRig>;
// The framework's processor around it, for what only the shell does (its timer, the host's save).
using ProcessorWithFiles = RigWithFiles<ProcessorRig>;
} // namespace ostravel

#include <gtest/gtest.h>

#include "MidiSchedule.h"
#include "RenderRig.h"
#include "fuzz/InputRegressionSeeds.h"
#include "processor/parameters/ParameterIds.h"
#include "support/AudioFileFixtures.h"
#include "support/StateTestKit.h"

namespace ostravel
{

namespace
{
constexpr int kTicksPerQuarter = 480;

// A type-1 file: the tempo map on its own track (120 BPM, 100 BPM from tick 960, 150 BPM from
// tick 1920), the notes on another, with two notes outside the pads.
juce::File writeMidiFile(const juce::File& target)
{
    juce::MidiMessageSequence tempo;
    const std::pair<int, int> changes[] = {{0, 500000}, {960, 600000}, {1920, 400000}};
    for (const auto& [tick, microseconds] : changes)
    {
        auto event = juce::MidiMessage::tempoMetaEvent(microseconds);
        event.setTimeStamp(tick);
        tempo.addEvent(event);
    }

    juce::MidiMessageSequence notes;
    const std::pair<int, int> hits[] = {{0, 36}, {100, 35}, {200, 68}, {240, 37}, {1440, 38}, {2160, 39}};
    for (const auto& [tick, note] : hits)
    {
        notes.addEvent(juce::MidiMessage::noteOn(10, note, static_cast<juce::uint8>(100)), tick);
        notes.addEvent(juce::MidiMessage::noteOff(10, note), tick + 60);
    }
    notes.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicksPerQuarter);
    file.addTrack(tempo);
    file.addTrack(notes);
    target.deleteFile();
    juce::FileOutputStream out(target);
    EXPECT_TRUE(out.openedOk() && file.writeTo(out, 1));
    return target;
}

// Where the four pad notes fall, in seconds: tick 240 at 120 BPM; tick 1440 is 960 ticks at
// 120 BPM and 480 at 100 BPM; tick 2160 adds 480 more at 100 BPM and 240 at 150 BPM.
constexpr double kNoteSeconds[] = {0.0, 0.25, 1.0 + 0.6, 1.0 + 1.2 + 0.2};
} // namespace

TEST(MidiRender, TheScheduleFollowsTheFilesTempoMap)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto file = writeMidiFile(scratch.file("tempo.mid"));

    const auto schedule = readMidiSchedule(file, 48000.0);
    ASSERT_TRUE(schedule.ok()) << schedule.error;
    ASSERT_EQ(schedule.events.size(), 4u) << "only the note-ons of notes 36 to 67 are kept";
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(schedule.events[i].message.getNoteNumber(), 36 + static_cast<int>(i));
        EXPECT_EQ(schedule.events[i].sample, static_cast<int64_t>(std::llround(kNoteSeconds[i] * 48000.0)));
    }
    EXPECT_EQ(schedule.events[3].sample, 115200);
}

// Four pads with a steady sound, each on its own direct output; the demo segment stays in the kit.
void fourSteadyPads(OfflineInstrument& processor)
{
    for (int slot = 0; slot < 4; ++slot)
        StateTestKit::placeSample(processor, slot, std::vector<int16_t>(3000, 1000), "Steady", 0);
    processor.instrument().parameters().setWithGesture(ParameterIds::directRaw, 1.0f);
}

TEST(MidiRender, TheToolPlaysTheNotesOfAMidiFileAtTheirSamples)
{
    AudioFileFixtures::ScratchFolder scratch;
    writeMidiFile(scratch.file("tempo.mid"));
    {
        OfflineInstrument processor;
        fourSteadyPads(processor);
        ASSERT_TRUE(processor.instrument().files().saveKit(scratch.file("steady.qrnkit")).succeeded());
    }

    // At the memory rate every sample is a memory tick, so each pad sounds on its note's sample.
    const auto run = RenderRig::runTool({"--kit", "steady.qrnkit", "--midi", "tempo.mid", "--rate", "26040",
                                         "--stems", "stems", "-o", "mix.wav"},
                                        scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << run.err;

    for (int pad = 0; pad < 4; ++pad)
    {
        const auto stem =
            AudioFileFixtures::read(scratch.file("stems/Channel " + juce::String(pad + 1) + ".wav"));
        ASSERT_EQ(stem.audio.getNumChannels(), 1);
        EXPECT_EQ(stem.sampleRate, 26040.0);
        EXPECT_EQ(RenderRig::firstSound(stem.channel(0)), std::llround(kNoteSeconds[pad] * 26040.0))
            << "pad " << pad << " (the sequencer must stay still with only a MIDI file to play)";
    }
    const auto mix = AudioFileFixtures::read(scratch.file("mix.wav"));
    EXPECT_EQ(mix.audio.getNumChannels(), 2);
    EXPECT_EQ(mix.bitsPerSample, 24u);
    EXPECT_GT(mix.audio.getNumSamples(), 62496);
}
TEST(MidiRender, AFileWithControllersButNoNotesIsRefusedWithNothingScheduled)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto& bytes = InputRegressionSeeds::midiControllersOnly;
    const auto file = scratch.writeBytes("controllers.mid", juce::MemoryBlock(bytes.data(), bytes.size()));

    const auto schedule = readMidiSchedule(file, 48000.0);
    EXPECT_FALSE(schedule.ok());
    EXPECT_TRUE(schedule.events.empty()); // a refused file plays nothing
}
} // namespace ostravel

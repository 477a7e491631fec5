#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/StandaloneInstrument.h"

namespace ostravel
{

// The notes the instrument hands back with each block: what it plays, on the drum channel, each
// ended a sixteenth after it starts (6000 samples at 120 BPM and 48 kHz) or sooner.

namespace
{
constexpr int kBlock = 512;
constexpr int64_t kSixteenth = 6000;

struct SentNote
{
    int64_t sample;
    bool on;
    int note;
    int velocity;

    bool operator==(const SentNote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentNote& n)
{
    return out << (n.on ? "on " : "off ") << n.note << " v" << n.velocity << " @" << n.sample;
}

// An instrument at 48 kHz and 120 BPM, played block by block as a host plays it, with what each
// block hands back gathered at its samples from the start.
struct NoteRig
{
    StandaloneInstrument instrument;
    juce::MidiBuffer midi;
    int64_t now = 0;
    std::vector<SentNote> sent;
    std::vector<juce::String> strays; // anything but a note on the drum channel

    NoteRig()
    {
        instrument->parameters().setWithGesture("tempo", 120.0f);
        instrument->audio().prepare(48000.0);
        midi.ensureSize(2048); // as a host's client keeps it
    }

    // One block; `input` fills the block's MIDI (at positions within the block) before it plays.
    void play(int n, const std::function<void(juce::MidiBuffer&)>& input = {})
    {
        midi.clear();
        if (input)
            input(midi);
        instrument.render(n, midi);
        take(instrument.sent(), n);
    }

    // One block the host bypasses; `input` as for play.
    void bypass(int n, const std::function<void(juce::MidiBuffer&)>& input = {})
    {
        midi.clear();
        if (input)
            input(midi);
        {
            const juce::ScopedLock hold(instrument.lock());
            instrument->audio().bypassBlock(midi, n);
        }
        take(midi, n);
    }

    // What a block of n samples handed back, at its samples from the start.
    void take(const juce::MidiBuffer& handedBack, int n)
    {
        // An empty block has no sample to hand anything back at.
        EXPECT_TRUE(n > 0 || handedBack.isEmpty()) << "at " << now;
        for (const auto event : handedBack)
        {
            const auto message = event.getMessage();
            if ((message.isNoteOn() || message.isNoteOff()) && message.getChannel() == 10)
                sent.push_back({now + event.samplePosition, message.isNoteOn(), message.getNoteNumber(),
                                message.isNoteOn() ? message.getVelocity() : 0});
            else
                strays.push_back(message.getDescription());
        }
        now += n;
    }

    void playUntil(int64_t sample)
    {
        while (now < sample)
            play(static_cast<int>(std::min<int64_t>(kBlock, sample - now)));
    }
};
} // namespace

TEST(NoteOutput, AMidiNoteGoesOutOnTheDrumChannelAndNothingElseIsHandedBack)
{
    NoteRig rig;
    rig.play(kBlock,
             [](juce::MidiBuffer& in)
             {
                 in.addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), 50);
                 in.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(99)), 100);
                 in.addEvent(juce::MidiMessage::noteOn(3, 80, static_cast<juce::uint8>(99)), 200);
                 in.addEvent(juce::MidiMessage::noteOff(1, 40), 300);
                 in.addEvent(juce::MidiMessage::pitchWheel(1, 9000), 400);
             });
    rig.playUntil(10000);
    EXPECT_TRUE(rig.strays.empty()) << rig.strays.front();
    EXPECT_EQ(rig.sent, (std::vector<SentNote>{{100, true, 40, 99}, {100 + kSixteenth, false, 40, 0}}));
}

TEST(NoteOutput, ANoteEndsWhereItsPadPlaysAgainOrASixteenthLater)
{
    // At 120 BPM at 48 kHz a sixteenth is 6000 samples; blocks of 512 cut across every end.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int64_t, int>> hits; // sample, note (velocity 100)
        std::vector<SentNote> expected;
    };
    const Case cases[] = {
        {"one pad twice within a sixteenth",
         {{100, 36}, {2000, 36}},
         {{100, true, 36, 100}, {2000, false, 36, 0}, {2000, true, 36, 100}, {8000, false, 36, 0}}},
        {"two pads overlapping",
         {{100, 36}, {2000, 37}},
         {{100, true, 36, 100}, {2000, true, 37, 100}, {6100, false, 36, 0}, {8000, false, 37, 0}}},
        {"a pad again exactly as it ends",
         {{0, 50}, {6000, 50}},
         {{0, true, 50, 100}, {6000, false, 50, 0}, {6000, true, 50, 100}, {12000, false, 50, 0}}},
        {"two hits of one pad at one sample are one note",
         {{700, 67}, {700, 67}},
         {{700, true, 67, 100}, {6700, false, 67, 0}}},
    };
    for (const auto& c : cases)
    {
        NoteRig rig;
        while (rig.now < 14000)
            rig.play(kBlock,
                     [&](juce::MidiBuffer& in)
                     {
                         for (const auto& [sample, note] : c.hits)
                             if (sample >= rig.now && sample < rig.now + kBlock)
                                 in.addEvent(
                                     juce::MidiMessage::noteOn(2, note, static_cast<juce::uint8>(100)),
                                     static_cast<int>(sample - rig.now));
                     });
        EXPECT_EQ(rig.sent, c.expected) << c.what;
    }
}

TEST(NoteOutput, ThePanelsPadsGoOutAtTheNextBlock)
{
    NoteRig rig;
    rig.play(kBlock);
    rig.instrument->panel().postPadHit(5); // NORMAL: the queue, at full velocity
    rig.play(0);                           // an empty block has no first sample to play it at
    rig.play(kBlock);
    rig.instrument->audio().queuePadHit(9, 0.5f);
    rig.play(kBlock);
    rig.instrument->panel().selectPad(12);
    rig.instrument->panel().playSelectedPadAs(3, PadPlayMode::multiPitch); // at once, between blocks
    rig.play(0);
    rig.playUntil(8000);
    EXPECT_TRUE(rig.strays.empty());
    EXPECT_EQ(rig.sent, (std::vector<SentNote>{{512, true, 41, 127},
                                               {1024, true, 45, 64},
                                               {1536, true, 48, 127},
                                               {512 + kSixteenth, false, 41, 0},
                                               {1024 + kSixteenth, false, 45, 0},
                                               {1536 + kSixteenth, false, 48, 0}}));
}

TEST(NoteOutput, APadPlayedAtOnceInSilenceGoesOutUnlessAllStopComesFirst)
{
    // Long after the last note ended, nothing sounding: a pad played at once goes out at the next
    // block's start, and one that ALL STOP ends before that block never does.
    for (const bool stopFirst : {false, true})
    {
        NoteRig rig;
        rig.play(kBlock, [](juce::MidiBuffer& in)
                 { in.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(90)), 0); });
        rig.playUntil(4 * kSixteenth);
        rig.instrument->panel().selectPad(7);
        rig.instrument->panel().playSelectedPadAs(0, PadPlayMode::multiPitch);
        if (stopFirst)
            rig.instrument->sequences().allStop();
        rig.playUntil(6 * kSixteenth);
        rig.instrument->panel().playSelectedPadAs(0, PadPlayMode::multiPitch);
        rig.playUntil(8 * kSixteenth);
        EXPECT_TRUE(rig.strays.empty());
        std::vector<SentNote> expected{{0, true, 36, 90}, {kSixteenth, false, 36, 0}};
        if (!stopFirst)
            expected.insert(expected.end(),
                            {{4 * kSixteenth, true, 43, 127}, {5 * kSixteenth, false, 43, 0}});
        expected.insert(expected.end(), {{6 * kSixteenth, true, 43, 127}, {7 * kSixteenth, false, 43, 0}});
        EXPECT_EQ(rig.sent, expected) << (stopFirst ? "ALL STOP first" : "played");
    }
}

TEST(NoteOutput, AllStopARestoreAndTheControllersThatSilenceEndTheNotes)
{
    const auto note = [](juce::MidiBuffer& in)
    { in.addEvent(juce::MidiMessage::noteOn(1, 38, static_cast<juce::uint8>(80)), 10); };
    struct Case
    {
        const char* what;
        std::function<void(NoteRig&)> between;        // what happens after the note's block
        std::function<void(juce::MidiBuffer&)> input; // in the block after it
        int64_t end;
    };
    const Case cases[] = {
        {"ALL STOP", [](NoteRig& r) { r.instrument->sequences().allStop(); }, {}, kBlock},
        {"a restore",
         [](NoteRig& r)
         {
             juce::MemoryBlock state;
             r.instrument->files().saveState(state);
             ASSERT_TRUE(r.instrument->files().restoreState(state.getData(), state.getSize()));
         },
         {},
         kBlock},
        {"All Notes Off",
         {},
         [](juce::MidiBuffer& in) { in.addEvent(juce::MidiMessage::allNotesOff(4), 33); },
         kBlock + 33},
        {"All Sound Off",
         {},
         [](juce::MidiBuffer& in) { in.addEvent(juce::MidiMessage::allSoundOff(1), 0); },
         kBlock},
        {"nothing", {}, {}, 10 + kSixteenth},
    };
    for (const auto& c : cases)
    {
        NoteRig rig;
        rig.play(kBlock, note);
        if (c.between)
            c.between(rig);
        rig.play(kBlock, c.input);
        rig.playUntil(8000);
        EXPECT_TRUE(rig.strays.empty()) << c.what;
        EXPECT_EQ(rig.sent, (std::vector<SentNote>{{10, true, 38, 80}, {c.end, false, 38, 0}})) << c.what;
    }
}

TEST(NoteOutput, TheSequencersStepsGoOutAndTheTransportsStopEndsThem)
{
    // The demo segment at the internal tempo: its first step (beat 0) plays the kick and the
    // closed hat at the first sample; RUN off ends them where the clock stops.
    NoteRig rig;
    rig.instrument->sequences().setRunRequested(true);
    rig.play(kBlock);
    rig.play(kBlock);
    rig.instrument->sequences().setRunRequested(false);
    rig.playUntil(8000);
    ASSERT_GE(rig.sent.size(), 2u);
    std::vector<SentNote> ons, offs;
    for (const auto& n : rig.sent)
        (n.on ? ons : offs).push_back(n);
    ASSERT_EQ(ons.size(), offs.size());
    for (size_t k = 0; k < ons.size(); ++k)
    {
        EXPECT_EQ(ons[k].sample, 0) << ons[k];
        EXPECT_EQ(offs[k], (SentNote{2 * kBlock, false, ons[k].note, 0}));
    }
    const auto demo = rig.instrument->sequences().copySegment(0);
    std::vector<SentNote> expected;
    for (int slot = 0; slot < 32; ++slot)
        if (demo.cell(slot, 0) != 0)
            expected.push_back({0, true, 36 + slot, demo.cell(slot, 0)});
    EXPECT_EQ(ons, expected);
}

// While the host bypasses the instrument, its MIDI out ends the notes that sounded as the bypass
// began, at the first bypassed sample, and sends nothing else: neither its input nor a pad played
// just before; an empty bypassed block ends nothing. After it, notes go out as before.
TEST(NoteOutput, ABypassEndsTheSoundingNotesAtItsFirstSampleAndSendsNothingElse)
{
    const auto hit = [](int note, int velocity, int at)
    {
        return [=](juce::MidiBuffer& in)
        {
            in.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), at);
            in.addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), at);
        };
    };
    NoteRig rig;
    rig.play(kBlock, hit(38, 80, 10));
    rig.play(kBlock, hit(40, 90, 500));
    rig.instrument->panel().selectPad(12);
    rig.instrument->panel().playSelectedPadAs(3, PadPlayMode::multiPitch); // waits for a block
    rig.bypass(0);
    rig.bypass(kBlock, hit(45, 100, 0));
    rig.bypass(kBlock, hit(46, 100, 7));
    rig.play(kBlock, hit(50, 70, 20));
    rig.playUntil(5 * kBlock + kSixteenth);
    EXPECT_TRUE(rig.strays.empty()) << rig.strays.front();
    EXPECT_EQ(rig.sent, (std::vector<SentNote>{{10, true, 38, 80},
                                               {kBlock + 500, true, 40, 90},
                                               {2 * kBlock, false, 38, 0},
                                               {2 * kBlock, false, 40, 0},
                                               {4 * kBlock + 20, true, 50, 70},
                                               {4 * kBlock + 20 + kSixteenth, false, 50, 0}}));
}
} // namespace ostravel

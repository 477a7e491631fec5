#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "sequencer/TransportRange.h"
#include "support/HitCells.h"
#include "support/InstrumentRig.h"
#include "support/ManualPlayHead.h"

namespace ostravel
{

// Transport values that are no number the clock can follow, as broken play heads and plug-in
// wrappers' uninitialised defaults hand them over, through the real block path with REC on: a
// live hit is recorded into the playing segment and played back from it on the next pass. The
// clock follows what remains usable (the host's position at the instrument's own tempo, or its
// own count at the host's tempo), so a hit recorded and played back lands where it would with a
// sane host playing from PPQ 0 at 120 BPM.
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
constexpr int blockSize = 512;
constexpr int recordedNote = 43;       // pad 8: no step of the demo segment holds it
constexpr long long hitSample = 28000; // beat 1.167 at 120 BPM: recorded on step 5

using PositionInfo = juce::AudioPlayHead::PositionInfo;
using Spoil = std::function<void(PositionInfo&, int block)>;

// A host playing from PPQ 0 at 120 BPM whose reports are spoilt block by block.
class SpoiltPlayHead final : public juce::AudioPlayHead
{
public:
    ManualPlayHead transport;
    Spoil spoil;
    int block = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        auto info = *transport.getPosition();
        spoil(info, block);
        return info;
    }
    void advance(int samples)
    {
        transport.advance(samples);
        ++block;
    }
};

struct Case
{
    const char* name;
    Spoil spoil;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"a sane host", [](PositionInfo&, int) {}},
        {"NaN position", [](PositionInfo& p, int) { p.setPpqPosition(nan); }},
        {"infinite position", [](PositionInfo& p, int) { p.setPpqPosition(inf); }},
        {"minus infinite position", [](PositionInfo& p, int) { p.setPpqPosition(-inf); }},
        {"position past any song", [](PositionInfo& p, int) { p.setPpqPosition(1.0e300); }},
        {"pre-roll past any song", [](PositionInfo& p, int) { p.setPpqPosition(-largest); }},
        {"position lost every third block",
         [](PositionInfo& p, int block)
         {
             if (block % 3 == 1)
                 p.setPpqPosition(nan);
         }},
        {"NaN tempo", [](PositionInfo& p, int) { p.setBpm(nan); }},
        {"infinite tempo", [](PositionInfo& p, int) { p.setBpm(inf); }},
        {"negative tempo", [](PositionInfo& p, int) { p.setBpm(-120.0); }},
        {"absurd tempo", [](PositionInfo& p, int) { p.setBpm(1.0e9); }},
        {"largest tempo", [](PositionInfo& p, int) { p.setBpm(largest); }},
        {"NaN position and tempo",
         [](PositionInfo& p, int)
         {
             p.setPpqPosition(nan);
             p.setBpm(nan);
         }},
        {"no time signature",
         [](PositionInfo& p, int) {
             p.setTimeSignature(juce::AudioPlayHead::TimeSignature{0, 0});
         }},
        {"negative time signature",
         [](PositionInfo& p, int) {
             p.setTimeSignature(juce::AudioPlayHead::TimeSignature{-4, -1});
         }},
        {"everything broken",
         [](PositionInfo& p, int block)
         {
             p.setPpqPosition(block % 2 == 0 ? nan : -inf);
             p.setBpm(block % 2 == 0 ? -inf : nan);
             p.setTimeSignature(juce::AudioPlayHead::TimeSignature{0, -7});
             p.setTimeInSamples(std::numeric_limits<juce::int64>::min());
             p.setPpqPositionOfLastBarStart(nan);
         }},
    };
    return table;
}

// The instrument with the demo kit and segment, the host's play head and REC's hits counted.
struct TransportRig : InstrumentRig
{
    SpoiltPlayHead head;
    long long played = 0;
    std::vector<long long> recordedNoteStarts; // the samples at which note 43 went out

    explicit TransportRig(Spoil spoil)
    {
        head.spoil = std::move(spoil);
        set("tempo", 120.0f);
        prepare();
        setPlayHead(&head);
    }

    void play(long long n)
    {
        for (long long done = 0; done < n;)
        {
            const auto count = static_cast<int>(std::min<long long>(blockSize, n - done));
            render(count);
            for (const auto event : sent)
                if (const auto message = event.getMessage();
                    message.isNoteOn() && message.getNoteNumber() == recordedNote)
                    recordedNoteStarts.push_back(played + event.samplePosition);
            head.advance(count);
            played += count;
            done += count;
        }
    }

    int nonZeroCells() const { return hitCellCount(instrument()); }

    // A live hit of pad 8 at sample 28000 with REC on, then on into the next pass of the
    // segment until just past the step it was recorded on. `between` runs after the first block.
    void recordAndPlayBack(
        int playingSegment, const std::function<void()>& between = [] {})
    {
        auto& sequences = instrument().sequences();
        const int before = nonZeroCells();
        sequences.setStepRecord(true);
        play(blockSize);
        between();
        play(hitSample - 100 - played);
        noteOn(recordedNote, 100, 100);
        play(blockSize);

        // Nearest to the next sample's position, 4.667 steps: on step 5, and nowhere else.
        EXPECT_EQ(sequences.copySegment(playingSegment).cell(7, 5), 100);
        EXPECT_EQ(nonZeroCells(), before + 1);

        // With the default swing 0.58 step 5 lies at beat 1.29 of each pass: the hit plays live,
        // then from its cell in this pass and in the next.
        const long long stepFive = 30960;
        const long long passSamples = sequences.copySegment(playingSegment).stepCount() * 6000LL;
        play(passSamples + stepFive + 1000 - played);
        const std::vector<long long> expected{hitSample, stepFive, passSamples + stepFive};
        ASSERT_EQ(recordedNoteStarts.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_LE(std::llabs(recordedNoteStarts[k] - expected[k]), 1) << recordedNoteStarts[k];
        EXPECT_EQ(sequences.currentStep(), 5);
        EXPECT_EQ(nonZeroCells(), before + 1);
    }
};
} // namespace

TEST(HostileTransport, HostSyncRecordsAndPlaysBackOnTheStepASaneHostWould)
{
    for (const bool song : {false, true})
        for (const auto& c : cases())
        {
            SCOPED_TRACE(testing::Message() << c.name << (song ? ", song chain" : ", segment 5"));
            TransportRig rig(c.spoil);
            rig.set("sync", 1.0f);
            // The song chain plays the demo segment 0; otherwise the empty segment 5 plays.
            rig.set(song ? "song" : "pattern", song ? 1.0f : 5.0f);
            rig.recordAndPlayBack(song ? 0 : 5);
        }
}

namespace
{
// The samples at which notes start in one block of 4096 samples played in host sync from
// `startPpq` at the fastest tempo the clock follows: about 1.4 beats of the demo segment.
std::vector<int> noteStartsOfOneFastBlock(double startPpq)
{
    TransportRig rig([](PositionInfo&, int) {});
    rig.set("sync", 1.0f);
    rig.head.transport.bpm = kFastestHostTempo;
    rig.head.transport.startPpq = startPpq;
    rig.render(4096);
    std::vector<int> starts;
    for (const auto event : rig.sent)
        if (event.getMessage().isNoteOn())
            starts.push_back(event.samplePosition);
    return starts;
}
} // namespace

TEST(HostileTransport, ABlockRunningPastTheFarthestBeatPlaysUpToItAndNoFarther)
{
    // From 0.6 beats before the farthest beat, and as far before beat 2^20: the segment repeats
    // every 4 beats, so both blocks meet the same steps at the same samples (give or take one, as
    // a position that far out is placed less finely).
    constexpr double before = 0.6;
    const double boundary = before / (kFastestHostTempo / (60.0 * 48000.0)); // sample 1728
    const auto sane = noteStartsOfOneFastBlock(0x1p20 - before);
    const auto far = noteStartsOfOneFastBlock(kFarthestBeat - before);

    // The step on the farthest beat itself may fall either way; the others may not.
    std::vector<int> saneBefore, farBefore;
    int saneAfter = 0, farAfter = 0;
    for (const int sample : sane)
    {
        if (sample < boundary - 2)
            saneBefore.push_back(sample);
        saneAfter += sample > boundary + 2 ? 1 : 0;
    }
    for (const int sample : far)
    {
        if (sample < boundary - 2)
            farBefore.push_back(sample);
        farAfter += sample > boundary + 2 ? 1 : 0;
    }
    ASSERT_FALSE(saneBefore.empty());
    ASSERT_GT(saneAfter, 0);
    ASSERT_EQ(farBefore.size(), saneBefore.size());
    for (size_t k = 0; k < farBefore.size(); ++k)
        EXPECT_LE(std::abs(farBefore[k] - saneBefore[k]), 1) << farBefore[k];
    EXPECT_EQ(farAfter, 0);
}

TEST(HostileTransport, ATempoThatIsNoNumberLeavesTheInternalClockAtItsLastTempo)
{
    // A host's automation sets "tempo" to NaN after the first block; the play head, not followed
    // at the internal tempo, is as broken as it gets.
    TransportRig rig(cases().back().spoil);
    rig.set("pattern", 5.0f);
    rig.instrument().sequences().setRunRequested(true);
    rig.recordAndPlayBack(5, [&] { rig.set("tempo", static_cast<float>(nan)); });
    EXPECT_TRUE(std::isnan(rig.instrument().parameters().value("tempo")));
}
} // namespace ostravel

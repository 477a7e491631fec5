#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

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

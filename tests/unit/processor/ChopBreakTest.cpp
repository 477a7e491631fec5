#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "memory/ChopOnsets.h"
#include "processor/parameters/ParameterLayout.h"
#include "support/DrumLoops.h"
#include "support/InstrumentRig.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using namespace ostravel::DrumLoops;
using StateTestKit::stateOf;

// Breaks a musician builds from the demo kit's own sounds and from a kit Debian installs, with
// their hits at known places, straight and swung: each is cut into one slice per hit, and the
// chop's segment plays each slice where it lies in the file, whatever the kit's swing was.
namespace
{
// The demo sounds, in pad order.
constexpr int kick = 0, snare = 1, hat = 2, openHat = 3, clap = 4, tom = 5, rim = 6, shaker = 7;

struct Groove
{
    const char* name;
    std::vector<Hit> hits;
};

// Eight hits: a beat of kick, snare and hats; the other sounds of the kit; sixteen: one on every
// sixteenth, each sound of the kit in turn.
const Groove beat{"beat",
                  {{0, {kick, hat}},
                   {2, {hat}},
                   {4, {snare, hat}},
                   {6, {hat}},
                   {8, {kick, hat}},
                   {10, {kick, hat}},
                   {12, {snare, hat}},
                   {14, {openHat}}}};
const Groove kit{"kit",
                 {{0, {kick}},
                  {3, {clap}},
                  {4, {snare}},
                  {6, {tom}},
                  {8, {kick}},
                  {10, {rim}},
                  {12, {snare}},
                  {15, {shaker}}}};
const Groove everySixteenth{"sixteenths",
                            {{0, {kick}},
                             {1, {hat}},
                             {2, {snare}},
                             {3, {hat}},
                             {4, {hat}},
                             {5, {kick}},
                             {6, {snare}},
                             {7, {shaker}},
                             {8, {kick}},
                             {9, {hat}},
                             {10, {snare}},
                             {11, {rim}},
                             {12, {tom}},
                             {13, {clap}},
                             {14, {snare}},
                             {15, {openHat}}}};
const Groove hatsOnEverySixteenth{"hats on sixteenths", []
                                  {
                                      std::vector<Hit> hits;
                                      for (int step = 0; step < 16; ++step)
                                          hits.push_back({step, step % 8 == 0   ? std::vector<int>{kick, hat}
                                                                : step % 8 == 4 ? std::vector<int>{snare, hat}
                                                                                : std::vector<int>{hat}});
                                      return hits;
                                  }()};

// GMRockKit's kick, snare, closed hat, side stick and tom, in that order.
std::vector<Sound> rockKitSounds()
{
    return {kitSound("GMRockKit", "Kick-Hard.wav"), kitSound("GMRockKit", "Snare-Hard.wav"),
            kitSound("GMRockKit", "HatClosed-Med.wav"), kitSound("GMRockKit", "SideStick-Med.wav"),
            kitSound("GMRockKit", "Tom1-Med.wav")};
}
const Groove rockBeat{
    "rock beat", {{0, {0, 2}}, {2, {2}}, {3, {0}}, {4, {1, 2}}, {6, {2}}, {7, {3}}, {8, {0, 2}}, {10, {4}}}};

struct Case
{
    const Groove& groove;
    bool demo; // the demo sounds, or GMRockKit's
    double tempo;
    double swing;
};

std::vector<float> monoOf(const Loop& loop)
{
    return {loop.audio.getReadPointer(0), loop.audio.getReadPointer(0) + loop.audio.getNumSamples()};
}

std::vector<Sound> soundsOf(const Case& c)
{
    return c.demo ? demoSounds() : rockKitSounds();
}

juce::String describe(const Case& c)
{
    return juce::String(c.groove.name) + (c.demo ? " (demo sounds)" : " (GMRockKit)") + " at " +
           juce::String(c.tempo, 0) + " BPM, swing " + juce::String(c.swing, 2);
}
} // namespace

TEST(ChopBreaks, OneSlicePerHitOfLoopsFromTheKitsOwnSounds)
{
    ASSERT_FALSE(kitSound("GMRockKit", "Kick-Hard.wav").samples.empty())
        << "install hydrogen-drumkits (scripts/install-packages.sh)";
    const std::vector<Case> cases{
        {beat, true, 90.0, 0.5},
        {beat, true, 120.0, 0.58},
        {beat, true, 90.0, 0.67},
        {beat, true, 120.0, 0.67},
        {kit, true, 90.0, 0.5},
        {kit, true, 120.0, 0.5},
        {kit, true, 90.0, 0.58},
        {kit, true, 90.0, 0.67},
        {kit, true, 120.0, 0.67},
        {everySixteenth, true, 90.0, 0.5},
        {everySixteenth, true, 90.0, 0.58},
        {kit, true, 100.0, 0.54},
        {kit, true, 120.0, 0.58},
        {hatsOnEverySixteenth, true, 120.0, 0.5},
        {hatsOnEverySixteenth, true, 90.0, 0.67},
        {rockBeat, false, 90.0, 0.5},
        {rockBeat, false, 120.0, 0.5},
        {rockBeat, false, 90.0, 0.58},
        {rockBeat, false, 100.0, 0.5},
        // A rim 90 to 115 ms after the snare, still in the snare's noise, and a kick 82 to
        // 110 ms after a closed hat, still in its sizzle.
        {everySixteenth, true, 120.0, 0.58},
        {everySixteenth, true, 120.0, 0.54},
        {everySixteenth, true, 110.0, 0.67},
        {everySixteenth, true, 90.0, 0.67},
        {rockBeat, false, 120.0, 0.58},
        {rockBeat, false, 120.0, 0.67},
        {rockBeat, false, 110.0, 0.67},
        {rockBeat, false, 100.0, 0.63},
        {rockBeat, false, 90.0, 0.67},
        // The demo kick's 45 Hz tail, 45 to 60 ms after a kick or under a hit soon after one.
        {kit, true, 100.0, 0.5},
        {kit, true, 100.0, 0.63},
        {kit, true, 110.0, 0.63},
        {everySixteenth, true, 120.0, 0.5},
        {everySixteenth, true, 100.0, 0.5},
        {everySixteenth, true, 110.0, 0.54},
        {everySixteenth, true, 100.0, 0.67},
    };
    std::printf("%-44s %5s %7s %12s %13s\n", "loop", "hits", "onsets", "worst ms", "shortest ms");
    for (const auto& c : cases)
    {
        const auto loop = makeLoop(soundsOf(c), c.groove.hits, c.tempo, c.swing, 1);
        const auto onsets = findOnsets(monoOf(loop), loop.rate);
        double worst = 0.0;
        double shortest = 1e9;
        for (size_t k = 0; k < onsets.size() && k < loop.places.size(); ++k)
            worst = std::max(worst,
                             std::abs(static_cast<double>(onsets[k]) / loop.rate - loop.places[k]) * 1000.0);
        for (size_t k = 0; k + 1 < onsets.size(); ++k)
            shortest =
                std::min(shortest, static_cast<double>(onsets[k + 1] - onsets[k]) / loop.rate * 1000.0);
        std::printf("%-44s %5zu %7zu %12.1f %13.1f\n", describe(c).toRawUTF8(), loop.places.size(),
                    onsets.size(), worst, shortest);
        if (onsets.size() != loop.places.size() || worst > 5.0)
        {
            std::printf("  places:");
            for (const double place : loop.places)
                std::printf(" %.1f", place * 1000.0);
            std::printf("\n  onsets:");
            for (const auto onset : onsets)
                std::printf(" %.1f", static_cast<double>(onset) / loop.rate * 1000.0);
            std::printf("\n");
        }
        EXPECT_EQ(onsets.size(), loop.places.size()) << describe(c);
        EXPECT_LE(worst, 5.0) << describe(c);
        EXPECT_GE(shortest, 30.0) << describe(c);

        // The same break recorded 50 dB quieter is cut into the same slices, each within 2 ms.
        auto quiet = monoOf(loop);
        for (auto& sample : quiet)
            sample *= 0.00316f;
        const auto quietOnsets = findOnsets(quiet, loop.rate);
        ASSERT_EQ(quietOnsets.size(), onsets.size()) << describe(c) << " 50 dB quieter";
        for (size_t k = 0; k < onsets.size(); ++k)
            EXPECT_LE(std::abs(static_cast<double>(quietOnsets[k] - onsets[k])) / loop.rate * 1000.0, 2.0)
                << describe(c) << " 50 dB quieter, slice " << k;
    }
}

namespace
{
struct PlayCase
{
    Case loop;
    int kitSwingChoice; // the kit's swing before the chop
    int expectedChoice; // the swing the chop sets
};

// The instrument's Mix output over one pass of the selected segment from RUN, at 48 kHz.
std::vector<float> playSegment(InstrumentRig& rig, double seconds)
{
    std::vector<float> played;
    rig.instrument().sequences().setRunRequested(true);
    const int block = 256;
    while (static_cast<double>(played.size()) < seconds * 48000.0)
    {
        const auto& out = rig.render(block);
        played.insert(played.end(), out.getReadPointer(0), out.getReadPointer(0) + block);
    }
    rig.instrument().sequences().setRunRequested(false);
    rig.render(block);
    return played;
}
} // namespace

// A straight loop chopped while the kit swings at 58 % and a swung one while it plays straight:
// the chop measures the loop's own swing and sets the kit's to the nearest choice, the segment
// plays only the break, and each slice sounds where its hit lies in the file. One undo gives the
// state's bytes back.
TEST(ChopBreaks, TheSegmentPlaysOnlyTheBreakWithEachSliceWhereItLies)
{
    ASSERT_FALSE(kitSound("GMRockKit", "Kick-Hard.wav").samples.empty())
        << "install hydrogen-drumkits (scripts/install-packages.sh)";
    const std::vector<PlayCase> cases{
        {{beat, true, 120.0, 0.5}, 2, 0},
        {{beat, true, 120.0, 0.58}, 0, 2},
        {{kit, true, 90.0, 0.63}, 0, 3},
        {{hatsOnEverySixteenth, true, 120.0, 0.5}, 2, 0},
        {{rockBeat, false, 100.0, 0.5}, 2, 0},
        // Slices cut at different distances before their hits, a kick found in a hat's tail
        // and a rim in a snare's.
        {{rockBeat, false, 90.0, 0.58}, 0, 2},
        {{rockBeat, false, 90.0, 0.54}, 0, 1},
        {{rockBeat, false, 120.0, 0.67}, 0, 4},
        {{rockBeat, false, 110.0, 0.67}, 0, 4},
        {{everySixteenth, true, 120.0, 0.58}, 0, 2},
        {{rockBeat, false, 120.0, 0.63}, 0, 3},
    };
    std::printf("%-44s %5s %6s %9s %12s %8s %8s\n", "loop", "hits", "slices", "worst ms", "shortest ms",
                "swing", "chosen");
    for (const auto& c : cases)
    {
        AudioFileFixtures::ScratchFolder scratch;
        const auto loop = makeLoop(soundsOf(c.loop), c.loop.groove.hits, c.loop.tempo, c.loop.swing, 1);
        const auto file =
            AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::wav24, "break", loop.rate, loop.audio);
        InstrumentRig rig;
        rig.prepare();
        rig.set("swing", static_cast<float>(c.kitSwingChoice));
        rig.render(256);
        const auto demo = rig.instrument().sequences().copySegment(0);
        const auto demoHits =
            std::count_if(demo.cells.begin(), demo.cells.end(), [](auto cell) { return cell != 0; });
        ASSERT_GT(demoHits, 0);
        const auto before = stateOf(rig.instrument());

        const auto report = rig.instrument().kit().chopIntoBank(1, file, false);
        ASSERT_TRUE(report.stored()) << report.message();
        ASSERT_TRUE(report.pattern.has_value()) << report.message();
        const auto slices = report.sliceStarts.size();
        EXPECT_EQ(slices, std::min<size_t>(8, loop.places.size())) << describe(c.loop);
        EXPECT_TRUE(report.message().contains("segment 0 plays only the break (" + juce::String(demoHits) +
                                              " hits it held cleared)"))
            << report.message();
        EXPECT_EQ(rig.instrument().parameters().value("swing"), static_cast<float>(c.expectedChoice))
            << report.message();
        if (c.expectedChoice != c.kitSwingChoice)
        {
            EXPECT_TRUE(report.message().contains(
                "so the kit's swing went from " +
                juce::String(swingPercents[static_cast<size_t>(c.kitSwingChoice)]) + "% to " +
                juce::String(swingPercents[static_cast<size_t>(c.expectedChoice)]) + "%"))
                << report.message();
        }

        // Only the break's pads play in the segment, one hit each.
        const auto segment = rig.instrument().sequences().copySegment(0);
        int hits = 0;
        for (int pad = 0; pad < 32; ++pad)
            for (int step = 0; step < Segment::maxSteps; ++step)
                if (segment.cell(pad, step) != 0)
                {
                    ++hits;
                    EXPECT_TRUE(pad >= 8 && pad < 8 + static_cast<int>(slices)) << pad;
                }
        EXPECT_EQ(hits, static_cast<int>(slices)) << describe(c.loop);

        // Played: every slice starts where its hit lies in the file.
        const double pass = report.pattern->bars * 4 * 60.0 / report.pattern->tempo;
        const auto played = playSegment(rig, pass);
        const auto heard = findOnsets(played, 48000.0);
        double worst = 0.0;
        for (size_t k = 0; k < slices; ++k)
        {
            double nearest = 1e9;
            for (const auto onset : heard)
                if (const double error = static_cast<double>(onset) / 48000.0 - loop.places[k];
                    std::abs(error) < std::abs(nearest))
                    nearest = error;
            worst = std::max(worst, std::abs(nearest) * 1000.0);
            EXPECT_LE(std::abs(nearest) * 1000.0, 4.0)
                << describe(c.loop) << " slice " << k << " cut at "
                << (static_cast<double>(report.sliceStarts[k]) / loop.rate - loop.places[k]) * 1000.0
                << " ms from its place, heard at " << nearest * 1000.0;
        }
        double shortest = 1e9;
        for (size_t k = 0; k + 1 < slices; ++k)
            shortest =
                std::min(shortest, static_cast<double>(report.sliceStarts[k + 1] - report.sliceStarts[k]) /
                                       loop.rate * 1000.0);
        std::printf("%-44s %5zu %6zu %9.1f %12.1f %7.0f%% %7d%%\n", describe(c.loop).toRawUTF8(),
                    loop.places.size(), slices, worst, shortest,
                    report.pattern->measuredSwing.value_or(0.0) * 100.0,
                    swingPercents[static_cast<size_t>(c.expectedChoice)]);

        EXPECT_EQ(rig.instrument().edits().undoEdit().message(), "Undone: chop break.wav.");
        EXPECT_EQ(stateOf(rig.instrument()), before) << describe(c.loop);
    }
}

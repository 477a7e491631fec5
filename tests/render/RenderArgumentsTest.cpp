/*
 * Checks how a command line for the offline renderer becomes a set of options, without starting
 * the tool itself. A small helper splits one string into tokens and hands them to the parser along
 * with a fixed folder, and the tests read the result: defaults, both spellings of the options, the
 * accepted limits and whether the sequencer plays. The last test ties the parser's tempo limits to
 * the range of the instrument's own tempo parameter, so the two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderOptions.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{

namespace
{
// An absolute path, so that relative names on a command line have a known full path to be compared
// with. The tests read nothing from it.
const juce::File kHere("/work/here");

ParsedArguments parse(const juce::String& commandLine)
{
    return parseRenderArguments(juce::StringArray::fromTokens(commandLine, " ", "\""), kHere);
}
} // namespace

TEST(RenderArguments, DefaultsPlayTheKitAsItIsAtFortyEightKilohertz)
{
    const auto parsed = parse("-o out.wav");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& options = parsed.options;
    EXPECT_EQ(options.sampleRate, 48000);
    EXPECT_EQ(options.blockSize, 512);
    EXPECT_FALSE(options.kit.has_value());
    EXPECT_FALSE(options.segment.has_value());
    EXPECT_FALSE(options.song);
    EXPECT_FALSE(options.bars.has_value());
    EXPECT_FALSE(options.tempo.has_value());
    EXPECT_TRUE(options.playsSequence());
    EXPECT_EQ(*options.output, kHere.getChildFile("out.wav"));
}

TEST(RenderArguments, EveryOptionInBothSpellings)
{
    // The two spellings are mixed. In --import=31=sub/b.flac the first equals sign ends the
    // option's name and the second one ends the slot, so the value must not be cut at both in the
    // same way.
    const auto parsed =
        parse("--kit=k.qrnkit --segment 7 --bars=12 --tempo 92.5 --midi /abs/m.mid "
              "--import 0=a.wav --import=31=sub/b.flac --save-kit k2.qrnkit --rate=96000 "
              "--block 37 --output=x.FLAC --stems st --export-midi=g.mid --import-midi 4=i.mid "
              "--import-midi=99=sub/j.mid");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& options = parsed.options;
    EXPECT_EQ(*options.kit, kHere.getChildFile("k.qrnkit"));
    EXPECT_EQ(options.segment, 7);
    EXPECT_EQ(options.bars, 12);
    EXPECT_EQ(options.tempo, 92.5);
    EXPECT_EQ(*options.midi, juce::File("/abs/m.mid"));
    ASSERT_EQ(options.imports.size(), 2u);
    EXPECT_EQ(options.imports[0].slot, 0);
    EXPECT_EQ(options.imports[0].file, kHere.getChildFile("a.wav"));
    EXPECT_EQ(options.imports[1].slot, 31);
    EXPECT_EQ(options.imports[1].file, kHere.getChildFile("sub/b.flac"));
    EXPECT_EQ(*options.saveKit, kHere.getChildFile("k2.qrnkit"));
    EXPECT_EQ(options.sampleRate, 96000);
    EXPECT_EQ(options.blockSize, 37);
    // The extension counts whatever its case: x.FLAC gives 24-bit FLAC.
    EXPECT_EQ(audioFileKindOf(*options.output), AudioFileKind::flac24);
    EXPECT_EQ(stemFile(options, 1), kHere.getChildFile("st/Channel 1.flac")) << "stems take the format of -o";
    EXPECT_EQ(stemFile(options, 8), kHere.getChildFile("st/Channel 8.flac"));
    EXPECT_EQ(*options.exportMidi, kHere.getChildFile("g.mid"));
    ASSERT_EQ(options.grooveImports.size(), 2u);
    EXPECT_EQ(options.grooveImports[0].segment, 4);
    EXPECT_EQ(options.grooveImports[0].file, kHere.getChildFile("i.mid"));
    EXPECT_EQ(options.grooveImports[1].segment, 99);
    EXPECT_EQ(options.grooveImports[1].file, kHere.getChildFile("sub/j.mid"));
    EXPECT_TRUE(options.placesMidiByBeats());
}

TEST(RenderArguments, TheLimitsAreTakenAsTheyStand)
{
    // Both ends of the segment, bar, tempo, rate and block ranges must pass, so a limit that
    // became exclusive fails here. In the last line --help wins over the unknown option after it.
    for (const char* line : {"--segment 0 --bars 1 --tempo 40 --rate 8000 --block 1 -o a.wav",
                             "--segment 99 --bars 1000 --tempo 240 --rate 384000 --block 16384 -o a.wav",
                             "--song --bars 3 -o a.wav", "--midi m.mid -o a.wav", "--save-kit k.qrnkit",
                             "--import 3=a.ogg --save-kit k.qrnkit", "--stems out", "--help --bogus"})
        EXPECT_TRUE(parse(line).ok()) << line << ": " << parse(line).error;
}

TEST(RenderArguments, AMidiFileAloneLeavesTheSequencerStill)
{
    EXPECT_FALSE(parse("--midi m.mid -o a.wav").options.playsSequence());
    EXPECT_TRUE(parse("--midi m.mid --bars 2 -o a.wav").options.playsSequence());
    EXPECT_TRUE(parse("--midi m.mid --song -o a.wav").options.playsSequence());
}

TEST(RenderArguments, TheTempoRangeIsTheInstrumentsOwn)
{
    const auto parameters = createParameters();
    const auto tempo =
        std::find_if(parameters.begin(), parameters.end(),
                     [](const auto& parameter) { return parameter->paramID == ParameterIds::tempo; });
    // Has to stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(tempo, parameters.end());
    const auto& range = (*tempo)->getNormalisableRange();
    EXPECT_EQ(static_cast<double>(range.start), RenderLimits::slowestTempo);
    EXPECT_EQ(static_cast<double>(range.end), RenderLimits::fastestTempo);
}
} // namespace ostravel

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "memory/AudioFileExcerpt.h"
#include "memory/ChopOnsets.h"
#include "memory/MemoryLayout.h"
#include "support/AudioFileFixtures.h"
#include "support/HydrogenCommandLine.h"
#include "support/InstrumentRig.h"

using namespace ostravel;

// Real grooves with known note positions: the first pattern of each of Hydrogen's demo songs,
// rendered by its command line with its sampled kits (humanize and swing off, so the positions
// in the song are where the notes sound), cut at the pattern's exact length and chopped.
namespace
{
constexpr double kRenderRate = 44100.0;
constexpr int kTicksPerBeat = 48; // Hydrogen's resolution
const juce::File kDemoSongs("/usr/share/hydrogen/data/demo_songs");

struct Groove
{
    juce::String name;
    double tempo = 0.0;
    std::vector<double> notes; // seconds, each position once, in order
    double length = 0.0;       // seconds of the first pattern
    juce::File song;           // the copy that plays only that pattern, straight
};

// A copy of `source` that plays its first pattern once, without humanize or swing.
Groove prepare(const juce::File& source, const juce::File& folder)
{
    Groove groove;
    groove.name = source.getFileNameWithoutExtension();
    auto xml = juce::XmlDocument::parse(source);
    if (xml == nullptr)
        return groove;
    for (const auto* tag : {"humanize_time", "humanize_velocity", "swing_factor"})
        if (auto* element = xml->getChildByName(tag))
        {
            element->deleteAllChildElements();
            element->addTextElement("0");
        }
    groove.tempo = xml->getChildElementAllSubText("bpm", {}).getDoubleValue();
    auto* sequence = xml->getChildByName("patternSequence");
    auto* firstGroup = sequence != nullptr ? sequence->getChildByName("group") : nullptr;
    if (firstGroup == nullptr)
        return groove;
    const auto first = firstGroup->getChildElementAllSubText("patternID", {});
    auto* group = new juce::XmlElement("group");
    group->createNewChildElement("patternID")->addTextElement(first);
    sequence->deleteAllChildElements();
    sequence->addChildElement(group);

    const double secondsPerTick = 60.0 / groove.tempo / kTicksPerBeat;
    std::vector<int> ticks;
    if (auto* patterns = xml->getChildByName("patternList"))
        for (auto* pattern : patterns->getChildWithTagNameIterator("pattern"))
            if (pattern->getChildElementAllSubText("name", {}) == first)
            {
                groove.length = pattern->getChildElementAllSubText("size", {}).getIntValue() * secondsPerTick;
                if (auto* notes = pattern->getChildByName("noteList"))
                    for (auto* note : notes->getChildWithTagNameIterator("note"))
                        ticks.push_back(note->getChildElementAllSubText("position", {}).getIntValue());
            }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    for (const int tick : ticks)
        groove.notes.push_back(tick * secondsPerTick);
    groove.song = folder.getChildFile(groove.name + ".h2song");
    xml->writeTo(groove.song);
    return groove;
}

// The song rendered by Hydrogen and cut to `seconds`, as a WAV file (empty when that failed).
juce::File render(const Groove& groove, const AudioFileFixtures::ScratchFolder& scratch, double seconds,
                  const juce::String& suffix)
{
    const auto rendered = scratch.file(groove.name + "-full.wav");
    if (!rendered.existsAsFile())
    {
        // Without a sound server the ALSA driver fails at once and the export runs without one.
        const auto result = HydrogenCommandLine::run({"-d", "alsa", "-s", groove.song.getFullPathName(), "-o",
                                                      rendered.getFullPathName(), "-r", "44100", "-b", "16"},
                                                     scratch.folder);
        // An upgrade in place (which leaves the backup) is logged by the save that follows it.
        EXPECT_FALSE((result.out + result.err).contains("Drumkit::save"))
            << "Hydrogen upgraded a kit in place:\n"
            << result.out << result.err;
        if (result.exitCode != 0)
            return {};
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(rendered));
    if (reader == nullptr)
        return {};
    const auto frames = static_cast<int>(std::lround(seconds * kRenderRate));
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels), frames);
    audio.clear();
    reader->read(&audio, 0, std::min(frames, static_cast<int>(reader->lengthInSamples)), 0, true, true);
    return AudioFileFixtures::write(scratch, AudioFileFixtures::Kind::wav24, groove.name + suffix,
                                    kRenderRate, audio);
}

struct Measure
{
    int onsets = 0;        // notes measured: the first `count` positions
    int missed = 0;        // of those, without a start within 30 ms
    double earliest = 0.0; // ms, the error of the start nearest each note found
    double latest = -1e9;
};

Measure measure(const std::vector<int64_t>& starts, const std::vector<double>& notes, size_t count)
{
    Measure m;
    m.earliest = 1e9;
    for (size_t k = 0; k < std::min(notes.size(), count); ++k)
    {
        ++m.onsets;
        double nearest = 1e9;
        for (const auto start : starts)
        {
            const double error = (static_cast<double>(start) / kRenderRate - notes[k]) * 1000.0;
            if (std::abs(error) < std::abs(nearest))
                nearest = error;
        }
        if (std::abs(nearest) > 30.0)
        {
            ++m.missed;
            continue;
        }
        m.earliest = std::min(m.earliest, nearest);
        m.latest = std::max(m.latest, nearest);
    }
    return m;
}

// The starts farther than 30 ms from every note: hits that are not there (each also takes a pad).
int falseHits(const std::vector<int64_t>& starts, const std::vector<double>& notes)
{
    return static_cast<int>(std::count_if(
        starts.begin(), starts.end(),
        [&](int64_t start)
        {
            return std::none_of(notes.begin(), notes.end(),
                                [&](double note) {
                                    return std::abs(static_cast<double>(start) / kRenderRate - note) <= 0.030;
                                });
        }));
}
} // namespace

// Every demo song: the slices' starts against the notes and the tempo against the song's. The
// table goes to the test's output. The limits hold what the chop achieves on these grooves.
TEST(ChopGrooves, HydrogenDemoSongsAreChoppedAtTheirNotesAndTempo)
{
    ASSERT_TRUE(HydrogenCommandLine::program.existsAsFile())
        << "install hydrogen (scripts/install-packages.sh)";
    if (HydrogenCommandLine::run({"--version"}, juce::File::getCurrentWorkingDirectory()).exitCode ==
        HydrogenCommandLine::kNoSandbox)
        GTEST_SKIP() << "skipped: running as root without a mount namespace of its own, Hydrogen would "
                        "upgrade the system's kits in place and leave a backup in each";
    AudioFileFixtures::ScratchFolder scratch;
    const auto songs = kDemoSongs.findChildFiles(juce::File::findFiles, false, "*.h2song");
    ASSERT_EQ(songs.size(), 7);

    int missed = 0;
    int missedOfEvery = 0;
    int falseOfEvery = 0;
    std::printf("%-22s %6s %6s %9s %9s %8s %8s %8s %6s %6s %6s\n", "song", "onsets", "missed", "early ms",
                "late ms", "tempo", "tail", "true", "every", "missed", "false");
    for (const auto& source : songs)
    {
        const auto groove = prepare(source, scratch.folder);
        ASSERT_FALSE(groove.notes.empty()) << groove.name;
        Measure m;
        Measure every;
        int falses = 0;
        double tempos[2] = {0.0, 0.0};
        for (const bool tail : {false, true})
        {
            // The same groove with 0.4 s of what follows it: no longer whole bars.
            const auto file =
                render(groove, scratch, groove.length + (tail ? 0.4 : 0.0), tail ? "-tail" : "");
            ASSERT_TRUE(file.existsAsFile()) << groove.name;
            InstrumentRig rig;
            rig.prepare();
            const auto report = rig.instrument().kit().chopIntoBank(1, file, false);
            ASSERT_TRUE(report.stored()) << report.message();
            ASSERT_TRUE(report.pattern.has_value()) << report.message();
            EXPECT_NEAR(report.pattern->tempo, groove.tempo, 0.25)
                << groove.name << (tail ? " with a tail" : "");
            EXPECT_EQ(report.pattern->source,
                      tail ? ChopPattern::TempoSource::hits : ChopPattern::TempoSource::length)
                << groove.name << ": " << report.message();
            tempos[tail ? 1 : 0] = report.pattern->tempo;
            if (tail)
                continue;
            // The slices hold the first eight notes; the onsets found are measured against all.
            m = measure(report.sliceStarts, groove.notes, 8);
            missed += m.missed;
            const auto excerpt = readAudioFileExcerpt(file, 1.0, kZoneCount);
            const auto onsets = findOnsets(excerpt.mono, excerpt.sampleRate);
            every = measure(onsets, groove.notes, groove.notes.size());
            missedOfEvery += every.missed;
            falses = falseHits(onsets, groove.notes);
            falseOfEvery += falses;
            EXPECT_LE(m.missed, 1) << groove.name;
            EXPECT_GE(m.earliest, -3.0) << groove.name;
            EXPECT_LE(m.latest, 1.25) << groove.name;
        }
        std::printf("%-22s %6d %6d %9.1f %9.1f %8.2f %8.2f %8.2f %6d %6d %6d\n", groove.name.toRawUTF8(),
                    m.onsets, m.missed, m.earliest, m.latest, tempos[0], tempos[1], groove.tempo,
                    every.onsets, every.missed, falses);
    }
    EXPECT_LE(missed, 1);
    EXPECT_LE(missedOfEvery, 1);
    EXPECT_LE(falseOfEvery, 2);
}

#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "memory/DemoKit.h"
#include "support/AudioFileFixtures.h"

namespace ostravel
{
// Drum loops with hits at known places, mixed from real drum sounds as a musician would build
// one in a sequencer: the demo kit's own eight sounds (synthesized at 48 kHz) or the samples of
// a kit Debian installs. Each hit of a loop is one or more sounds starting together.
namespace DrumLoops
{
struct Sound
{
    std::vector<float> samples;
    double rate = 0.0;
};

// The demo kit's eight sounds as the instrument synthesizes them, in pad order.
inline std::vector<Sound> demoSounds()
{
    std::vector<Sound> sounds;
    for (auto& samples : synthesizeDemoSounds())
        sounds.push_back({samples, kDemoSourceRate});
    return sounds;
}

// A sound file of a kit Debian installs (its first channel); empty when it is not installed.
inline Sound kitSound(const juce::String& kit, const juce::String& fileName)
{
    const auto file =
        juce::File("/usr/share/hydrogen/data/drumkits").getChildFile(kit).getChildFile(fileName);
    const auto read = AudioFileFixtures::read(file);
    if (read.audio.getNumChannels() == 0)
        return {};
    return {read.channel(0), read.sampleRate};
}

struct Hit
{
    int step;                // sixteenth of the loop, from 0
    std::vector<int> sounds; // indices into the loop's sounds
};

// Where sixteenth `step` of a loop at `tempo` BPM lies, in seconds, when every second sixteenth
// is swung: the four sixteenths of a beat at 0, swing / 2, swing and (1 + swing) / 2 of it.
inline double placeOf(int step, double tempo, double swing)
{
    const double within[] = {0.0, swing / 2.0, swing, (1.0 + swing) / 2.0};
    return (static_cast<double>(step / 4) + within[step % 4]) * 60.0 / tempo;
}

struct Loop
{
    juce::AudioBuffer<float> audio; // mono
    double rate = 0.0;
    std::vector<double> places; // seconds, one per hit, in order
};

// `bars` bars at `tempo` BPM and `swing`, the hits summed at 0.5 each (every sound's own
// level), cut at the loop's end as a loop is.
inline Loop makeLoop(const std::vector<Sound>& sounds, const std::vector<Hit>& hits, double tempo,
                     double swing, int bars)
{
    Loop loop;
    loop.rate = sounds.front().rate;
    const auto length = static_cast<int>(std::lround(bars * 4 * 60.0 / tempo * loop.rate));
    loop.audio.setSize(1, length);
    loop.audio.clear();
    for (const auto& hit : hits)
    {
        const double place = placeOf(hit.step, tempo, swing);
        loop.places.push_back(place);
        const auto start = static_cast<int>(std::lround(place * loop.rate));
        for (const int index : hit.sounds)
        {
            const auto& sound = sounds[static_cast<size_t>(index)];
            const int count = std::min(static_cast<int>(sound.samples.size()), length - start);
            for (int i = 0; i < count; ++i)
                loop.audio.addSample(0, start + i, 0.5f * sound.samples[static_cast<size_t>(i)]);
        }
    }
    return loop;
}
} // namespace DrumLoops
} // namespace ostravel

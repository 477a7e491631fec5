#include "kits/ForeignKitLoad.h"

#include <cmath>

#include "kits/KitLayout.h"
#include "kits/ZoneFitting.h"
#include "memory/MemoryFormat.h"

namespace ostravel
{
namespace
{
AudioFileExcerpt readExcerpt(const ForeignSample& sample, double speed)
{
    // Samples held in memory take precedence; without them the sound is read from its file on
    // disk.
    if (sample.bytes != nullptr)
        return readAudioFileExcerpt(*sample.bytes, sample.name, speed, 1, sample.region);
    return readAudioFileExcerpt(sample.file, speed, 1, sample.region);
}

// The output the kit routes a pad to, or its slot's default one.
int ownOutput(const ForeignKit& kit, int slot)
{
    const auto& pad = kit.pads[static_cast<size_t>(slot)];
    return pad.has_value() && pad->output >= 0 ? pad->output : slot % kVoiceCount;
}

// Pads of one choke group share the output of the group's first pad; every other pad keeps
// its own.
void chooseOutputs(const ForeignKit& kit, std::array<PadSettings, kSlotCount>& pads)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        auto& settings = pads[static_cast<size_t>(slot)];
        settings.output = ownOutput(kit, slot);
        const auto& pad = kit.pads[static_cast<size_t>(slot)];
        if (!pad.has_value() || pad->chokeGroup < 0)
            continue;
        for (int first = 0; first < slot; ++first)
        {
            const auto& other = kit.pads[static_cast<size_t>(first)];
            if (other.has_value() && other->chokeGroup == pad->chokeGroup)
            {
                settings.output = ownOutput(kit, first);
                break;
            }
        }
    }
}

// The loop as the fraction of the converted sound that repeats. The loop parameter's length is
// the truncated product of the fraction and the sound's length, so the middle of the fractions
// that give the loop's length survives the parameter's rounding to its steps best.
float loopFraction(int64_t loopFrames, int64_t regionFrames, size_t converted)
{
    if (loopFrames <= 0 || regionFrames <= 0 || converted == 0)
        return 0.0f;
    const double length = static_cast<double>(converted);
    const double loopLength =
        std::round(static_cast<double>(loopFrames) * length / static_cast<double>(regionFrames));
    return static_cast<float>(std::min(1.0, (loopLength + 0.5) / length));
}
} // namespace

ForeignKitLoad fitForeignKit(const ForeignKitRead& read, const ImportConversion& conversion)
{
    ForeignKitLoad load;
    load.report = read.report;
    if (!load.report.opened())
        return load;

    // Decoding: every chosen file through the import's own reading and conversion.
    std::array<std::vector<int16_t>, kSlotCount> converted;
    std::array<int, kSlotCount> lengths{};
    std::array<float, kSlotCount> loops{};
    ForeignKit kit = read.kit;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        auto& pad = kit.pads[static_cast<size_t>(slot)];
        if (!pad.has_value())
            continue;
        const auto excerpt = readExcerpt(pad->sample, conversion.speed);
        if (excerpt.outcome == AudioFileExcerpt::Outcome::read)
            converted[static_cast<size_t>(slot)] =
                convertToMemory(excerpt.mono, excerpt.sampleRate, conversion.speed, conversion.gain);
        auto& samples = converted[static_cast<size_t>(slot)];
        if (samples.empty())
        {
            load.report.unreadableFiles.addIfNotAlreadyThere(pad->sample.name);
            pad.reset();
            continue;
        }
        // A sound cut short has lost the end its loop repeats: it plays once.
        if (excerpt.trimmed())
            ++load.report.soundsCutAtZoneLength;
        else
            loops[static_cast<size_t>(slot)] =
                loopFraction(pad->loopFrames, excerpt.fileLength, samples.size());
        lengths[static_cast<size_t>(slot)] = static_cast<int>(samples.size());
    }
    if (std::none_of(kit.pads.begin(), kit.pads.end(), [](const auto& pad) { return pad.has_value(); }))
    {
        load.report.problem = KitOpenProblem::noReadableSounds;
        return load;
    }

    const auto fit = fitIntoZones(lengths);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& pad = kit.pads[static_cast<size_t>(slot)];
        auto& target = load.slots[static_cast<size_t>(slot)];
        auto& settings = load.pads[static_cast<size_t>(slot)];
        if (!pad.has_value())
            continue;
        auto& samples = converted[static_cast<size_t>(slot)];
        settings.loop = loops[static_cast<size_t>(slot)];
        if (lengths[static_cast<size_t>(slot)] > fit.lengthLimit)
        {
            shortenWithFade(samples, fit.lengthLimit);
            ++load.report.padsShortened;
            settings.loop = 0.0f;
        }
        target.samples = std::move(samples);
        target.name = pad->name;
        target.zone = fit.zones[static_cast<size_t>(slot)];
        settings.level = pad->level;
        settings.tune = pad->tune;
        settings.reverse = pad->reverse;
        ++load.report.padsFilled;
    }
    chooseOutputs(kit, load.pads);
    return load;
}

ForeignKitLoad openForeignKit(const juce::File& fileOrFolder, const ImportConversion& conversion)
{
    auto read = readForeignKit(fileOrFolder);
    if (read.report.opened())
        read.report.layout = layOutByRole(read.kit);
    return fitForeignKit(read, conversion);
}
} // namespace ostravel

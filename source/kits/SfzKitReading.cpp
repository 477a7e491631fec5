// Reading an SFZ kit into the pads: key n goes to slot n - 36, as the instrument's MIDI input
// plays it, with the region a velocity-127 note plays.
#include <numeric>
#include <set>

#include "engine/MidiNoteMap.h"
#include "kits/ForeignKitRead.h"
#include "kits/ForeignPadSettings.h"
#include "kits/KitPaths.h"
#include "kits/SfzDocument.h"

namespace ostravel
{
namespace
{
constexpr int kHighestKey = 127;
// An SFZ file beyond this size is no drum kit.
constexpr int64_t kLargestSfzBytes = 16 << 20;

// Null when the region neither has nor inherits the opcode; otherwise the pointer reaches into the
// region's own map and lives as long as it.
const juce::String* opcode(const SfzRegion& region, const char* name)
{
    const auto found = region.opcodes.find(name);
    return found == region.opcodes.end() ? nullptr : &found->second;
}

// The fallback stands in for an absent value, one with characters foreign to a number, one without
// a digit, and one too large for a double, such as `1e999`.
double number(const SfzRegion& region, const char* name, double fallback)
{
    const auto* value = opcode(region, name);
    if (value == nullptr || !value->trim().containsOnly("+-.0123456789eE") ||
        !value->containsAnyOf("0123456789"))
        return fallback;
    const double parsed = value->getDoubleValue();
    return std::isfinite(parsed) ? parsed : fallback;
}

int key(const SfzRegion& region, const char* name, int fallback)
{
    const auto* value = opcode(region, name);
    if (value == nullptr)
        return fallback;
    return parseSfzKey(*value).value_or(fallback);
}

// The frame count of a region: `offset`, and `end` (the last frame played, inclusive).
FrameRegion framesOf(const SfzRegion& region)
{
    FrameRegion frames;
    frames.first = static_cast<int64_t>(std::clamp(number(region, "offset", 0.0), 0.0, 9.0e15));
    // `frames.end` is one past the last frame: end=999 gives 1000. The upper clamp stays within
    // the range where a double holds whole numbers exactly.
    if (opcode(region, "end") != nullptr)
        frames.end = static_cast<int64_t>(std::clamp(number(region, "end", -1.0) + 1.0, 0.0, 9.0e15));
    return frames;
}

// A loop that runs on while the sound plays (`loop_continuous` from `loop_start` to `loop_end`,
// both inclusive) as the pad plays a loop: the last frames of what it plays repeat, the first
// when reversed. What lies beyond the loop is never heard, so the frames taken end with it.
void takeLoop(const SfzRegion& region, ForeignPad& pad)
{
    const auto* mode = opcode(region, "loop_mode");
    if (mode == nullptr || mode->trim() != "loop_continuous" || opcode(region, "loop_start") == nullptr ||
        opcode(region, "loop_end") == nullptr)
        return;
    const auto first = static_cast<int64_t>(std::clamp(number(region, "loop_start", 0.0), 0.0, 9.0e15));
    const auto end = static_cast<int64_t>(std::clamp(number(region, "loop_end", -1.0) + 1.0, 0.0, 9.0e15));
    auto& frames = pad.sample.region;
    if (pad.reverse)
    {
        frames.first = std::max(frames.first, first);
        const auto last = frames.end < 0 ? end : std::min(end, frames.end);
        pad.loopFrames = std::max<int64_t>(0, last - frames.first);
    }
    else
    {
        frames.end = frames.end < 0 ? end : std::min(end, frames.end);
        pad.loopFrames = std::max<int64_t>(0, frames.end - std::max(first, frames.first));
    }
}

// Each output plays one pad at a time. A kit that sends every pad to one output separates
// nothing, and taken as it is would let each hit cut off the last: its pads keep their slots'
// own outputs.
void keepOutputsThatSeparate(ForeignKit& kit)
{
    std::set<int> outputs;
    int pads = 0;
    for (const auto& pad : kit.pads)
        if (pad.has_value())
        {
            outputs.insert(pad->output);
            ++pads;
        }
    if (pads > 1 && outputs.size() == 1)
        for (auto& pad : kit.pads)
            if (pad.has_value())
                pad->output = -1;
}

struct KeyedRegion
{
    const SfzRegion* region = nullptr;
    double seqPosition = 1.0;
    double lorand = 0.0;
};

// Pads joined by `off_by`: a pad whose region is cut off by group g shares its choke group with
// the pads whose regions belong to g.
void joinChokeGroups(const std::array<const SfzRegion*, kSlotCount>& chosen, ForeignKit& kit)
{
    // Each slot starts as its own root, and a join hangs one root under another, so links chain.
    // Slots 6, 8 and 10, each with group=1 and off_by=1, end at root 10, which becomes their
    // shared choke group.
    std::array<int, kSlotCount> parent{};
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int slot)
    {
        while (parent[static_cast<size_t>(slot)] != slot)
            slot = parent[static_cast<size_t>(slot)];
        return slot;
    };
    std::set<int> joined;
    for (int a = 0; a < kSlotCount; ++a)
    {
        const auto* regionA = chosen[static_cast<size_t>(a)];
        if (regionA == nullptr || !kit.pads[static_cast<size_t>(a)].has_value() ||
            opcode(*regionA, "off_by") == nullptr)
            continue;
        const auto offBy = number(*regionA, "off_by", 0.0);
        for (int b = 0; b < kSlotCount; ++b)
        {
            const auto* regionB = chosen[static_cast<size_t>(b)];
            if (regionB == nullptr || !kit.pads[static_cast<size_t>(b)].has_value() ||
                opcode(*regionB, "group") == nullptr || number(*regionB, "group", 0.0) != offBy)
                continue;
            parent[static_cast<size_t>(find(a))] = find(b);
            joined.insert(a);
            joined.insert(b);
        }
    }
    // Roots can still move while pairs are joined, so the groups are written only afterwards. A
    // pad without a match is left as it was.
    for (const int slot : joined)
        kit.pads[static_cast<size_t>(slot)]->chokeGroup = find(slot);
}
} // namespace

ForeignKitRead readSfzKit(const juce::File& sfzFile)
{
    ForeignKitRead read;
    auto& kit = read.kit;
    auto& report = read.report;
    kit.format = report.format = ForeignKitFormat::sfz;
    kit.name = sfzFile.getFileNameWithoutExtension();
    report.source = sfzFile.getFileName();
    report.kitName = kit.name;
    if (!sfzFile.existsAsFile() || sfzFile.getSize() > kLargestSfzBytes)
    {
        report.problem = KitOpenProblem::unreadableFile;
        return read;
    }

    const auto folder = sfzFile.getParentDirectory();
    const auto document = readSfzDocument(
        sfzFile.loadFileAsString(),
        [&](const juce::String& path)
        {
            const auto resolved = resolveInsideKit(folder, path);
            if (resolved.kind != KitPathResolution::Kind::found || resolved.file.getSize() > kLargestSfzBytes)
                return std::optional<juce::String>();
            return std::optional<juce::String>(resolved.file.loadFileAsString());
        });
    if (document.outcome == SfzDocument::Outcome::damaged)
    {
        report.problem = KitOpenProblem::damagedSfz;
        report.line = document.line;
        report.detail = document.detail;
        return read;
    }
    kit.unknownOpcodes = report.unknownOpcodes = document.unknownOpcodes;

    // For every key, the region a velocity-127 note plays: the first by seq_position, then by
    // lorand, then in the file's order.
    std::array<KeyedRegion, kHighestKey + 1> byKey{};
    for (const auto& region : document.regions)
    {
        const auto* trigger = opcode(region, "trigger");
        if (opcode(region, "sample") == nullptr || opcode(region, "sample")->startsWithChar('*') ||
            (trigger != nullptr && *trigger != "attack" && *trigger != "first"))
            continue;
        if (number(region, "lovel", 1.0) > 127.0 || number(region, "hivel", 127.0) < 127.0)
            continue;
        const int single = key(region, "key", -1);
        const int low = std::max(0, single >= 0 ? single : key(region, "lokey", 0));
        const int high = std::min(kHighestKey, single >= 0 ? single : key(region, "hikey", kHighestKey));
        const KeyedRegion candidate{&region, number(region, "seq_position", 1.0),
                                    number(region, "lorand", 0.0)};
        for (int n = low; n <= high; ++n)
        {
            auto& current = byKey[static_cast<size_t>(n)];
            if (current.region == nullptr || candidate.seqPosition < current.seqPosition ||
                (candidate.seqPosition == current.seqPosition && candidate.lorand < current.lorand))
                current = candidate;
        }
    }

    std::array<const SfzRegion*, kSlotCount> chosen{};
    int withSound = 0;
    for (int n = 0; n <= kHighestKey; ++n)
    {
        const auto* region = byKey[static_cast<size_t>(n)].region;
        if (region == nullptr)
            continue;
        const int slot = n - kFirstPadNote;
        if (slot < 0 || slot >= kSlotCount)
        {
            ++kit.keysOutsideSlots;
            continue;
        }
        ++withSound;
        const auto samplePath = document.defaultPath.replaceCharacter('\\', '/') +
                                opcode(*region, "sample")->replaceCharacter('\\', '/');
        const auto resolved = resolveInsideKit(folder, samplePath);
        if (resolved.kind == KitPathResolution::Kind::leavesKit)
        {
            report.problem = KitOpenProblem::pathLeavesKit;
            report.detail = samplePath;
            return read;
        }
        if (resolved.kind == KitPathResolution::Kind::missing)
        {
            kit.missingFiles.addIfNotAlreadyThere(samplePath);
            continue;
        }

        ForeignPad pad;
        const auto* regionLabel = opcode(*region, "region_label");
        const auto* groupLabel = opcode(*region, "group_label");
        pad.name = regionLabel != nullptr  ? *regionLabel
                   : groupLabel != nullptr ? *groupLabel
                                           : resolved.file.getFileNameWithoutExtension();
        pad.sample.name = samplePath;
        pad.sample.file = resolved.file;
        pad.sample.region = framesOf(*region);
        pad.level = padLevelForGain(juce::Decibels::decibelsToGain(number(*region, "volume", 0.0)));
        const int keyCenter = key(*region, "pitch_keycenter", key(*region, "key", 60));
        const double keyTrack = number(*region, "pitch_keytrack", 100.0) / 100.0;
        pad.tune = padTuneForSemitones(number(*region, "transpose", 0.0) +
                                       number(*region, "tune", 0.0) / 100.0 + (n - keyCenter) * keyTrack);
        // SFZ counts outputs from 0; one the instrument does not have leaves the slot's own.
        const double output = number(*region, "output", -1.0);
        pad.output = output >= 0.0 && output < kVoiceCount ? static_cast<int>(output) : -1;
        const auto* direction = opcode(*region, "direction");
        pad.reverse = direction != nullptr && direction->trim() == "reverse";
        takeLoop(*region, pad);
        pad.note = n;
        kit.pads[static_cast<size_t>(slot)] = std::move(pad);
        chosen[static_cast<size_t>(slot)] = region;
    }
    joinChokeGroups(chosen, kit);
    keepOutputsThatSeparate(kit);

    report.keysOutsideSlots = kit.keysOutsideSlots;
    report.missingFiles = kit.missingFiles;
    if (withSound == 0)
        report.problem = KitOpenProblem::noSounds;
    else if (std::none_of(kit.pads.begin(), kit.pads.end(), [](const auto& pad) { return pad.has_value(); }))
        report.problem = KitOpenProblem::allFilesMissing;
    return read;
}
} // namespace ostravel

#include "kits/KitLayout.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <vector>

#include "kits/KitRoles.h"

namespace ostravel
{
namespace
{
using Pads = std::array<std::optional<ForeignPad>, kSlotCount>;

// The roles bank A's pads take, each in the order of preference.
const std::array<std::initializer_list<DrumRole>, 8> kBankARoles{{
    {DrumRole::kick},
    {DrumRole::snare},
    {DrumRole::closedHat, DrumRole::hat, DrumRole::pedalHat},
    {DrumRole::openHat},
    {DrumRole::clap},
    {DrumRole::lowTom, DrumRole::tom, DrumRole::midTom, DrumRole::highTom},
    {DrumRole::rim},
    {DrumRole::shaker, DrumRole::percussion, DrumRole::conga, DrumRole::cowbell},
}};

// Outputs counted from 0.
constexpr int kKickOutput = 0;
constexpr int kSnareOutput = 2;
constexpr std::array<int, 2> kTomOutputs{4, 5};
constexpr int kCymbalOutput = 7;
// The first hat group on 7; a second or third (kept apart by the kit's own mute groups) on the
// outputs that hold no kick, snare or cymbal and do not sweep.
constexpr std::array<int, 4> kHatOutputs{6, 5, 3, 4};
// For the rest, among outputs that cut as few as each other: the free ones first, the kick's last.
constexpr std::array<int, kVoiceCount> kOtherOutputs{1, 3, 4, 5, 7, 6, 2, 0};

bool routesItself(const Pads& pads)
{
    return std::all_of(pads.begin(), pads.end(),
                       [](const auto& pad) { return !pad.has_value() || pad->output >= 0; });
}

// The kit's sounds in its order, onto bank A's pads by role and then onto the pads left.
Pads arrangeByRole(Pads& kitPads)
{
    std::vector<ForeignPad*> sounds;
    for (auto& pad : kitPads)
        if (pad.has_value())
            sounds.push_back(&*pad);
    std::vector<bool> placed(sounds.size(), false);
    Pads arranged;
    const auto take = [&](size_t sound, size_t slot)
    {
        arranged[slot] = std::move(*sounds[sound]);
        placed[sound] = true;
    };
    for (size_t slot = 0; slot < kBankARoles.size(); ++slot)
        for (const auto role : kBankARoles[slot])
        {
            size_t sound = 0;
            while (sound < sounds.size() && (placed[sound] || sounds[sound]->role != role))
                ++sound;
            if (sound < sounds.size())
            {
                take(sound, slot);
                break;
            }
        }
    size_t slot = 0;
    for (size_t sound = 0; sound < sounds.size(); ++sound)
    {
        if (placed[sound])
            continue;
        while (arranged[slot].has_value())
            ++slot;
        take(sound, slot);
    }
    return arranged;
}

// The pads that must share one output: a mute group's, and the kit's hats.
std::array<int, kSlotCount> sharedOutputUnits(const Pads& pads)
{
    std::array<int, kSlotCount> unit{};
    std::iota(unit.begin(), unit.end(), 0);
    const auto find = [&](int slot)
    {
        while (unit[static_cast<size_t>(slot)] != slot)
            slot = unit[static_cast<size_t>(slot)];
        return slot;
    };
    const auto join = [&](int a, int b) { unit[static_cast<size_t>(find(b))] = find(a); };
    std::vector<int> hatGroups; // the kit's own mute groups that hold hats
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& pad = pads[static_cast<size_t>(slot)];
        if (!pad.has_value())
            continue;
        for (int first = 0; first < slot; ++first)
        {
            const auto& other = pads[static_cast<size_t>(first)];
            if (pad->chokeGroup >= 0 && other.has_value() && other->chokeGroup == pad->chokeGroup)
            {
                join(first, slot);
                break;
            }
        }
        if (familyOf(pad->role) == DrumFamily::hat && pad->chokeGroup >= 0 &&
            std::find(hatGroups.begin(), hatGroups.end(), pad->chokeGroup) == hatGroups.end())
            hatGroups.push_back(pad->chokeGroup);
    }
    // One output for all hats, unless the kit mutes them in groups of their own: then the hats
    // outside every group go with the first group.
    int firstHat = -1;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& pad = pads[static_cast<size_t>(slot)];
        if (!pad.has_value() || familyOf(pad->role) != DrumFamily::hat)
            continue;
        const bool ownGroup = hatGroups.size() > 1 && pad->chokeGroup >= 0;
        if (ownGroup && pad->chokeGroup != hatGroups.front())
            continue;
        if (firstHat < 0)
            firstHat = slot;
        else
            join(firstHat, slot);
    }
    for (auto& u : unit)
        u = find(u);
    return unit;
}

// Which family decides a group's output when it holds several: hats and cymbals must stay off
// the sweeping outputs, the kick must stay apart from both.
DrumFamily leadingFamily(const Pads& pads, const std::array<int, kSlotCount>& unit, int root)
{
    constexpr std::array<DrumFamily, kDrumFamilyCount> order{DrumFamily::hat,  DrumFamily::cymbal,
                                                             DrumFamily::kick, DrumFamily::snare,
                                                             DrumFamily::tom,  DrumFamily::other};
    for (const auto family : order)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (unit[static_cast<size_t>(slot)] == root && pads[static_cast<size_t>(slot)].has_value() &&
                familyOf(pads[static_cast<size_t>(slot)]->role) == family)
                return family;
    return DrumFamily::other;
}

// How much a sound of `family` on an output would be missed when another cuts it: the kick and
// the hats that carry the beat most, the snare and cymbals next, then toms.
int weightOf(DrumFamily family)
{
    switch (family)
    {
        case DrumFamily::kick:
        case DrumFamily::hat:
            return 8;
        case DrumFamily::snare:
        case DrumFamily::cymbal:
            return 4;
        case DrumFamily::tom:
            return 2;
        case DrumFamily::other:
            break;
    }
    return 1;
}

void chooseOutputs(Pads& pads)
{
    const auto unit = sharedOutputUnits(pads);
    std::array<int, kSlotCount> outputOfUnit;
    outputOfUnit.fill(-1);
    std::array<int, kVoiceCount> load{};
    int toms = 0;
    int hats = 0;
    // The families with an output of their own first, then the rest where they cut least.
    for (const bool own : {true, false})
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            const int root = unit[static_cast<size_t>(slot)];
            if (root != slot || !pads[static_cast<size_t>(slot)].has_value())
                continue;
            const auto family = leadingFamily(pads, unit, root);
            if ((family != DrumFamily::other) != own)
                continue;
            int output = 0;
            switch (family)
            {
                case DrumFamily::kick:
                    output = kKickOutput;
                    break;
                case DrumFamily::snare:
                    output = kSnareOutput;
                    break;
                case DrumFamily::tom:
                    output = kTomOutputs[static_cast<size_t>(toms++ % static_cast<int>(kTomOutputs.size()))];
                    break;
                case DrumFamily::hat:
                    output = kHatOutputs[static_cast<size_t>(
                        std::min(hats++, static_cast<int>(kHatOutputs.size()) - 1))];
                    break;
                case DrumFamily::cymbal:
                    output = kCymbalOutput;
                    break;
                case DrumFamily::other:
                    output = *std::min_element(
                        kOtherOutputs.begin(), kOtherOutputs.end(),
                        [&](int a, int b)
                        { return load[static_cast<size_t>(a)] < load[static_cast<size_t>(b)]; });
                    break;
            }
            outputOfUnit[static_cast<size_t>(root)] = output;
            for (int member = 0; member < kSlotCount; ++member)
                if (unit[static_cast<size_t>(member)] == root &&
                    pads[static_cast<size_t>(member)].has_value())
                    load[static_cast<size_t>(output)] +=
                        weightOf(familyOf(pads[static_cast<size_t>(member)]->role));
        }
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (auto& pad = pads[static_cast<size_t>(slot)])
            pad->output = outputOfUnit[static_cast<size_t>(unit[static_cast<size_t>(slot)])];
}
} // namespace

KitLayoutSummary layOutByRole(ForeignKit& kit)
{
    assignDrumRoles(kit);
    KitLayoutSummary summary;
    summary.byRole = !routesItself(kit.pads);
    if (summary.byRole)
    {
        kit.pads = arrangeByRole(kit.pads);
        chooseOutputs(kit.pads);
    }
    for (const auto& pad : kit.pads)
        if (pad.has_value() && pad->output >= 0)
        {
            const auto family = static_cast<size_t>(familyOf(pad->role));
            ++summary.pads[family];
            summary.outputs[family] = static_cast<uint8_t>(summary.outputs[family] | (1u << pad->output));
        }
    return summary;
}
} // namespace ostravel

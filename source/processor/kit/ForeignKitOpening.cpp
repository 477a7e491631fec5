#include <array>

#include "kits/ForeignKitLoad.h"
#include "processor/kit/Kit.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
namespace
{
using Member = ParameterIds::PadMember;

// The pad parameters a foreign kit sets: level, tune, output, reverse and loop from the kit,
// start and end at their defaults. Decay is the user's and stays. The edit's pad sides carry the
// play region already; the rest are named as parameters of the edit.
constexpr std::array<Member, 4> kitMembers{Member::level, Member::tune, Member::out, Member::reverse};
constexpr std::array<Member, 7> setMembers{Member::level, Member::tune, Member::out,    Member::start,
                                           Member::end,   Member::loop, Member::reverse};

// A pad setting as its parameter's plain value.
float plainValueOf(const PadSettings& pad, Member member)
{
    switch (member)
    {
        case Member::level:
            return pad.level;
        case Member::tune:
            return pad.tune;
        case Member::decay:
            return pad.decay;
        case Member::out:
            return static_cast<float>(pad.output + 1);
        case Member::start:
            return pad.start;
        case Member::end:
            return pad.end;
        case Member::loop:
            return pad.loop;
        case Member::reverse:
            return pad.reverse ? 1.0f : 0.0f;
    }
    return 0.0f;
}
} // namespace

KitOpenOutcome Kit::openForeignKit(const juce::File& fileOrFolder)
{
    // Reading, decoding and fitting run while the audio thread keeps playing, with the import's
    // own conversion settings, read as an import reads them.
    ImportConversion conversion;
    conversion.speed = static_cast<double>(parameters.refs().speed->load());
    conversion.gain = static_cast<double>(juce::Decibels::decibelsToGain(parameters.refs().input->load()));
    auto load = ostravel::openForeignKit(fileOrFolder, conversion);
    if (!load.report.opened())
        return load.report;

    // The whole kit is one edit: every pad with its parameters; segments, chain and the other
    // parameters stay.
    EditParts parts;
    parts.kitName = true;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        parts.pads.push_back(slot);
        for (const auto member : kitMembers)
            parts.parameters.push_back(padParameterId(slot, member));
    }
    // The kit is named after itself; the name it replaces leaves in `name` after the lock.
    juce::String name = load.report.kitName;
    const bool installed = edit(
        "open kit " + load.report.kitName, parts,
        [&]
        {
            if (!kit.installAll(load.slots))
                return false;
            kit.swapName(name);
            return true;
        },
        [&]
        {
            for (int slot = 0; slot < kSlotCount; ++slot)
                for (const auto member : setMembers)
                    parameters.setWithGesture(padParameterId(slot, member),
                                              plainValueOf(load.pads[static_cast<size_t>(slot)], member));
        });
    // `load.slots` now holds the previous kit's slots; they are released on return.
    if (!installed)
        load.report.problem = KitOpenProblem::doesNotFit;
    return load.report;
}
} // namespace ostravel

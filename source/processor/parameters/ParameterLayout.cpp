/*
 * Builds the list of parameters, with the IDs, names and edit labels that belong to them.
 * createParameters is the one source of that list: createParameterLayout hands it to the
 * framework, and parameterEditLabel builds it once more to read the globals' names. The pads' part
 * comes from a table of ranges repeated for each slot, with IDs composed by padParameterId, so
 * anything that looks up a pad parameter should get its ID there too. The order of the push_back
 * calls is the order of the list.
 */
#include "processor/parameters/ParameterLayout.h"

#include <map>

#include "engine/PadName.h"
#include "engine/PadSettings.h"

#include "processor/parameters/SwitchParameter.h"

#include "sequencer/Segment.h"
#include "sequencer/TempoRange.h"

namespace ostravel
{
namespace
{
using PadMember = ParameterIds::PadMember;

// The 1 in the ParameterID is JUCE's version hint, the same for every parameter here. `interval`
// is the step that values snap to.
std::unique_ptr<juce::AudioParameterFloat> makeFloat(const juce::String& id, const juce::String& name,
                                                     float minimum, float maximum, float interval,
                                                     float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 1}, name, juce::NormalisableRange<float>(minimum, maximum, interval),
        defaultValue);
}

// Makes a SwitchParameter rather than a plain bool parameter, the type parameterEditLabel looks
// for when it adds "switch" to a label.
std::unique_ptr<SwitchParameter> makeBool(const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<SwitchParameter>(juce::ParameterID{id, 1}, name, defaultValue);
}

// One row of the table below: the range and default that a float member has on every pad.
struct PadFloatMember
{
    PadMember member;
    float minimum;
    float maximum;
    float interval;
    float defaultValue; // the output member's default depends on the slot
};

// Reverse has no row because it is a switch, added in a pass of its own. The 0 default in the
// `out` row lies outside that row's range and is never used: createParameters puts the slot's own
// output in its place. The ranges of start and end overlap, so they alone do not keep start below
// end.
constexpr std::array<PadFloatMember, 7> padFloatMembers{{
    {PadMember::level, 0.0f, 1.0f, 0.001f, 0.8f},
    {PadMember::tune, kLowestTune, kHighestTune, 0.01f, 0.0f},
    {PadMember::decay, 0.005f, 2.5f, 0.001f, 2.5f},
    {PadMember::out, 1.0f, static_cast<float>(kVoiceCount), 1.0f, 0.0f},
    {PadMember::start, 0.0f, 0.999f, 0.001f, 0.0f},
    {PadMember::end, 0.001f, 1.0f, 0.001f, 1.0f},
    {PadMember::loop, 0.0f, 1.0f, 0.001f, 0.0f},
}};
} // namespace

// The member's enum value is the index into padSuffixes, so the two must keep the same order:
// `out` is 3 and picks "out".
juce::String padParameterId(int slot, PadMember member)
{
    return "p" + juce::String(slot) + "_" + ParameterIds::padSuffixes[static_cast<size_t>(member)];
}

juce::String padParameterName(int slot, PadMember member)
{
    return padName(slot) + " " + ParameterIds::padNameSuffixes[static_cast<size_t>(member)];
}

// Compares `id` with the pad IDs first, then looks among the globals, and returns an unknown ID
// unchanged. "p13_out" matches at slot 13, m = 3 and gives "B6 output"; only the member's name is
// lowercased, so the bank letter stays a capital. It builds up to 256 ID strings per call, so it
// does not belong on the audio thread.
juce::String parameterEditLabel(const juce::String& id)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (size_t m = 0; m < ParameterIds::padSuffixes.size(); ++m)
        {
            const auto member = static_cast<PadMember>(m);
            if (id == padParameterId(slot, member))
                return padName(slot) + " " + juce::String(ParameterIds::padNameSuffixes[m]).toLowerCase();
        }
    // A global by its name as the host shows it, a switch as such ("song chain switch", not to be
    // taken for an edit of the chain itself).
    static const auto globalLabels = []
    {
        // Filled on the first call only, from a parameter list that is dropped once its names are
        // read. The pads' entries land in the map too, but the loop above has already answered for
        // those.
        std::map<juce::String, juce::String> labels;
        for (const auto& parameter : createParameters())
        {
            const auto name = parameter->getName(64).toLowerCase();
            const bool isSwitch = dynamic_cast<SwitchParameter*>(parameter.get()) != nullptr;
            labels[parameter->getParameterID()] = isSwitch ? name + " switch" : name;
        }
        return labels;
    }();
    const auto found = globalLabels.find(id);
    return found != globalLabels.end() ? found->second : id;
}

const juce::StringArray& swingChoiceNames()
{
    // Must stay in step with swingPercents in the header, entry by entry, since a choice's index
    // picks from both.
    static const juce::StringArray names{"50%", "54%", "58%", "63%", "67%", "71%"};
    return names;
}

std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters()
{
    namespace ids = ParameterIds;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> layout;

    // The numbers are minimum, maximum, interval and default, here and in the calls below.
    layout.push_back(makeFloat(ids::master, "Master", -36.0f, 6.0f, 0.1f, -8.0f));
    layout.push_back(makeFloat(ids::input, "Input gain", -24.0f, 24.0f, 0.1f, 0.0f));
    layout.push_back(makeFloat(ids::tempo, "Tempo", static_cast<float>(kSlowestTempo),
                               static_cast<float>(kFastestTempo), 0.1f, 94.0f));
    // A float parameter with an interval of 1, so it settles on whole segment numbers.
    layout.push_back(
        makeFloat(ids::pattern, "Segment", 0.0f, static_cast<float>(kHighestSegment), 1.0f, 0.0f));
    // The default is an index, not a percentage: 2 is "58%".
    layout.push_back(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{ids::swing, 1}, "Swing",
                                                                  swingChoiceNames(), 2));
    layout.push_back(makeBool(ids::sync, "Host sync", false));
    layout.push_back(makeBool(ids::song, "Song chain", false));
    layout.push_back(makeBool(ids::dynamics, "Dynamics", true));
    layout.push_back(makeBool(ids::filters, "Output filters", true));
    layout.push_back(makeBool(ids::directRaw, "Direct outputs unfiltered", false));
    layout.push_back(makeBool(ids::allocate, "Paired dynamic allocation", false));
    layout.push_back(makeFloat(ids::cutoff, "Dynamic filter initial Hz", 800.0f, 12000.0f, 1.0f, 9000.0f));
    layout.push_back(makeFloat(ids::resonance, "Dynamic filter resonance", 0.0f, 0.9f, 0.001f, 0.08f));
    layout.push_back(makeFloat(ids::fdecay, "Dynamic filter decay", 0.02f, 2.0f, 0.001f, 0.22f));
    layout.push_back(makeFloat(ids::speed, "Capture speed", 0.5f, 2.0f, 0.001f, 1.0f));

    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // Seven floats for each of the 32 slots make 224 parameters. For the output, slot 13 gives
        // 13 % 8 + 1 = 6.
        for (const auto& entry : padFloatMembers)
        {
            // Each bank starts with every pad on its own output: 1..8.
            const float defaultValue = entry.member == PadMember::out
                                           ? static_cast<float>(slot % kPadsPerBank + 1)
                                           : entry.defaultValue;
            layout.push_back(makeFloat(padParameterId(slot, entry.member),
                                       padParameterName(slot, entry.member), entry.minimum, entry.maximum,
                                       entry.interval, defaultValue));
        }
    }

    // A separate pass, so that the switches follow the float members of every pad; adding them in
    // the loop above would change the order hosts see.
    for (int slot = 0; slot < kSlotCount; ++slot)
        layout.push_back(makeBool(padParameterId(slot, PadMember::reverse),
                                  padParameterName(slot, PadMember::reverse), false));

    return layout;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Each parameter's ownership moves into the layout, leaving only empty pointers in the
    // temporary list.
    for (auto& parameter : createParameters())
        layout.add(std::move(parameter));
    return layout;
}
} // namespace ostravel

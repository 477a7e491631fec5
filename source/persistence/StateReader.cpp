#include "persistence/StateReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "memory/SampleMemory.h"
#include "persistence/BlockText.h"
#include "persistence/StateBlock.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "persistence/StepDetailText.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
namespace
{
// A present attribute must be a plain decimal integer ("-" and digits); values beyond the int
// range saturate, so range checks still reject them. A missing attribute gives the default.
bool readIntAttribute(const juce::XmlElement& element, const char* name, int defaultValue, int& result)
{
    if (!element.hasAttribute(name))
    {
        result = defaultValue;
        return true;
    }

    const auto attribute = element.getStringAttribute(name);
    const auto* text = attribute.toRawUTF8();

    const bool negative = *text == '-';
    if (negative)
        ++text;
    if (*text == 0)
        return false;

    int64_t value = 0;
    for (; *text != 0; ++text)
    {
        if (*text < '0' || *text > '9')
            return false;
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t{std::numeric_limits<int>::max()} + 1);
    }
    value = negative ? -value : value;
    result = static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

// A parameter value must be a decimal number that stays finite as a float: anything else
// would reach the audio thread as NaN or be read as 0. The float is what the parameter takes.
bool readParameterValue(const juce::String& text, float& value)
{
    const auto* p = text.toRawUTF8();
    const auto digits = [&p]
    {
        int count = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            ++count;
        return count;
    };

    if (*p == '-' || *p == '+')
        ++p;
    int mantissaDigits = digits();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (digits() == 0)
            return false;
    }
    if (*p != 0)
        return false;
    value = text.getFloatValue();
    return std::isfinite(value);
}

bool readSample(const juce::XmlElement& element, RestoredState& state, std::array<bool, kSlotCount>& seen)
{
    int slot = -1;
    if (!readIntAttribute(element, "slot", -1, slot) || slot < 0 || slot >= kSlotCount ||
        seen[static_cast<size_t>(slot)])
        return false;

    std::vector<uint8_t> bytes;
    if (!decodeBlockText(element.getAllSubText(), StateLimits::maxSampleBytes, bytes) ||
        bytes.size() % 2 != 0)
        return false;

    auto& target = state.engine.slots[static_cast<size_t>(slot)];
    target.samples = StateSnapshot::samplesOf(bytes);
    if (!target.samples.empty())
    {
        int zone = -1;
        if (!readIntAttribute(element, "zone", -1, zone) || zone < 0 || zone >= kZoneCount)
            return false;
        if (std::any_of(target.samples.begin(), target.samples.end(),
                        [](int16_t value) { return value < kMinSampleValue || value > kMaxSampleValue; }))
            return false;
        target.zone = zone;
    }

    target.name = element.getStringAttribute("name").substring(0, StateLimits::maxNameLength);
    seen[static_cast<size_t>(slot)] = true;
    return true;
}

bool readPattern(const juce::XmlElement& element, RestoredState& state, std::array<bool, kSegmentCount>& seen)
{
    int index = -1;
    int bars = 1;
    if (!readIntAttribute(element, "index", -1, index) || index < 0 || index >= kSegmentCount ||
        seen[static_cast<size_t>(index)])
        return false;
    if (!readIntAttribute(element, "bars", 1, bars) || bars < 1 || bars > kMaxBars)
        return false;

    std::vector<uint8_t> bytes;
    if (!decodeBlockText(element.getAllSubText(), StateLimits::cellBytes, bytes) ||
        bytes.size() != StateLimits::cellBytes)
        return false;

    auto& segment = state.segments[static_cast<size_t>(index)];
    segment.bars = bars;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] > 127)
            return false;
        segment.cells[i] = bytes[i];
    }
    seen[static_cast<size_t>(index)] = true;
    return true;
}

// Tags are compared exactly: the framework's hasTagName ignores case.
bool isTag(const juce::XmlElement& element, const char* tag)
{
    return element.getTagName() == tag;
}

// The parameter tree a restore installs. It is built from what the reader checked, never
// converted from the document, so that what a restore commits, and every later save writes,
// is exactly what was validated: one PARAM entry per known parameter, in the order of the
// document, holding the value read from it. Elements other than PARAM, entries without a known
// "id" and attributes other than "id" and "value" stay behind. Of the root, only the attributes
// the kit does not own are kept, as plain text.
class ParameterTreeBuilder
{
public:
    ParameterTreeBuilder(const juce::XmlElement& document, const ParameterCatalogue& catalogue)
        : known(catalogue)
        , tree(StateDocument::rootTag)
    {
        for (int i = 0; i < document.getNumAttributes(); ++i)
        {
            const auto& name = document.getAttributeName(i);
            if (!isKitAttribute(name))
                tree.setProperty(name, document.getAttributeValue(i), nullptr);
        }
    }

    // A repeated entry moves nothing and takes the later value, as the framework's replaceState
    // would have let it win. An entry without "value" gives the parameter its default there.
    bool read(const juce::XmlElement& element)
    {
        const auto id = element.getStringAttribute(idAttribute);
        if (!known.isParameter || !known.isParameter(id))
            return true;

        auto& entry = entries[id];
        if (!entry.isValid())
        {
            entry = juce::ValueTree(StateDocument::parameterTag);
            entry.setProperty(idAttribute, id, nullptr);
            tree.appendChild(entry, nullptr);
        }

        if (!element.hasAttribute(valueAttribute))
        {
            // The parameter takes its default: written out, so that every entry carries the
            // value the parameter will hold.
            if (known.defaultValue)
                entry.setProperty(valueAttribute, static_cast<double>(known.defaultValue(id)), nullptr);
            else
                entry.removeProperty(valueAttribute, nullptr);
            return true;
        }
        float value = 0.0f;
        if (!readParameterValue(element.getStringAttribute(valueAttribute), value))
            return false;
        if (known.settledValue)
            value = known.settledValue(id, value);
        entry.setProperty(valueAttribute, static_cast<double>(value), nullptr);
        return true;
    }

    // A document without a pad's reverse entry turns that pad's reverse off rather than leaving
    // it as it was.
    juce::ValueTree finish()
    {
        for (const auto& id : known.reverseIds)
        {
            if (id.isNotEmpty() && entries.count(id) == 0)
            {
                juce::ValueTree entry(StateDocument::parameterTag);
                entry.setProperty(idAttribute, id, nullptr);
                entry.setProperty(valueAttribute, 0.0, nullptr);
                tree.appendChild(entry, nullptr);
            }
        }
        return tree;
    }

private:
    static constexpr const char* idAttribute = "id";
    static constexpr const char* valueAttribute = "value";

    static bool isKitAttribute(const juce::String& name)
    {
        return StepDetailText::segmentOfAttribute(name).has_value() ||
               std::any_of(StateDocument::rootAttributes.begin(), StateDocument::rootAttributes.end(),
                           [&name](const char* own) { return name == own; });
    }

    const ParameterCatalogue& known;
    juce::ValueTree tree;
    std::map<juce::String, juce::ValueTree> entries;
};
} // namespace

std::unique_ptr<RestoredState> readStateDocument(const juce::XmlElement& document,
                                                 const ParameterCatalogue& catalogue)
{
    int schema = 0;
    if (!isTag(document, StateDocument::rootTag) || !readIntAttribute(document, "schema", 0, schema) ||
        schema != StateLimits::schemaVersion)
        return {};

    auto state = std::make_unique<RestoredState>();
    if (!readIntAttribute(document, "bank", 0, state->bank) ||
        !readIntAttribute(document, "selected", 0, state->selected))
        return {};
    state->bank = juce::jlimit(0, kBankCount - 1, state->bank);
    state->selected = juce::jlimit(0, kSlotCount - 1, state->selected);
    state->songChain = SongChain::parse(document.getStringAttribute("chain", "0"));
    state->kitName = document.getStringAttribute("kit").substring(0, StateLimits::maxNameLength);
    state->engine.resetEngine();

    for (int i = 0; i < document.getNumAttributes(); ++i)
        if (const auto index = StepDetailText::segmentOfAttribute(document.getAttributeName(i)))
            if (!StepDetailText::read(document.getAttributeValue(i),
                                      state->segments[static_cast<size_t>(*index)]))
                return {};

    ParameterTreeBuilder parameters(document, catalogue);
    std::array<bool, kSlotCount> slotSeen{};
    std::array<bool, kSegmentCount> segmentSeen{};
    for (const auto* child : document.getChildIterator())
    {
        if (isTag(*child, StateDocument::sampleTag))
        {
            if (!readSample(*child, *state, slotSeen))
                return {};
        }
        else if (isTag(*child, StateDocument::patternTag))
        {
            if (!readPattern(*child, *state, segmentSeen))
                return {};
        }
        else if (isTag(*child, StateDocument::parameterTag))
        {
            if (!parameters.read(*child))
                return {};
        }
    }

    for (int zone = 0; zone < kZoneCount; ++zone)
        if (zoneUsage(state->engine, zone, -1) > kZoneCapacity)
            return {};

    state->parameters = parameters.finish();
    return state;
}

std::unique_ptr<RestoredState> readStateBlock(const void* data, size_t sizeInBytes,
                                              const ParameterCatalogue& catalogue)
{
    if (sizeInBytes == 0 || sizeInBytes > StateLimits::maxBlockBytes)
        return {};

    auto document = unwrapStateBlock(data, sizeInBytes);
    if (document == nullptr)
        return {};
    return readStateDocument(*document, catalogue);
}
} // namespace ostravel

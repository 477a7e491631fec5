#include "persistence/StateDocument.h"

#include "persistence/BlockText.h"
#include "persistence/StateLimits.h"
#include "persistence/StepDetailText.h"

namespace ostravel
{
juce::MemoryBlock StateSnapshot::sampleBytesOf(const int16_t* samples, size_t count)
{
    juce::MemoryBlock bytes(count * 2);
    auto* out = static_cast<uint8_t*>(bytes.getData());
    for (size_t i = 0; i < count; ++i)
    {
        const auto bits = static_cast<uint16_t>(samples[i]);
        *out++ = static_cast<uint8_t>(bits & 0xffu);
        *out++ = static_cast<uint8_t>(bits >> 8);
    }
    return bytes;
}

std::vector<int16_t> StateSnapshot::samplesOf(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return samples;
}

std::unique_ptr<juce::XmlElement> buildStateDocument(const StateSnapshot& snapshot)
{
    auto root = std::make_unique<juce::XmlElement>(StateDocument::rootTag);
    root->setAttribute("schema", StateLimits::schemaVersion);
    root->setAttribute("bank", snapshot.bank);
    root->setAttribute("selected", snapshot.selected);
    root->setAttribute("chain", snapshot.chainText);
    // Written only for a kit that has a name, so that a document without one keeps its bytes.
    if (snapshot.kitName.isNotEmpty())
        root->setAttribute("kit", snapshot.kitName);
    // The same for each segment's detail: only a segment that has some writes its attribute.
    for (int index = 0; index < kSegmentCount; ++index)
        if (const auto detail = StepDetailText::write(snapshot.segments[static_cast<size_t>(index)]);
            detail.isNotEmpty())
            root->setAttribute(StepDetailText::attributeName(index), detail);

    // Whatever else the parameter tree carries (properties and children restored from an
    // earlier document) is written back as the framework would write the tree itself.
    const auto& tree = snapshot.parameters;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        if (!root->hasAttribute(name.toString()))
            root->setAttribute(name, tree.getProperty(name).toString());
    }
    for (const auto& child : tree)
        if (auto xml = child.createXml())
            root->addChildElement(xml.release());

    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& source = snapshot.slots[static_cast<size_t>(slot)];
        auto* element = root->createNewChildElement(StateDocument::sampleTag);
        element->setAttribute("slot", slot);
        element->setAttribute("name", source.name);
        element->setAttribute("zone", source.zone);
        element->addTextElement(encodeBlockText(source.sampleBytes.getData(), source.sampleBytes.getSize()));
    }

    for (int index = 0; index < kSegmentCount; ++index)
    {
        const auto& segment = snapshot.segments[static_cast<size_t>(index)];
        auto* element = root->createNewChildElement(StateDocument::patternTag);
        element->setAttribute("index", index);
        element->setAttribute("bars", segment.bars);
        element->addTextElement(encodeBlockText(segment.cells.data(), segment.cells.size()));
    }

    return root;
}
} // namespace ostravel

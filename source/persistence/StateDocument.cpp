#include "persistence/StateDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
        // Going through uint16_t keeps sign bits out of the shift and makes the result independent
        // of the machine's byte order: -2 becomes 0xfffe, stored as fe ff.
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

std::unique_ptr<juce::XmlElement> buildStateDocument(const StateSnapshot& snapshot, bool blockTexts)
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
        element->addTextElement(
            blockTexts ? encodeBlockText(source.sampleBytes.getData(), source.sampleBytes.getSize())
                       : juce::String());
    }

    for (int index = 0; index < kSegmentCount; ++index)
    {
        const auto& segment = snapshot.segments[static_cast<size_t>(index)];
        auto* element = root->createNewChildElement(StateDocument::patternTag);
        element->setAttribute("index", index);
        element->setAttribute("bars", segment.bars);
        element->addTextElement(blockTexts ? encodeBlockText(segment.cells.data(), segment.cells.size())
                                           : juce::String());
    }

    return root;
}

void writeStateBlock(const StateSnapshot& snapshot, juce::MemoryBlock& destination)
{
    // The framework's wrapper around the document without its block texts; its length is
    // written last.
    const auto wrapped = [](const juce::XmlElement& document)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(static_cast<int>(StateLimits::wrapperMagic));
        out.writeInt(0);
        document.writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
        out.flush();
        return block;
    };
    auto skeleton = wrapped(*buildStateDocument(snapshot, false));

    // Each empty text is where an end tag follows a start tag at once: "></SAMPLE>" (or
    // "></PATTERN>") comes nowhere else, since the writer escapes every ">" in a value or a text
    // and no other element has a text child. The texts go in in document order: the slots',
    // then the segments'.
    struct Text
    {
        const void* data;
        size_t numBytes;
    };
    std::vector<Text> texts;
    for (const auto& slot : snapshot.slots)
        texts.push_back({slot.sampleBytes.getData(), slot.sampleBytes.getSize()});
    for (size_t index = 0; index < snapshot.segments.size(); ++index)
        texts.push_back({snapshot.segments[index].cells.data(), snapshot.segments[index].cells.size()});

    const auto* begin = static_cast<const char*>(skeleton.getData());
    const auto* end = begin + skeleton.getSize();
    const std::string sampleEnd = std::string("></") + StateDocument::sampleTag + ">";
    const std::string patternEnd = std::string("></") + StateDocument::patternTag + ">";
    std::vector<size_t> places; // just after each empty text's ">"
    for (size_t k = 0; k < texts.size(); ++k)
    {
        const auto& tag = k < snapshot.slots.size() ? sampleEnd : patternEnd;
        const auto* from = places.empty() ? begin : begin + places.back();
        const auto* found = std::search(from, end, tag.begin(), tag.end());
        if (found == end)
            break;
        places.push_back(static_cast<size_t>(found - begin) + 1);
    }
    const auto endTags = [&](const std::string& tag)
    {
        size_t count = 0;
        for (auto* at = begin; (at = std::search(at, end, tag.begin(), tag.end())) != end; at += tag.size())
            ++count;
        return count;
    };
    if (places.size() != texts.size() || endTags(sampleEnd) != snapshot.slots.size() ||
        endTags(patternEnd) != snapshot.segments.size())
    {
        // Never for a document this instrument makes; the whole document the slow way then.
        skeleton = wrapped(*buildStateDocument(snapshot));
        places.clear();
        texts.clear();
        begin = static_cast<const char*>(skeleton.getData());
    }

    size_t total = skeleton.getSize();
    for (const auto& text : texts)
        total += blockTextLength(text.numBytes);
    destination.setSize(total, false);
    auto* out = static_cast<char*>(destination.getData());
    size_t copied = 0;
    for (size_t k = 0; k < texts.size(); ++k)
    {
        std::memcpy(out, begin + copied, places[k] - copied);
        out += places[k] - copied;
        copied = places[k];
        writeBlockText(texts[k].data, texts[k].numBytes, out);
        out += blockTextLength(texts[k].numBytes);
    }
    std::memcpy(out, begin + copied, skeleton.getSize() - copied);

    // The text's length, as the wrapper counts it: everything after the header but the final zero.
    const auto length = static_cast<uint32_t>(total - StateLimits::wrapperHeaderBytes - 1);
    auto* header = static_cast<uint8_t*>(destination.getData()) + 4;
    for (int b = 0; b < 4; ++b)
        header[b] = static_cast<uint8_t>(length >> (8 * b));
}
} // namespace ostravel

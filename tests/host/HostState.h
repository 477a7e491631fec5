#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// The state block a host keeps for a hosted instance.
inline juce::MemoryBlock hostStateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation(block);
    return block;
}

// The host keeps the component's state (our state block, followed by the VST3 client's own
// private data) as text inside a document of its own. The state block is exactly what a kit
// file holds.
struct HostState
{
    std::unique_ptr<juce::XmlElement> outer;
    juce::MemoryBlock componentState;
    size_t kitSize = 0;

    explicit HostState(const juce::MemoryBlock& block)
        : outer(juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize())))
    {
        if (outer == nullptr || outer->getChildByName("IComponent") == nullptr)
            return;
        componentState.fromBase64Encoding(outer->getChildByName("IComponent")->getAllSubText());
        if (componentState.getSize() > 8)
            kitSize = 9 + juce::ByteOrder::littleEndianInt(componentState.begin() + 4);
    }

    // The state block: the bytes of a kit file.
    juce::MemoryBlock kitBytes() const
    {
        if (kitSize == 0 || kitSize > componentState.getSize())
            return {};
        return juce::MemoryBlock(componentState.getData(), kitSize);
    }

    std::unique_ptr<juce::XmlElement> kit() const
    {
        if (kitSize == 0 || kitSize > componentState.getSize())
            return {};
        return juce::AudioProcessor::getXmlFromBinary(componentState.getData(), static_cast<int>(kitSize));
    }

    // This host state with another state block in place of the plug-in's own.
    juce::MemoryBlock withKitBytes(const juce::MemoryBlock& kitBlock) const
    {
        juce::MemoryBlock edited(kitBlock);
        edited.append(componentState.begin() + kitSize, componentState.getSize() - kitSize);
        auto* component = outer->getChildByName("IComponent");
        component->deleteAllTextElements();
        component->addTextElement(edited.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(*outer, result);
        return result;
    }

    juce::MemoryBlock withKit(const juce::XmlElement& kitDocument) const
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(kitDocument, block);
        return withKitBytes(block);
    }
};
} // namespace ostravel

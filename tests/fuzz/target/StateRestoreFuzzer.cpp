// Feeds arbitrary bytes to the reading side of a state restore: the unwrap, the XML check and
// parse, every check of the document and the building of the temporaries and the parameter
// tree. A document that passes must also survive its own save: written back and read again it
// gives the same kit.
#include <cstdint>
#include <memory>
#include <set>

#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "persistence/StateReader.h"
#include "processor/ParameterIds.h"
#include "sequencer/SongChain.h"

namespace
{
juce::String padId(int slot, const char* suffix)
{
    return "p" + juce::String(slot) + "_" + suffix;
}

const ParameterCatalogue& catalogue()
{
    static const ParameterCatalogue instance = []
    {
        namespace Id = ParameterIds;
        auto ids = std::make_shared<std::set<juce::String>>();
        for (const char* id :
             {Id::master, Id::input, Id::tempo, Id::pattern, Id::swing, Id::sync, Id::song, Id::dynamics,
              Id::filters, Id::directRaw, Id::allocate, Id::cutoff, Id::resonance, Id::fdecay, Id::speed})
            ids->insert(id);
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const char* suffix : Id::padSuffixes)
                ids->insert(padId(slot, suffix));

        ParameterCatalogue result;
        result.isParameter = [ids](const juce::String& id) { return ids->count(id) != 0; };
        for (int slot = 0; slot < kSlotCount; ++slot)
            result.reverseIds[static_cast<size_t>(slot)] = padId(slot, "reverse");
        return result;
    }();
    return instance;
}

int countElements(const juce::XmlElement& element)
{
    int count = 1;
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
            count += countElements(*child);
    return count;
}

// The block a save of the restored kit would write.
juce::MemoryBlock saveOf(const RestoredState& state, int& elements)
{
    auto snapshot = std::make_unique<StateSnapshot>();
    snapshot->parameters = state.parameters;
    for (size_t slot = 0; slot < snapshot->slots.size(); ++slot)
    {
        const auto& source = state.engine.slots[slot];
        snapshot->slots[slot] = {StateSnapshot::sampleBytesOf(source), source.name, source.zone};
    }
    snapshot->segments = state.segments;
    snapshot->chainText = SongChain::format(state.songChain);
    snapshot->bank = state.bank;
    snapshot->selected = state.selected;

    const auto document = buildStateDocument(*snapshot);
    elements = countElements(*document);

    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(StateLimits::wrapperMagic));
    out.writeInt(0);
    document->writeTo(out, juce::XmlElement::TextFormat().singleLine());
    out.writeByte(0);
    auto block = out.getMemoryBlock();
    const auto length = juce::ByteOrder::swapIfBigEndian(static_cast<uint32_t>(block.getSize() - 9));
    block.copyFrom(&length, 4, 4);
    return block;
}

bool sameKit(const RestoredState& a, const RestoredState& b)
{
    for (size_t slot = 0; slot < a.engine.slots.size(); ++slot)
    {
        const auto& x = a.engine.slots[slot];
        const auto& y = b.engine.slots[slot];
        if (x.samples != y.samples || x.name != y.name || x.zone != y.zone)
            return false;
    }
    for (size_t index = 0; index < a.segments.size(); ++index)
        if (a.segments[index].bars != b.segments[index].bars ||
            a.segments[index].cells != b.segments[index].cells)
            return false;
    return a.bank == b.bank && a.selected == b.selected && a.songChain == b.songChain;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto restored = readStateBlock(data, size, catalogue());
    if (restored == nullptr)
        return 0;

    int elements = 0;
    const auto saved = saveOf(*restored, elements);
    const auto again = readStateBlock(saved.getData(), saved.getSize(), catalogue());
    if (again == nullptr)
    {
        // Only a document at the element limit may grow past it by the slots and segments.
        if (elements <= StateLimits::maxXmlElements && saved.getSize() <= StateLimits::maxBlockBytes)
            __builtin_trap();
        return 0;
    }
    if (!sameKit(*restored, *again))
        __builtin_trap();
    return 0;
}

// Writes real state blocks into a folder, as the starting corpus of the state-restore fuzzer:
// whole blocks of a new instance and of a kit that uses every feature, small documents cut
// from them (a few parameters, slots and segments) that the fuzzer can mutate quickly, and
// every input the fuzzer once stopped on.
#include <juce_events/juce_events.h>

#include "fuzz/RegressionSeeds.h"
#include "processor/OfflineInstrument.h"
#include "support/StateTestKit.h"

using namespace ostravel;

namespace
{
void write(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    if (!folder.getChildFile(name).replaceWithData(block.getData(), block.getSize()))
        std::exit(1);
}

// The document with only the first parameter entries, the slots and segments chosen, and the
// samples cut to a few values.
juce::MemoryBlock reduced(const juce::XmlElement& full, int parameterCount, std::initializer_list<int> slots,
                          std::initializer_list<int> segments)
{
    juce::XmlElement root(full.getTagName());
    for (int i = 0; i < full.getNumAttributes(); ++i)
        root.setAttribute(full.getAttributeName(i), full.getAttributeValue(i));

    int parameters = 0;
    for (const auto* child : full.getChildIterator())
    {
        if (child->getTagName() == "PARAM" && parameters++ < parameterCount)
            root.addChildElement(new juce::XmlElement(*child));
        else if (child->getTagName() == "SAMPLE" &&
                 std::count(slots.begin(), slots.end(), child->getIntAttribute("slot")))
        {
            auto* sample = new juce::XmlElement(*child);
            juce::MemoryBlock bytes;
            bytes.fromBase64Encoding(child->getAllSubText());
            bytes.setSize(std::min<size_t>(bytes.getSize(), 24));
            sample->deleteAllTextElements();
            sample->addTextElement(bytes.toBase64Encoding());
            root.addChildElement(sample);
        }
        else if (child->getTagName() == "PATTERN" &&
                 std::count(segments.begin(), segments.end(), child->getIntAttribute("index")))
            root.addChildElement(new juce::XmlElement(*child));
    }
    return StateTestKit::wrap(root);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    folder.deleteRecursively();
    if (!folder.createDirectory())
        return 1;

    OfflineInstrument demo;
    write(folder, "demo-kit", StateTestKit::stateOf(demo.instrument()));

    OfflineInstrument full;
    StateTestKit::fillDistinctKit(full.instrument());
    write(folder, "full-kit", StateTestKit::stateOf(full.instrument()));

    const auto demoDocument = StateTestKit::documentOf(demo.instrument());
    const auto fullDocument = StateTestKit::documentOf(full.instrument());
    write(folder, "small-demo", reduced(*demoDocument, 4, {0, 1, 20}, {0}));
    write(folder, "small-full", reduced(*fullDocument, 2, {0, 9, 31}, {3}));
    write(folder, "root-only", reduced(*fullDocument, 0, {}, {}));

    for (const auto& seed : RegressionSeeds::all)
        write(folder, seed.name, juce::MemoryBlock(seed.bytes.data(), seed.bytes.size()));
    return 0;
}

#include "kits/HydrogenDrumkit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "persistence/XmlTextCheck.h"

namespace ostravel
{
namespace
{
// A drumkit.xml nests five levels deep and holds a few thousand elements; the framework's parser
// sees only text within far wider bounds than these, checked first (it has known faults with
// other text).
constexpr int kDeepestXml = 32;
constexpr int kMostXmlElements = 1 << 17;

// The first child named `tag` (namespace prefix ignored), or null.
const juce::XmlElement* child(const juce::XmlElement& parent, const char* tag)
{
    for (const auto* element : parent.getChildIterator())
        if (element->getTagNameWithoutNamespace() == tag)
            return element;
    return nullptr;
}

juce::String text(const juce::XmlElement& parent, const char* tag)
{
    const auto* element = child(parent, tag);
    return element == nullptr ? juce::String() : element->getAllSubText().trim();
}

// A number of the file, or `fallback` when the element is absent or holds no finite number.
double number(const juce::XmlElement& parent, const char* tag, double fallback)
{
    const auto value = text(parent, tag);
    if (value.isEmpty() || !value.containsAnyOf("0123456789"))
        return fallback;
    const double parsed = value.getDoubleValue();
    return std::isfinite(parsed) ? parsed : fallback;
}

struct Layer
{
    juce::String file;
    double max = 1.0;
    double gain = 1.0;
    double pitch = 0.0;
};

void addLayers(const juce::XmlElement& parent, std::vector<Layer>& layers)
{
    for (const auto* element : parent.getChildIterator())
        if (element->getTagNameWithoutNamespace() == "layer")
            layers.push_back({text(*element, "filename"), number(*element, "max", 1.0),
                              number(*element, "gain", 1.0), number(*element, "pitch", 0.0)});
}

// The layers of an instrument: its own, else those of its first component that has any.
std::vector<Layer> layersOf(const juce::XmlElement& instrument)
{
    std::vector<Layer> layers;
    addLayers(instrument, layers);
    for (const auto* element : instrument.getChildIterator())
    {
        if (!layers.empty())
            break;
        if (element->getTagNameWithoutNamespace() == "instrumentComponent")
            addLayers(*element, layers);
    }
    if (layers.empty())
    {
        const auto own = text(instrument, "filename");
        if (own.isNotEmpty())
            layers.push_back({own, 1.0, 1.0, 0.0});
    }
    return layers;
}

// The layer a full-velocity hit plays: the first whose range reaches 1.0, else the one that
// reaches highest (the first of those).
const Layer* fullVelocityLayer(const std::vector<Layer>& layers)
{
    const Layer* loudest = nullptr;
    for (const auto& layer : layers)
    {
        if (layer.max >= 1.0)
            return &layer;
        if (loudest == nullptr || layer.max > loudest->max)
            loudest = &layer;
    }
    return loudest;
}
} // namespace

HydrogenDrumkit readHydrogenDrumkit(const juce::String& xmlText)
{
    HydrogenDrumkit kit;
    if (!isAcceptableXmlText(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8(), kDeepestXml, kMostXmlElements))
        return kit;
    juce::XmlDocument document(xmlText);
    const std::unique_ptr<juce::XmlElement> root(document.getDocumentElement());
    if (root == nullptr)
        return kit;
    kit.outcome = HydrogenDrumkit::Outcome::notAKit;
    if (root->getTagNameWithoutNamespace() != "drumkit_info")
        return kit;

    kit.outcome = HydrogenDrumkit::Outcome::read;
    kit.name = text(*root, "name");
    const auto* list = child(*root, "instrumentList");
    if (list == nullptr)
        return kit;
    for (const auto* element : list->getChildIterator())
    {
        if (element->getTagNameWithoutNamespace() != "instrument")
            continue;
        HydrogenInstrument instrument;
        instrument.name = text(*element, "name");
        instrument.muteGroup = static_cast<int>(std::clamp(number(*element, "muteGroup", -1.0), -1.0, 1.0e6));
        const double note = number(*element, "midiOutNote", -1.0);
        instrument.midiNote = note >= 0.0 && note <= 127.0 ? static_cast<int>(note) : -1;
        const auto layers = layersOf(*element);
        if (const auto* layer = fullVelocityLayer(layers))
        {
            instrument.sampleFile = layer->file;
            instrument.gain = number(*element, "volume", 1.0) * layer->gain;
            instrument.pitch = number(*element, "pitchOffset", 0.0) + layer->pitch;
        }
        kit.instruments.push_back(instrument);
    }
    return kit;
}
} // namespace ostravel

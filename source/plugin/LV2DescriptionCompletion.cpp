#include "plugin/LV2DescriptionCompletion.h"

namespace ostravel
{
namespace
{
// One of the framework's files, edited in memory and written back when every edit went in.
class DescriptionFile
{
public:
    DescriptionFile(const juce::File& fileIn, juce::StringArray& problemsIn)
        : file(fileIn)
        , text(fileIn.loadFileAsString())
        , problems(problemsIn)
    {
        if (text.isEmpty())
            problems.add(file.getFullPathName() + " is missing or empty");
    }

    // Replaces the first `anchor` at or after `from`; returns where the replacement ends, or -1.
    int replace(const juce::String& anchor, const juce::String& replacement, int from = 0)
    {
        const int at = text.indexOf(from, anchor);
        if (at < 0)
        {
            problems.add(file.getFileName() + ": no " + anchor.trim().quoted() + " to replace");
            return -1;
        }
        text = text.replaceSection(at, anchor.length(), replacement);
        return at + replacement.length();
    }

    // The range of the statement block that begins with `head`: up to the end of its last line
    // (" .\n"). {-1, -1} when there is none.
    juce::Range<int> block(const juce::String& head) const
    {
        const int start = text.indexOf(head);
        if (start < 0)
            return {-1, -1};
        const int end = text.indexOf(start, " .\n");
        return {start, end < 0 ? text.length() : end + 3};
    }

    // Takes `item` out of the object list of `property` ("\tproperty\n\t\titem ,\n...\t\tlast ;").
    void removeListItem(const juce::String& property, const juce::String& item)
    {
        const juce::String head = "\t" + property + "\n";
        const int start = text.indexOf(head);
        const int end = start < 0 ? -1 : text.indexOf(start, ";\n");
        if (end < 0)
        {
            problems.add(file.getFileName() + ": no list of " + property);
            return;
        }
        auto lines = juce::StringArray::fromLines(text.substring(start + head.length(), end + 1));
        const int index = lines.indexOf("\t\t" + item + " ,") >= 0 ? lines.indexOf("\t\t" + item + " ,")
                                                                   : lines.indexOf("\t\t" + item + " ;");
        if (index < 0)
        {
            problems.add(file.getFileName() + ": no " + item + " among " + property);
            return;
        }
        if (lines[index].endsWith(";") && index > 0)
            lines.set(index - 1, lines[index - 1].upToLastOccurrenceOf(" ,", false, false) + " ;");
        lines.remove(index);
        text = text.replaceSection(start + head.length(), end + 1 - (start + head.length()),
                                   lines.joinIntoString("\n"));
    }

    juce::String& content() noexcept { return text; }

    void save() const
    {
        // Written beside the file and moved over it, so a host never reads it half written.
        const auto completing = file.getSiblingFile(file.getFileName() + ".completing");
        if (!completing.replaceWithText(text, false, false, "\n") || !completing.moveFileTo(file))
            problems.add("cannot write " + file.getFullPathName());
    }

private:
    juce::File file;
    juce::String text;
    juce::StringArray& problems;
};

juce::String quotedName(const juce::String& name)
{
    return "\t\tlv2:name \"" + name + "\" ;\n";
}

// A port is called after its bus, and within a bus of several channels after its channel too:
// "Mix L", "Mix R", "Channel 1".
void namePortsAfterTheirBuses(DescriptionFile& dsp, const juce::AudioProcessor& processor)
{
    for (const bool isInput : {true, false})
    {
        // The writer counts the channels across all buses of a direction, from 1.
        int port = 0;
        for (int index = 0; index < processor.getBusCount(isInput); ++index)
        {
            const auto* bus = processor.getBus(isInput, index);
            const auto layout = bus->getCurrentLayout();
            for (int channel = 0; channel < layout.size(); ++channel)
            {
                ++port;
                const auto name = layout.size() == 1
                                      ? bus->getName()
                                      : bus->getName() + " " +
                                            juce::AudioChannelSet::getAbbreviatedChannelTypeName(
                                                layout.getTypeOfChannel(channel));
                dsp.replace(quotedName((isInput ? "Audio In " : "Audio Out ") + juce::String(port)),
                            quotedName(name));
            }
        }
    }
}

// The writer labels point i of a discrete parameter with the text at the normalised value
// i / (n - 1), and writes that normalised value as the point's rdf:value, while the
// parameter's lv2:minimum, lv2:maximum and lv2:default, and every value the host sends, are in
// plain units. Each point's value becomes the plain value of the same normalised value.
void placeLabelledPointsAtTheirValues(DescriptionFile& dsp, juce::StringArray& problems,
                                      const juce::AudioProcessor& processor)
{
    const juce::String valueHead = "\t\trdf:value ";
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto iri = juce::URL::addEscapeChars(ranged->getParameterID(), true);
        const juce::String head = "plug:" + iri + "\n\ta lv2:Parameter ;\n";
        const auto block = dsp.block(head);
        if (block.getStart() < 0)
        {
            problems.add("dsp.ttl: no parameter " + iri);
            continue;
        }
        if (!dsp.content().substring(block.getStart(), block.getEnd()).contains("lv2:scalePoint"))
            continue;

        const int points = ranged->getNumSteps();
        int at = block.getStart();
        for (int point = 0; point < points; ++point)
        {
            const int valueStart = dsp.content().indexOf(at, valueHead);
            const int valueEnd = valueStart < 0 ? -1 : dsp.content().indexOf(valueStart, " ;\n");
            if (valueEnd < 0 || valueEnd > dsp.block(head).getEnd())
            {
                problems.add("dsp.ttl: " + iri + " has fewer than " + juce::String(points) +
                             " labelled points");
                break;
            }
            const float normalised = static_cast<float>(point) / static_cast<float>(points - 1);
            const auto plain = juce::String(static_cast<double>(ranged->convertFrom0to1(normalised)));
            const auto written = dsp.content().substring(valueStart, valueEnd);
            at = dsp.replace(written, valueHead + plain, valueStart);
            if (at < 0)
                break;
        }
    }
}
} // namespace

juce::String completeLV2Description(const juce::File& bundle, const juce::AudioProcessor& processor)
{
    juce::StringArray problems;

    DescriptionFile dsp(bundle.getChildFile("dsp.ttl"), problems);
    namePortsAfterTheirBuses(dsp, processor);
    // The two event ports are where a host connects MIDI: what it plays the pads with, and the
    // notes the plug-in plays, beside the parameters' messages.
    struct EventPort
    {
        const char* symbol;
        const char* written;
        const char* name;
    };
    for (const auto& port : {EventPort{"in", "In", "MIDI in"}, EventPort{"out", "Out", "MIDI out"}})
    {
        const auto symbol = "\t\tlv2:symbol \"" + juce::String(port.symbol) + "\" ;\n";
        dsp.replace(symbol + quotedName(port.written), symbol + quotedName(port.name));
    }
    placeLabelledPointsAtTheirValues(dsp, problems, processor);
    // lv2:Plugin is no subclass of doap:Project, which doap:maintainer and doap:release are
    // said of.
    dsp.replace("\ta lv2:InstrumentPlugin ;\n", "\ta lv2:InstrumentPlugin , doap:Project ;\n");

    DescriptionFile ui(bundle.getChildFile("ui.ttl"), problems);
    ui.removeListItem("lv2:extensionData", "ui:noUserResize");
    ui.removeListItem("lv2:optionalFeature", "opts:interface");

    // The framework's client stores a preset's program number under this property.
    DescriptionFile manifest(bundle.getChildFile("manifest.ttl"), problems);
    const juce::String programProperty = "<" JucePlugin_LV2URI ":Program>";
    if (!manifest.content().contains("\n" + programProperty + "\n"))
        manifest.content() << programProperty << "\n"
                           << "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                           << "\trdfs:label \"Program\" ;\n"
                           << "\trdfs:comment \"The number of the program a preset recalls.\" .\n";

    if (problems.isEmpty())
    {
        dsp.save();
        ui.save();
        manifest.save();
    }
    return problems.joinIntoString("\n");
}
} // namespace ostravel

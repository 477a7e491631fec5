#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "RenderRig.h"
#include "processor/OfflineInstrument.h"
#include "support/AudioFileFixtures.h"

namespace ostravel
{
// The README's renderer examples are run as a user would type them: a renamed or removed option,
// or an example that no longer does what it says, fails here.
namespace
{
namespace Files = AudioFileFixtures;

// The README's code blocks in order, each as its lines, with the heading of the section it is in.
struct CodeBlock
{
    juce::String section;
    juce::StringArray lines;
};

std::vector<CodeBlock> readmeCodeBlocks()
{
    std::vector<CodeBlock> blocks;
    juce::String section;
    bool inCode = false;
    for (const auto& line : juce::StringArray::fromLines(juce::File(OSTRAVEL_README).loadFileAsString()))
    {
        if (line.trimStart().startsWith("```"))
        {
            inCode = !inCode;
            if (inCode)
                blocks.push_back({section, {}});
        }
        else if (inCode)
            blocks.back().lines.add(line);
        else if (line.startsWith("## "))
            section = line.substring(3).trim();
    }
    return blocks;
}

// The section whose first code block makes the files that every example reads.
const juce::String setUpSection{"Everyday renders"};

// The README's set-up: the first code block of its everyday renders, run as a shell script.
juce::String readmeSetUp()
{
    for (const auto& block : readmeCodeBlocks())
        if (block.section == setUpSection)
            return block.lines.joinIntoString("\n");
    return {};
}

// The command lines of the README's code blocks, the set-up's aside, that start with the
// renderer's name, in the README's order.
std::vector<juce::String> readmeExampleLines()
{
    std::vector<juce::String> lines;
    bool setUpSeen = false;
    for (const auto& block : readmeCodeBlocks())
    {
        if (block.section == setUpSection && !setUpSeen)
        {
            setUpSeen = true;
            continue;
        }
        for (const auto& line : block.lines)
            if (line.trimStart().startsWith("ostravel-render "))
                lines.push_back(line.trim());
    }
    return lines;
}

// A command line's words as a shell splits them: at blanks, double quotes holding blanks
// together, and a word that starts with # starting a comment. The program's name is left out.
juce::StringArray argumentsOf(const juce::String& line)
{
    juce::StringArray words;
    juce::String word;
    bool quoted = false;
    bool inWord = false;
    for (const auto c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && juce::CharacterFunctions::isWhitespace(c))
        {
            if (inWord)
                words.add(word);
            word.clear();
            inWord = false;
        }
        else if (!quoted && !inWord && c == '#')
            break;
        else
        {
            word += juce::String::charToString(c);
            inWord = true;
        }
    }
    if (inWord)
        words.add(word);
    words.remove(0);
    return words;
}

// The long options named in `text`: every "--" followed by a lower-case word.
std::set<std::string> longOptionsIn(const juce::String& text)
{
    static const std::regex option{"--[a-z][a-z-]*"};
    const auto source = text.toStdString();
    std::set<std::string> options;
    for (std::sregex_iterator match(source.begin(), source.end(), option), end; match != end; ++match)
        options.insert(match->str());
    return options;
}

// The rows of the options table in the README's renderer section.
juce::String readmeOptionsTable()
{
    const auto readme = juce::File(OSTRAVEL_README).loadFileAsString();
    const auto section = readme.fromFirstOccurrenceOf("\n## Rendering without a DAW\n", false, false)
                             .upToFirstOccurrenceOf("\n## ", false, false);
    juce::StringArray rows;
    for (const auto& line : juce::StringArray::fromLines(section))
        if (line.startsWith("| `"))
            rows.add(line.upToFirstOccurrenceOf(" | ", false, false));
    return rows.joinIntoString("\n");
}

enum class Written
{
    audio,
    kit,
    midi,
    stems,
    sfzFolder
};

struct Output
{
    juce::String name;
    Written kind;
    int at; // its place among the arguments
};

// What a command line says it writes: the file or folder after each option that writes one.
std::vector<Output> outputsOf(const juce::StringArray& arguments)
{
    std::vector<Output> outputs;
    for (int i = 0; i + 1 < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        const auto& value = arguments[i + 1];
        if (option == "-o" || option == "--output")
            outputs.push_back({value, Written::audio, i + 1});
        else if (option == "--stems")
            outputs.push_back({value, Written::stems, i + 1});
        else if (option == "--save-kit")
            outputs.push_back({value, Written::kit, i + 1});
        else if (option == "--export-midi")
            outputs.push_back({value, Written::midi, i + 1});
        else if (option == "--export-sfz")
            outputs.push_back({value, Written::sfzFolder, i + 1});
        else if (option == "--bounce-pad" && i + 2 < arguments.size())
            outputs.push_back({arguments[i + 2], Written::audio, i + 2});
    }
    return outputs;
}

// Whether `name` is also read by the command: a value of its own or after SLOT=, BANK=, SEGMENT=.
bool isReadBy(const juce::StringArray& arguments, const juce::String& name, int skipping)
{
    for (int i = 0; i < arguments.size(); ++i)
        if (i != skipping &&
            (arguments[i] == name || arguments[i].fromFirstOccurrenceOf("=", false, false) == name))
            return true;
    return false;
}

// Runs the README's set-up in `folder` as a user's shell would, the built renderer first on the
// path.
ToolProcess::Result runSetUp(const juce::String& script, const juce::File& folder)
{
    const auto path = RenderRig::tool().getParentDirectory().getFullPathName() + ":" +
                      juce::SystemStats::getEnvironmentVariable("PATH", "/usr/bin:/bin");
    return ToolProcess::run(juce::File("/usr/bin/env"), {"PATH=" + path, "/bin/bash", "-e", "-c", script},
                            folder);
}

juce::String contentOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes.toBase64Encoding();
}

// Whether `output` holds what its kind says: audio that is not silent, a kit that opens, a MIDI
// file with notes or tracks, eight stems, or an SFZ file with its samples.
void expectWritten(const juce::File& output, Written kind)
{
    SCOPED_TRACE(output.getFullPathName().toStdString());
    switch (kind)
    {
        case Written::audio:
        {
            const auto audio = Files::read(output);
            ASSERT_GT(audio.audio.getNumSamples(), 0);
            EXPECT_GT(audio.audio.getMagnitude(0, audio.audio.getNumSamples()), 0.0f);
            break;
        }
        case Written::kit:
        {
            OfflineInstrument processor;
            EXPECT_TRUE(processor.instrument().files().openKit(output).succeeded());
            break;
        }
        case Written::midi:
        {
            juce::FileInputStream stream(output);
            juce::MidiFile midi;
            ASSERT_TRUE(stream.openedOk() && midi.readFrom(stream));
            EXPECT_GT(midi.getNumTracks(), 0);
            break;
        }
        case Written::stems:
            EXPECT_EQ(output.findChildFiles(juce::File::findFiles, false, "Channel *").size(), 8);
            break;
        case Written::sfzFolder:
            EXPECT_EQ(output.findChildFiles(juce::File::findFiles, false, "*.sfz").size(), 1);
            EXPECT_FALSE(output.findChildFiles(juce::File::findFiles, false, "*.wav").isEmpty());
            break;
    }
}
} // namespace

TEST(ReadmeExamples, EveryRendererLineRunsAndWritesWhatItNames)
{
    const auto setUp = readmeSetUp();
    ASSERT_TRUE(setUp.contains("ostravel-render "))
        << "no set-up under \"" << setUpSection << "\" in " << OSTRAVEL_README;
    const auto lines = readmeExampleLines();
    ASSERT_FALSE(lines.empty()) << "no ostravel-render line in " << OSTRAVEL_README;

    // As a user does: the set-up once, from Debian's kits and the renderer, then every line in
    // the README's order in the same folder, each on what the set-up and the lines before made.
    // The folder is in the build tree, where no other tree's test run picks the same name.
    Files::ScratchFolder scratch(
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory());
    const auto made = runSetUp(setUp, scratch.folder);
    ASSERT_EQ(made.exitCode, 0) << "the set-up failed (scripts/install-packages.sh installs its tools): "
                                << made.err;

    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.toStdString());
        const auto arguments = argumentsOf(line);
        const auto outputs = outputsOf(arguments);

        // An output that the line does not also read must be written afresh; one it reads and
        // writes (a kit saved over itself) must change.
        std::map<juce::String, juce::String> before;
        for (const auto& output : outputs)
        {
            const auto file = scratch.file(output.name);
            if (isReadBy(arguments, output.name, output.at))
                before[output.name] = contentOf(file);
            else
                file.deleteRecursively();
        }

        const auto run = RenderRig::runTool(arguments, scratch.folder);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (run.exitCode != 0)
            continue;

        for (const auto& output : outputs)
        {
            const auto file = scratch.file(output.name);
            expectWritten(file, output.kind);
            if (const auto read = before.find(output.name); read != before.end())
            {
                EXPECT_NE(contentOf(file), read->second) << output.name << " was not written";
            }
        }
        // The one line that writes no file prints the installed kits, a kit a line: its name, a
        // tab, its folder.
        if (arguments.contains("--list-kits"))
        {
            const auto listed = juce::StringArray::fromLines(run.out.trimEnd());
            EXPECT_FALSE(run.out.trim().isEmpty());
            for (const auto& kit : listed)
                EXPECT_TRUE(juce::File(kit.fromFirstOccurrenceOf("\t", false, false)).isDirectory()) << kit;
        }
        else
        {
            EXPECT_FALSE(outputs.empty()) << "the line writes nothing this test knows how to check";
        }
    }
}
// The README's table of options is the renderer's own list: an option added, renamed or removed
// in the program and not in the table (or the other way round) fails here.
TEST(ReadmeExamples, TheOptionsTableListsEveryOptionOfTheHelp)
{
    const auto help = RenderRig::runTool({"--help"}, juce::File::getCurrentWorkingDirectory());
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const auto offered = longOptionsIn(help.out);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(longOptionsIn(readmeOptionsTable()), offered);
}
} // namespace ostravel

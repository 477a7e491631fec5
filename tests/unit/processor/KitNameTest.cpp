#include <gtest/gtest.h>

#include "support/AudioFileFixtures.h"
#include "support/ProcessorRig.h"
#include "support/StateTestKit.h"

using namespace ostravel;
using StateTestKit::documentOf;
using StateTestKit::stateOf;

// The name of an opened kit goes with the kit: into the state and kit files (an attribute
// written only when there is a name, so that every other document keeps its bytes), back out
// of them, and away again with the edit that brought it.
namespace
{
const juce::File rockKit("/usr/share/hydrogen/data/drumkits/GMRockKit");

juce::String bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toBase64Encoding();
}
} // namespace

TEST(KitName, AnOpenedKitsNameIsSavedReopenedAndUndone)
{
    ASSERT_TRUE(rockKit.isDirectory()) << "install hydrogen-drumkits (scripts/install-packages.sh)";
    AudioFileFixtures::ScratchFolder scratch;
    ProcessorRig rig;
    rig.prepare();
    auto& instrument = rig.processor.instrument();

    // The demo kit has no name, and its document no attribute for one.
    EXPECT_EQ(instrument.kit().kitName(), "");
    const auto before = stateOf(rig.processor);
    EXPECT_FALSE(documentOf(before)->hasAttribute("kit"));

    ASSERT_TRUE(instrument.kit().openForeignKit(rockKit).opened());
    EXPECT_EQ(instrument.kit().kitName(), "GMRockKit");
    const auto file = scratch.file("rock.qrnkit");
    ASSERT_TRUE(instrument.files().saveKit(file).succeeded());
    const auto saved = documentOf(stateOf(rig.processor));
    EXPECT_EQ(saved->getStringAttribute("kit"), "GMRockKit");

    // Opened elsewhere: the same name, and the same bytes saved again.
    ProcessorRig other;
    other.prepare();
    ASSERT_TRUE(other.processor.instrument().files().openKit(file).succeeded());
    EXPECT_EQ(other.processor.instrument().kit().kitName(), "GMRockKit");
    const auto reopened = scratch.file("again.qrnkit");
    ASSERT_TRUE(other.processor.instrument().files().saveKit(reopened).succeeded());
    EXPECT_EQ(bytesOf(reopened), bytesOf(file));

    // The host's state carries it too.
    ProcessorRig host;
    host.prepare();
    const auto block = stateOf(rig.processor);
    host.processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(host.processor.instrument().kit().kitName(), "GMRockKit");

    // Taking the kit back takes its name back: the state is the bytes it was.
    EXPECT_EQ(instrument.edits().undoEdit().message(), "Undone: open kit GMRockKit.");
    EXPECT_EQ(instrument.kit().kitName(), "");
    EXPECT_EQ(stateOf(rig.processor), before);
    instrument.edits().redoEdit();
    EXPECT_EQ(instrument.kit().kitName(), "GMRockKit");
}

// The name is text of the document like the pads' names: read as it stands, markup characters
// and all, and cut to the same length.
TEST(KitName, TheRestoreReadsTheNameAsItReadsThePadsNames)
{
    ProcessorRig rig;
    rig.prepare();
    auto document = documentOf(rig.processor);
    const juce::String longName = juce::String::repeatedString("Kit <&> \"", 20);
    document->setAttribute("kit", longName);
    document->getChildByName("SAMPLE")->setAttribute("name", longName);
    const auto block = StateTestKit::wrap(*document);
    ProcessorRig restored;
    restored.prepare();
    restored.processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(restored.processor.instrument().kit().kitName(), longName.substring(0, 128));
    EXPECT_EQ(restored.processor.instrument().kit().kitName(),
              restored.processor.instrument().kit().copySlot(0).name);
}

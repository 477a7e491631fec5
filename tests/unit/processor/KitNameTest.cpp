#include <gtest/gtest.h>

#include "support/AudioFileFixtures.h"
#include "support/InstrumentRig.h"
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
    InstrumentRig rig;
    rig.prepare();
    auto& instrument = rig.instrument();

    // The demo kit has no name, and its document no attribute for one.
    EXPECT_EQ(instrument.kit().kitName(), "");
    const auto before = stateOf(rig.instrument());
    EXPECT_FALSE(documentOf(before)->hasAttribute("kit"));

    ASSERT_TRUE(instrument.kit().openForeignKit(rockKit).opened());
    EXPECT_EQ(instrument.kit().kitName(), "GMRockKit");
    const auto file = scratch.file("rock.qrnkit");
    ASSERT_TRUE(instrument.files().saveKit(file).succeeded());
    const auto saved = documentOf(stateOf(rig.instrument()));
    EXPECT_EQ(saved->getStringAttribute("kit"), "GMRockKit");

    // Opened elsewhere: the same name, and the same bytes saved again.
    InstrumentRig other;
    other.prepare();
    ASSERT_TRUE(other.instrument().files().openKit(file).succeeded());
    EXPECT_EQ(other.instrument().kit().kitName(), "GMRockKit");
    const auto reopened = scratch.file("again.qrnkit");
    ASSERT_TRUE(other.instrument().files().saveKit(reopened).succeeded());
    EXPECT_EQ(bytesOf(reopened), bytesOf(file));

    // The host's state carries it too.
    InstrumentRig host;
    host.prepare();
    ASSERT_TRUE(StateTestKit::restore(host.instrument(), stateOf(rig.instrument())));
    EXPECT_EQ(host.instrument().kit().kitName(), "GMRockKit");

    // Taking the kit back takes its name back: the state is the bytes it was.
    EXPECT_EQ(instrument.edits().undoEdit().message(), "Undone: open kit GMRockKit.");
    EXPECT_EQ(instrument.kit().kitName(), "");
    EXPECT_EQ(stateOf(rig.instrument()), before);
    instrument.edits().redoEdit();
    EXPECT_EQ(instrument.kit().kitName(), "GMRockKit");
}

// The name is text of the document like the pads' names: read as it stands, markup characters
// and all, and cut to the same length.
TEST(KitName, TheRestoreReadsTheNameAsItReadsThePadsNames)
{
    InstrumentRig rig;
    rig.prepare();
    auto document = documentOf(rig.instrument());
    const juce::String longName = juce::String::repeatedString("Kit <&> \"", 20);
    document->setAttribute("kit", longName);
    document->getChildByName("SAMPLE")->setAttribute("name", longName);
    const auto block = StateTestKit::wrap(*document);
    InstrumentRig restored;
    restored.prepare();
    ASSERT_TRUE(StateTestKit::restore(restored.instrument(), block));
    EXPECT_EQ(restored.instrument().kit().kitName(), longName.substring(0, 128));
    EXPECT_EQ(restored.instrument().kit().kitName(), restored.instrument().kit().copySlot(0).name);
}

/*
 * Saves and opens kit files in a scratch folder and compares the outcome, byte for byte, with the
 * state block the instrument gives a host. The fixture makes a fresh folder for each test and
 * removes it afterwards. Successful saves are read back raw and, in some tests, opened in a second
 * instrument, so that nothing left in the saving one can hide a loss. Failing saves and opens are
 * judged by what they leave behind: the old file, the folder's entries, or the instrument's
 * observed state.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

using namespace StateTestKit;

namespace
{
struct KitFolder : ::testing::Test
{
    // Supplies only an unused path; SetUp creates a directory there instead of a file.
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        folder = folderName.getFile();
        ASSERT_TRUE(folder.createDirectory());
    }

    void TearDown() override
    {
        // A test that ends early can leave the folder read-only, and its entries could not then be
        // deleted, so write permission comes back first.
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }

    juce::MemoryBlock contentOf(const juce::File& file)
    {
        juce::MemoryBlock block;
        // The result is ignored: a file that can't be read gives an empty block, which then fails
        // the comparison with a state.
        file.loadFileAsData(block);
        return block;
    }
};

// Writing as the user: root may write anywhere, so a root test process takes an unprivileged
// effective user for the duration (permissions are checked against it).
struct AsUnprivilegedUser
{
    bool switched = false;

    AsUnprivilegedUser()
    {
        // Any other user keeps its identity, since the permissions already bind it. The destructor
        // switches back only if this switch succeeded.
        if (geteuid() == 0)
            switched = seteuid(65534) == 0;
    }

    ~AsUnprivilegedUser()
    {
        if (switched) [[maybe_unused]]
            const int result = seteuid(0);
    }
};
} // namespace

TEST_F(KitFolder, AKitFileHoldsExactlyTheHostStateBlock)
{
    StandaloneInstrument instrument;
    fillDistinctKit(*instrument);
    const auto kit = folder.getChildFile("full.qrnkit");
    ASSERT_TRUE(instrument->files().saveKit(kit).succeeded());
    EXPECT_EQ(contentOf(kit), stateOf(*instrument));

    StandaloneInstrument opened;
    EXPECT_TRUE(opened->files().openKit(kit).succeeded());
    EXPECT_EQ(stateOf(*opened), stateOf(*instrument));
    expectSameSlots(slotsOf(*opened), slotsOf(*instrument));
    EXPECT_EQ(opened->panel().statusText(), "Kit and sequences restored; all samples are embedded.");

    // A block a host kept, written to a file, opens as a kit.
    const auto hostFile = folder.getChildFile("from host.qrnkit");
    // The pointer and the size come from two separate temporaries, both alive until the call
    // returns; this relies on an unchanged instrument giving equally long blocks.
    ASSERT_TRUE(hostFile.replaceWithData(stateOf(*instrument).getData(), stateOf(*instrument).getSize()));
    StandaloneInstrument fromHost;
    EXPECT_TRUE(fromHost->files().openKit(hostFile).succeeded());
    EXPECT_EQ(stateOf(*fromHost), stateOf(*instrument));
}

TEST_F(KitFolder, SavingReplacesAnExistingKitAndLeavesNoTemporaryFile)
{
    StandaloneInstrument instrument;
    const auto kit = folder.getChildFile("kit.qrnkit");
    ASSERT_TRUE(kit.replaceWithText("an older kit"));

    ASSERT_TRUE(instrument->files().saveKit(kit).succeeded());
    EXPECT_EQ(contentOf(kit), stateOf(*instrument));
    instrument->panel().selectBank(3);
    ASSERT_TRUE(instrument->files().saveKit(kit).succeeded());
    EXPECT_EQ(contentOf(kit), stateOf(*instrument));
    // Hidden entries count too, so a leftover temporary file under any name would make this 2.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F(KitFolder, AFailedSaveLeavesTheTargetUntouched)
{
    StandaloneInstrument instrument;
    const auto kit = folder.getChildFile("kept.qrnkit");
    ASSERT_TRUE(kit.replaceWithText("the previous kit"));
    ASSERT_TRUE(folder.setReadOnly(true));
    {
        // The scope must close before the folder is made writable again: a root process needs its
        // own identity back to change the folder's mode.
        AsUnprivilegedUser user;
        EXPECT_FALSE(instrument->files().saveKit(kit).succeeded());
    }
    ASSERT_TRUE(folder.setReadOnly(false));
    EXPECT_EQ(kit.loadFileAsString(), "the previous kit");
    // Counted before the files below are added to the same folder.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1);

    // A path through a regular file, and a folder where the kit should be.
    const auto plainFile = folder.getChildFile("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    EXPECT_FALSE(instrument->files().saveKit(plainFile.getChildFile("kit.qrnkit")).succeeded());
    const auto aFolder = folder.getChildFile("folder.qrnkit");
    ASSERT_TRUE(aFolder.createDirectory());
    EXPECT_FALSE(instrument->files().saveKit(aFolder).succeeded());
    EXPECT_TRUE(aFolder.isDirectory());
}

TEST_F(KitFolder, FilesThatAreNoKitFailAndChangeNothing)
{
    StandaloneInstrument instrument;
    fillDistinctKit(*instrument);
    setLiveSwitches(*instrument);
    instrument->panel().setStatusText("before");
    const auto before = observe(*instrument);

    const auto empty = folder.getChildFile("empty.qrnkit");
    ASSERT_TRUE(empty.create());

    const auto wrongMagic = folder.getChildFile("wrong magic.qrnkit");
    auto block = stateOf(*instrument);
    // One changed byte in an otherwise valid block, so the refusal can only come from the start of
    // the data.
    block[0] = 'X';
    ASSERT_TRUE(wrongMagic.replaceWithData(block.getData(), block.getSize()));

    const auto duplicate = folder.getChildFile("duplicate.qrnkit");
    {
        auto xml = documentOf(*instrument);
        // A deep copy, owned by the document once added, gives two elements for slot 4.
        xml->addChildElement(new juce::XmlElement(*xml->getChildByAttribute("slot", "4")));
        const auto bad = wrap(*xml);
        ASSERT_TRUE(duplicate.replaceWithData(bad.getData(), bad.getSize()));
    }

    const auto tooLarge = folder.getChildFile("large.qrnkit");
    {
        auto padded = stateOf(*instrument);
        // 16777217 is 2^24 + 1; the added bytes are zeroed, so the file still starts with a
        // complete valid block.
        padded.setSize(16777217, true);
        ASSERT_TRUE(tooLarge.replaceWithData(padded.getData(), padded.getSize()));
    }

    const auto text = folder.getChildFile("notes.qrnkit");
    ASSERT_TRUE(text.replaceWithText("<QuarnelState schema=\"1\"/>"));

    // The last two are a path never created and the folder itself. All go to the same instrument,
    // so a change left by one would also show in the checks after it.
    for (const auto& file :
         {empty, wrongMagic, duplicate, tooLarge, text, folder.getChildFile("missing.qrnkit"), folder})
    {
        EXPECT_FALSE(instrument->files().openKit(file).succeeded()) << file.getFileName();
        EXPECT_TRUE(observe(*instrument) == before) << file.getFileName();
    }
}

TEST_F(KitFolder, OpeningWhilePlayingStopsPlayback)
{
    StandaloneInstrument saved;
    fillDistinctKit(*saved);
    const auto kit = folder.getChildFile("playing.qrnkit");
    ASSERT_TRUE(saved->files().saveKit(kit).succeeded());

    StandaloneInstrument instrument;
    instrument->sequences().setRunRequested(true);
    instrument->sequences().setStepRecord(true);
    EXPECT_TRUE(instrument->files().openKit(kit).succeeded());
    EXPECT_FALSE(instrument->sequences().runRequested());
    EXPECT_FALSE(instrument->sequences().stepRecordOn());
    EXPECT_EQ(stateOf(*instrument), stateOf(*saved));
}
} // namespace ostravel

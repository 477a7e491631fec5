/*
 * Exports one kit as SFZ along two paths, directly through the instrument and through the
 * command-line tool, and requires equal bytes from both. The tool runs on a kit file saved from
 * that same instrument, so the save has to come before any run. The exported folders are then
 * opened again along both paths, saved as kits and compared, and the result is checked slot by
 * slot against the starting instrument.
 */
#include <gtest/gtest.h>

#include "RenderRig.h"
#include "processor/OfflineInstrument.h"
#include "support/AudioFileFixtures.h"
#include "support/StateTestKit.h"

namespace ostravel
{
// The renderer's --export-sfz writes the folder the panel's "Export kit as SFZ..." writes, and
// its --kit opens that folder's .sfz back as the panel's OPEN KIT does.
TEST(SfzExportTool, TheToolWritesTheSameFolderAsThePanelsCommandAndOpensItBack)
{
    AudioFileFixtures::ScratchFolder scratch;
    OfflineInstrument processor;
    StateTestKit::fillDistinctKit(processor.instrument()); // over the demo kit: ten pads
    ASSERT_TRUE(processor.instrument().files().saveKit(scratch.file("kit.qrnkit")).succeeded());
    ASSERT_TRUE(scratch.file("panel").createDirectory().wasOk());
    ASSERT_TRUE(processor.instrument().exports().exportKitAsSfz(scratch.file("panel/Kit")).written());

    // Relative paths in the arguments resolve against the scratch folder. Its "tool" folder does
    // not exist yet, so the export must fail and leave nothing behind.
    const auto run = RenderRig::runTool({"--kit", "kit.qrnkit", "--export-sfz", "tool/Kit"}, scratch.folder);
    EXPECT_EQ(run.exitCode, 1) << "no folder to write into";
    EXPECT_FALSE(scratch.file("tool/Kit").exists());

    ASSERT_TRUE(scratch.file("tool").createDirectory().wasOk());
    const auto written =
        RenderRig::runTool({"--kit", "kit.qrnkit", "--export-sfz", "tool/Kit"}, scratch.folder);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out.trim(), "Exported 10 pads as SFZ to Kit.");

    const auto panelFiles = scratch.file("panel/Kit").findChildFiles(juce::File::findFiles, false);
    // Ten pads plus Kit.sfz make 11. The count also keeps the loop below from passing on an empty
    // folder.
    EXPECT_EQ(panelFiles.size(), 11);
    for (const auto& file : panelFiles)
    {
        SCOPED_TRACE(file.getFileName());
        juce::MemoryBlock expected;
        juce::MemoryBlock actual;
        ASSERT_TRUE(file.loadFileAsData(expected));
        ASSERT_TRUE(scratch.file("tool/Kit").getChildFile(file.getFileName()).loadFileAsData(actual));
        EXPECT_EQ(actual, expected);
    }

    // And the renderer opens the folder back as the panel does: the same kit, saved.
    const auto reopened =
        RenderRig::runTool({"--kit", "tool/Kit/Kit.sfz", "--save-kit", "back.qrnkit"}, scratch.folder);
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    OfflineInstrument panel;
    // Each side opens its own export, so equal bytes below also require that the saved kit does
    // not depend on the folder it was opened from.
    ASSERT_TRUE(panel.instrument().kit().openForeignKit(scratch.file("panel/Kit/Kit.sfz")).opened());
    ASSERT_TRUE(panel.instrument().files().saveKit(scratch.file("panel.qrnkit")).succeeded());
    juce::MemoryBlock expected;
    juce::MemoryBlock actual;
    ASSERT_TRUE(scratch.file("panel.qrnkit").loadFileAsData(expected));
    ASSERT_TRUE(scratch.file("back.qrnkit").loadFileAsData(actual));
    EXPECT_EQ(actual, expected);
    OfflineInstrument back;
    ASSERT_TRUE(back.instrument().files().openKit(scratch.file("back.qrnkit")).succeeded());
    // Empty slots must stay empty too: the round trip may neither drop a pad nor shift one to
    // another slot.
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(back.instrument().kit().copySlot(slot).isEmpty(),
                  processor.instrument().kit().copySlot(slot).isEmpty())
            << slot;
    EXPECT_EQ(back.instrument().kit().copySlot(9).name, "one") << "named by its label";
}
} // namespace ostravel

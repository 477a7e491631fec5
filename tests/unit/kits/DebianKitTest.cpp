// Every Hydrogen drumkit Debian ships, opened onto the pads: they all open, each pad holds what
// importing its chosen layer's file gives (or its exact beginning with the fade, when shortened
// to fit), the whole set fits the memory, and a mute group chokes.
#include <gtest/gtest.h>

#include <iostream>

#include "kits/ForeignKitLoad.h"
#include "kits/HydrogenDrumkit.h"
#include "kits/KitLayout.h"
#include "memory/SampleKit.h"
#include "support/KitFixtures.h"
#include "support/MemoryInvariants.h"

namespace ostravel
{
namespace
{
// Which generation of drumkit.xml a kit is written in, for the table.
juce::String generationOf(const juce::File& folder)
{
    const auto text = folder.getChildFile("drumkit.xml").loadFileAsString();
    juce::String generation = text.contains("<instrumentComponent>") ? "components"
                              : text.contains("<layer>")             ? "layers"
                                                                     : "filename";
    if (text.contains("xmlns="))
        generation << "+ns";
    return generation;
}

HydrogenDrumkit documentOf(const juce::File& folder)
{
    return readHydrogenDrumkit(folder.getChildFile("drumkit.xml").loadFileAsString());
}

} // namespace

TEST(DebianKits, AreInstalled)
{
    ASSERT_GE(KitFixtures::debianKits().size(), 14u)
        << "install hydrogen-drumkits (scripts/install-packages.sh)";
}

// The table the kits give: printed for the record, checked row by row.
TEST(DebianKits, EveryKitOpensAndFitsTheMemory)
{
    std::cout << "kit | generation | instruments | pads | shortened | left out | message\n";
    for (const auto& folder : KitFixtures::debianKits())
    {
        SCOPED_TRACE(folder.getFileName());
        auto load = openForeignKit(folder, {});
        ASSERT_TRUE(load.report.opened()) << load.report.message();

        const auto document = documentOf(folder);
        const auto instruments = static_cast<int>(document.instruments.size());
        EXPECT_EQ(load.report.instrumentsBeyondSlots, std::max(0, instruments - kSlotCount));
        // Every instrument with a sound fills a pad under its own name, unless its file is missing
        // or unreadable (where on the pads is the layout's: KitLayoutTest).
        juce::StringArray expected;
        for (int k = 0; k < std::min(instruments, kSlotCount); ++k)
        {
            const auto& instrument = document.instruments[static_cast<size_t>(k)];
            const auto& file = instrument.sampleFile;
            const bool lost =
                load.report.missingFiles.contains(file) || load.report.unreadableFiles.contains(file);
            if (file.isNotEmpty() && !lost)
                expected.add(
                    instrument.name.isNotEmpty()
                        ? instrument.name
                        : juce::File::createFileWithoutCheckingPath(file).getFileNameWithoutExtension());
        }
        juce::StringArray names;
        for (const auto& slot : load.slots)
            if (!slot.isEmpty())
                names.add(slot.name);
        expected.sort(false);
        names.sort(false);
        EXPECT_EQ(names, expected);
        int filled = 0;
        for (const auto& slot : load.slots)
            filled += slot.isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, load.report.padsFilled);

        SampleKit kit;
        ASSERT_TRUE(kit.installAll(load.slots));
        EXPECT_EQ(memoryInvariantViolation(kit.engine()), "");

        std::cout << folder.getFileName() << " | " << generationOf(folder) << " | " << instruments << " | "
                  << load.report.padsFilled << " | " << load.report.padsShortened << " | "
                  << load.report.instrumentsBeyondSlots << " | " << load.report.message() << "\n";
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (!kit.slot(slot).isEmpty())
                std::cout << "    " << slot << " " << kit.slot(slot).name << " ("
                          << kit.slot(slot).samples.size() << ")\n";
    }
}

TEST(DebianKits, EachPadHoldsWhatImportingItsChosenLayerGives)
{
    // The defaults, and a faster, quieter import: the kit goes through the same conversion.
    for (const ImportConversion conversion : {ImportConversion{}, ImportConversion{1.5, 0.5}})
        for (const auto& folder : KitFixtures::debianKits())
        {
            SCOPED_TRACE(folder.getFileName() + " at speed " + juce::String(conversion.speed));
            const auto read = readHydrogenKit(folder);
            const auto load = fitForeignKit(read, conversion);
            ASSERT_TRUE(load.report.opened());
            for (int slot = 0; slot < kSlotCount; ++slot)
            {
                const auto& pad = read.kit.pads[static_cast<size_t>(slot)];
                if (!pad.has_value())
                    continue;
                const auto imported = KitFixtures::importedSamples(pad->sample.file, conversion);
                if (load.slots[static_cast<size_t>(slot)].isEmpty())
                {
                    // A file the import cannot read either (an AIFF named .wav in one kit).
                    EXPECT_TRUE(imported.empty()) << pad->sample.name;
                    EXPECT_TRUE(load.report.unreadableFiles.contains(pad->sample.name));
                    continue;
                }
                EXPECT_EQ(load.slots[static_cast<size_t>(slot)].name, pad->name);
                EXPECT_EQ(KitFixtures::differenceFromImport(load.slots[static_cast<size_t>(slot)].samples,
                                                            imported),
                          "")
                    << "slot " << slot << ", " << pad->sample.name;
            }
        }
}

TEST(DebianKits, TheLayerAFullVelocityHitPlaysIsChosen)
{
    const auto rock = readHydrogenKit(KitFixtures::debianKitRoot().getChildFile("GMRockKit"));
    ASSERT_TRUE(rock.report.opened());
    // Instrument 2 (slot 1), "Stick": five layers, the last reaching 1.0.
    ASSERT_TRUE(rock.kit.pads[1].has_value());
    EXPECT_EQ(rock.kit.pads[1]->name, "Stick");
    EXPECT_EQ(rock.kit.pads[1]->sample.file.getFileName(), "SideStick-Hardest.wav");
    // Volume 0.99569 times layer gain 1 at the level 0.8 a gain of 1 gives.
    EXPECT_FLOAT_EQ(rock.kit.pads[1]->level, static_cast<float>(0.8 * 0.99569));

    // Instruments with a file of their own.
    const auto electro =
        readHydrogenKit(KitFixtures::debianKitRoot().getChildFile("HardElectro1/drumkit.xml"));
    ASSERT_TRUE(electro.kit.pads[0].has_value());
    EXPECT_EQ(electro.kit.pads[0]->name, "Kick 1");
    EXPECT_EQ(electro.kit.pads[0]->sample.file.getFileName(), "HardHse_K_02.flac");
}

TEST(DebianKits, AMuteGroupSharesOneOutputAndChokes)
{
    auto load = openForeignKit(KitFixtures::debianKitRoot().getChildFile("VariBreaks"), {});
    ASSERT_TRUE(load.report.opened());
    auto read = readHydrogenKit(KitFixtures::debianKitRoot().getChildFile("VariBreaks"));
    layOutByRole(read.kit); // the pads in the order the instrument installs them
    std::vector<int> grouped;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (read.kit.pads[static_cast<size_t>(slot)].has_value() &&
            read.kit.pads[static_cast<size_t>(slot)]->chokeGroup == 0)
        {
            grouped.push_back(slot);
            EXPECT_EQ(load.slots[static_cast<size_t>(slot)].name,
                      read.kit.pads[static_cast<size_t>(slot)]->name);
        }
    ASSERT_EQ(grouped.size(), 3u);
    for (const int slot : grouped)
        EXPECT_EQ(load.pads[static_cast<size_t>(slot)].output,
                  load.pads[static_cast<size_t>(grouped[0])].output)
            << "slot " << slot;

    // One hit of the group cuts the other off.
    SampleKit kit;
    ASSERT_TRUE(kit.installAll(load.slots));
    auto& engine = kit.engine();
    engine.startVoice(grouped[0], load.pads[static_cast<size_t>(grouped[0])], 1.0f);
    for (int i = 0; i < 100; ++i)
        engine.renderSample();
    engine.startVoice(grouped[1], load.pads[static_cast<size_t>(grouped[1])], 1.0f);
    int sounding = 0;
    for (const auto& voice : engine.voices)
        if (voice.active)
        {
            ++sounding;
            EXPECT_EQ(voice.pad, grouped[1]);
        }
    EXPECT_EQ(sounding, 1);
}
} // namespace ostravel

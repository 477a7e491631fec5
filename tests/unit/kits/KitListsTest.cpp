// The kits a menu offers: those installed in Hydrogen's folders, and the ones opened last.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kits/InstalledKits.h"
#include "kits/RecentKits.h"
#include "support/AudioFileFixtures.h"
#include "support/KitFixtures.h"

namespace ostravel
{
// XDG_DATA_HOME belongs to the whole process, so the test puts back what it found. The variable
// moves only the third folder. The first two stay the same whatever it holds.
TEST(InstalledKits, AreHydrogensSystemAndUserFolders)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, since changing the variable may invalidate the pointer
    // getenv returned. Afterwards that pointer is only compared with null.
    const juce::String previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    auto folders = hydrogenKitFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], juce::File("/usr/share/hydrogen/data/drumkits"));
    EXPECT_EQ(folders[1], home.getChildFile(".hydrogen/data/drumkits"));
    EXPECT_EQ(folders[2], juce::File("/data/home/hydrogen/data/drumkits"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(hydrogenKitFolders()[2], home.getChildFile(".local/share/hydrogen/data/drumkits"));
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", previous.toRawUTF8(), 1);
}

TEST(InstalledKits, ListsEveryKitFolderByItsName)
{
    AudioFileFixtures::ScratchFolder user;
    user.file("Mine/drumkit.xml").create();
    user.file("Mine/drumkit.xml").replaceWithText("<drumkit_info><name>My Own</name></drumkit_info>");
    user.file("Unnamed/drumkit.xml").create();
    // With no name element the kit is listed under its folder's name, Unnamed.
    user.file("Unnamed/drumkit.xml").replaceWithText("<drumkit_info/>");
    user.file("NotAKit/readme.txt").create();

    const auto kits =
        findInstalledKits({KitFixtures::debianKitRoot(), user.folder, user.folder.getChildFile("absent")});
    // The two extra kits are Mine and Unnamed. NotAKit has no drumkit.xml, and the absent folder
    // adds nothing and is no error.
    ASSERT_EQ(kits.size(), KitFixtures::debianKits().size() + 2);
    const auto& forzee = *std::find_if(
        kits.begin(), kits.end(), [](const auto& kit) { return kit.folder.getFileName() == "ForzeeStereo"; });
    EXPECT_EQ(forzee.name, "Forzee Stereo Drumkit");
    EXPECT_EQ(kits[kits.size() - 2].name, "My Own");
    EXPECT_EQ(kits.back().name, "Unnamed");
    // Sorting holds within one searched folder, not across them, so the loop stops before the last
    // two kits, which come from the user folder. Writing k + 2 on the left keeps the unsigned size
    // from wrapping below zero.
    for (size_t k = 1; k + 2 < kits.size(); ++k)
        EXPECT_LE(kits[k - 1].name.compareIgnoreCase(kits[k].name), 0);
}

TEST(RecentKits, KeepsTheLastEightNewestFirstEachOnce)
{
    RecentKits recent;
    for (int k = 0; k < 10; ++k)
        recent.opened(juce::File("/kits/" + juce::String(k)));
    // Ten openings leave 9 down to 2. Opening 5 again moves it to the front, giving 5, 9, 8, 7, 6,
    // 4, 3, 2. A second entry for 5 would have pushed 2 off the end.
    recent.opened(juce::File("/kits/5"));
    ASSERT_EQ(recent.kits().size(), RecentKits::kMostKits);
    EXPECT_EQ(recent.kits()[0], juce::File("/kits/5"));
    EXPECT_EQ(recent.kits()[1], juce::File("/kits/9"));
    EXPECT_EQ(recent.kits().getLast(), juce::File("/kits/2"));

    // Text read back drops a relative path and a repeated one, and the repeat does not move 9 from
    // its place.
    const auto again = RecentKits::fromText(recent.toText() + "\nrelative/path\n/kits/9\n");
    EXPECT_EQ(again.kits(), recent.kits());

    AudioFileFixtures::ScratchFolder scratch;
    scratch.file("here.sfz").replaceWithText("");
    RecentKits some;
    some.opened(scratch.file("gone.sfz"));
    some.opened(scratch.file("here.sfz"));
    // Only existence counts: here.sfz is empty and still stays, while gone.sfz was never written.
    some.forgetVanished();
    ASSERT_EQ(some.kits().size(), 1);
    EXPECT_EQ(some.kits()[0], scratch.file("here.sfz"));
}
} // namespace ostravel

/*
 * Checks that a kit survives the trip through the host's saved state. Both tests take an
 * instance's state, edit the kit document inside it, load the result back and save again. That
 * second save, not the edited input, is the reference that another instance must reproduce
 * exactly. The first test also compares rendered notes, and the second covers kits with doubled or
 * unknown entries.
 */
#include <gtest/gtest.h>

#include "host/HostState.h"
#include "host/HostedOstravel.h"

namespace ostravel
{

namespace
{
void setHostState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    plugin.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// Exact comparison with no tolerance. Both buffers need at least two channels, and `b` at least as
// many samples as `a`, since only the length of `a` is consulted.
bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(channel, i) != b.getSample(channel, i))
                return false;
    return true;
}
} // namespace

TEST(HostedState, AFreshInstanceReproducesTheKitOfAnother)
{
    auto original = HostedOstravel::create();
    ASSERT_NE(original, nullptr);

    // A kit of our own: a new sound in pad slot 0, and its pad and the master moved.
    const HostState initial(hostStateOf(*original));
    auto kit = initial.kit();
    ASSERT_NE(kit, nullptr) << "the host state holds no kit document";
    {
        juce::MemoryBlock samples;
        for (int i = 0; i < 6000; ++i)
        {
            // A 60-sample ramp that fades out linearly: -1800 at i = 0 and -900 at i = 3000.
            // Multiplying before dividing keeps the fade smooth in integer arithmetic, and the
            // result fits 16 bits.
            const auto value = static_cast<int16_t>(((i % 60) - 30) * 60 * (6000 - i) / 6000);
            // The bytes are stored low byte first whatever the machine's own order.
            const auto le = juce::ByteOrder::swapIfBigEndian(static_cast<uint16_t>(value));
            samples.append(&le, 2);
        }
        auto* slot0 = kit->getChildByAttribute("slot", "0");
        slot0->setAttribute("name", "Host saw");
        // The old sample text has to go first, because adding text appends a further element
        // rather than replacing it.
        slot0->deleteAllTextElements();
        // This is JUCE's own encoding, with the byte count in front, not standard Base64.
        slot0->addTextElement(samples.toBase64Encoding());
        kit->getChildByAttribute("id", "p0_tune")->setAttribute("value", 3.5);
        kit->getChildByAttribute("id", "p0_level")->setAttribute("value", 0.6);
        kit->getChildByAttribute("id", "master")->setAttribute("value", -3.0);
        kit->setAttribute("selected", 9);
    }
    setHostState(*original, initial.withKit(*kit));
    const auto saved = hostStateOf(*original);
    const auto savedKit = HostState(saved).kit();
    ASSERT_NE(savedKit, nullptr);
    EXPECT_EQ(savedKit->getChildByAttribute("slot", "0")->getStringAttribute("name"), "Host saw");
    EXPECT_EQ(savedKit->getStringAttribute("selected"), "9");

    auto copy = HostedOstravel::create();
    ASSERT_NE(copy, nullptr);
    setHostState(*copy, saved);
    EXPECT_EQ(hostStateOf(*copy), saved);

    auto fresh = HostedOstravel::create();
    ASSERT_NE(fresh, nullptr);
    // Guards the comparison above: if the edit had been ignored, the copy would match merely by
    // still holding the initial kit.
    ASSERT_NE(hostStateOf(*fresh), saved) << "the edited kit did not take";

    const auto originalNote = HostedOstravel::renderNote(*original);
    const auto copiedNote = HostedOstravel::renderNote(*copy);
    const auto freshNote = HostedOstravel::renderNote(*fresh);
    EXPECT_GT(originalNote.getMagnitude(0, 0, originalNote.getNumSamples()), 0.01f) << "the note is silent";
    EXPECT_TRUE(sameSamples(copiedNote, originalNote));
    EXPECT_FALSE(sameSamples(freshNote, originalNote)) << "the note does not depend on the kit";
}

TEST(HostedState, AKitIsTakenOnlyAsCheckedAndItsSaveReopensUnchanged)
{
    auto plugin = HostedOstravel::create();
    ASSERT_NE(plugin, nullptr);
    const auto before = hostStateOf(*plugin);
    const HostState initial(before);
    const auto kit = initial.kit();
    ASSERT_NE(kit, nullptr) << "the host state holds no kit document";

    // A value given twice has no one reading: the kit is refused and the host keeps its state.
    const auto text = kit->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const juce::String single = "id=\"p10_loop\" value=\"0.0\"";
    ASSERT_TRUE(text.contains(single));
    // The doubling is done in the text because setAttribute would overwrite the existing value
    // instead of adding a second one.
    const auto twice = juce::parseXML(text.replace(single, "id=\"p10_loop\" value=\"0.25\" value=\"0.5%\""));
    ASSERT_NE(twice, nullptr);
    setHostState(*plugin, initial.withKit(*twice));
    EXPECT_EQ(hostStateOf(*plugin), before);

    // One value each, among entries for no parameter of the kit and an entry given twice.
    juce::XmlElement edited(*kit);
    // Slot 10 is pad B3, which is why the host parameter read back below is "B3 Loop length".
    edited.getChildByAttribute("id", "p10_loop")->setAttribute("value", 0.25);
    for (const char* unknown : {"filterr", "p1,_decay"})
    {
        auto* entry = edited.createNewChildElement("PARAM");
        entry->setAttribute("id", unknown);
        entry->setAttribute("value", "0.5%");
    }
    // New children go to the end, so this entry comes after the kit's own "master" entry and is
    // the one expected to win.
    auto* again = edited.createNewChildElement("PARAM");
    again->setAttribute("id", "master");
    again->setAttribute("value", -3.0);
    setHostState(*plugin, initial.withKit(edited));

    const auto saved = hostStateOf(*plugin);
    ASSERT_NE(saved, before) << "the edited kit did not take";
    const auto* loop = HostedOstravel::parameterNamed(*plugin, "B3 Loop length");
    const auto* master = HostedOstravel::parameterNamed(*plugin, "Master");
    ASSERT_TRUE(loop != nullptr && master != nullptr);
    EXPECT_NEAR(loop->getValue(), 0.25f, 1e-6f) << "the host sees the value the kit was checked with";
    // On the range -36..6, -3 becomes 33 / 42, about 0.786.
    EXPECT_NEAR(master->getValue(), (-3.0f + 36.0f) / 42.0f, 1e-6f) << "the later entry counts";
    const auto savedKit = HostState(saved).kit();
    ASSERT_NE(savedKit, nullptr);
    EXPECT_EQ(savedKit->getChildByAttribute("id", "filterr"), nullptr);
    EXPECT_EQ(savedKit->getChildByAttribute("id", "p1,_decay"), nullptr);
    // An unknown entry or the second "master" written back as an extra child would push the total
    // past 403.
    EXPECT_EQ(savedKit->getNumChildElements(), 271 + 32 + 100);

    auto copy = HostedOstravel::create();
    ASSERT_NE(copy, nullptr);
    setHostState(*copy, saved);
    EXPECT_EQ(hostStateOf(*copy), saved);
}
} // namespace ostravel

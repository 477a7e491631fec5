/*
 * Checks how an instrument's state is saved as one block of XML and read back. The first tests
 * compare the saved bytes with a reference built from the same data, by straightforwardState() or
 * by the framework's own writer. The round trips save a state, in several cases edit its XML,
 * restore it into the same or a fresh instrument and compare slots, segments, parameters, panel
 * and song chain. Two of them first assert that the values differ from the defaults or from the
 * saved state, since a restore that did nothing would pass otherwise.
 */
#include <gtest/gtest.h>

#include "engine/MidiNoteMap.h"
#include "persistence/StateDocument.h"
#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

using namespace StateTestKit;

namespace
{
// The document as the framework's own calls would write it, all under the lock: the parameters'
// tree copy turned into XML, the root attributes, then every slot and segment.
juce::MemoryBlock straightforwardState(StandaloneInstrument& instrument)
{
    // Held until the block is built, so that parameters, slots and segments come from one moment.
    const juce::ScopedLock lock(instrument.lock());
    auto xml = instrument->parameters().copyState().createXml();
    // The result is compared byte by byte, so the order of these calls counts: setAttribute()
    // appends a name that is new to the element.
    xml->setAttribute("schema", 1);
    xml->setAttribute("bank", instrument->panel().currentBank());
    xml->setAttribute("selected", instrument->panel().selectedPad());
    xml->setAttribute("chain", instrument->sequences().songChainText());
    for (int slot = 0; slot < 32; ++slot)
    {
        const auto& source = instrument->kit().copySlot(slot);
        auto* element = xml->createNewChildElement("SAMPLE");
        element->setAttribute("slot", slot);
        element->setAttribute("name", source.name);
        element->setAttribute("zone", source.zone);
        juce::MemoryBlock bytes;
        for (const int16_t value : source.samples)
        {
            // Samples are stored with the low byte first on any machine: 0x0102 becomes 02 01. The
            // count in the text is therefore in bytes, twice the number of samples.
            const auto le = juce::ByteOrder::swapIfBigEndian(static_cast<uint16_t>(value));
            bytes.append(&le, 2);
        }
        element->addTextElement(bytes.toBase64Encoding());
    }
    for (int index = 0; index < 100; ++index)
    {
        const auto& segment = instrument->sequences().copySegment(index);
        auto* element = xml->createNewChildElement("PATTERN");
        element->setAttribute("index", index);
        element->setAttribute("bars", segment.bars);
        // Only the bars and the cells of a segment are written here. A segment compared with this
        // reference must not hold anything else that the saved document would write.
        element->addTextElement(
            juce::MemoryBlock(segment.cells.data(), segment.cells.size()).toBase64Encoding());
    }
    return wrap(*xml);
}

// The Mix of `frames` samples in blocks of 256, with a note of `slot` at the first sample.
std::vector<float> mixOfNote(StandaloneInstrument& instrument, int slot, int frames)
{
    // Whole blocks are rendered, so the result is rounded up to a multiple of 256: asking for 300
    // frames gives 512 samples. Channel 0 alone is kept.
    std::vector<float> mix;
    for (int done = 0; done < frames; done += 256)
    {
        juce::MidiBuffer midi;
        if (done == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, kFirstPadNote + slot, juce::uint8{100}), 0);
        const auto& buffer = instrument.render(256, midi);
        // The samples are copied out here because render() hands back a reference, and the next
        // block may overwrite what it refers to.
        mix.insert(mix.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    }
    return mix;
}

// A failed ASSERT leaves this helper but not the test that called it. The macro also needs the
// helper to return void.
void expectZonesWithinBudget(StandaloneInstrument& instrument)
{
    const juce::ScopedLock lock(instrument.lock());
    for (int zone = 0; zone < 4; ++zone)
        ASSERT_LE(instrument->kit().zoneUsage(zone), 65100) << "zone " << zone;
}
} // namespace

TEST(StateDocument, WrapsOneLineOfXmlInTheFrameworkFormat)
{
    StandaloneInstrument instrument;
    // Bank and pad get two different values other than 0, so that swapped or unsaved attributes
    // show in the text below.
    instrument->panel().selectBank(2);
    instrument->panel().selectPad(13);
    const auto block = stateOf(*instrument);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());

    // Eight bytes of header and one closing zero make 9, so a larger block holds some text. The
    // reads below depend on it.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x43);
    EXPECT_EQ(bytes[2], 0x32);
    EXPECT_EQ(bytes[3], 0x21);
    // The length field counts the text without header and closing zero: 100 bytes of text would
    // make a block of 109 and a field of 100.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    // The string is read up to the zero byte checked just above, so that check has to come first.
    const juce::String text(juce::CharPointer_UTF8(reinterpret_cast<const char*>(bytes + 8)));
    EXPECT_FALSE(text.containsChar('\n'));
    EXPECT_TRUE(
        text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuarnelState schema=\"1\" bank=\"2\" "
                        "selected=\"13\" chain=\"0\"><PARAM "))
        << text.substring(0, 200);
    EXPECT_TRUE(text.endsWith("</QuarnelState>"));
}

TEST(StateDocument, ChildrenAreParametersThenSlotsThenSegments)
{
    StandaloneInstrument instrument;
    const auto xml = documentOf(*instrument);
    ASSERT_NE(xml, nullptr);
    // 403 children in three runs: parameters from 0, slots from 271, segments from 303. The fixed
    // indices below rely on these starts.
    ASSERT_EQ(xml->getNumChildElements(), 271 + 32 + 100);

    for (int i = 0; i < 271; ++i)
    {
        const auto* entry = xml->getChildElement(i);
        EXPECT_EQ(entry->getTagName(), "PARAM");
        EXPECT_TRUE(instrument->parameters().normalisedValue(entry->getStringAttribute("id")).has_value());
        EXPECT_TRUE(entry->hasAttribute("value"));
    }
    for (int slot = 0; slot < 32; ++slot)
    {
        const auto* sample = xml->getChildElement(271 + slot);
        EXPECT_EQ(sample->getTagName(), "SAMPLE");
        // The fallback of -9 is no valid slot. With 0 instead, a missing attribute would pass for
        // slot 0.
        EXPECT_EQ(sample->getIntAttribute("slot", -9), slot);
    }
    for (int index = 0; index < 100; ++index)
    {
        const auto* pattern = xml->getChildElement(303 + index);
        EXPECT_EQ(pattern->getTagName(), "PATTERN");
        EXPECT_EQ(pattern->getIntAttribute("index", -9), index);
        // The number before the dot is the size in bytes: the cells are written in full, also for
        // a segment with no steps set.
        EXPECT_EQ(pattern->getAllSubText().upToFirstOccurrenceOf(".", false, false), "2048");
    }

    // A slot that never held a sample (the demo kit fills bank A only).
    const auto* empty = xml->getChildElement(271 + 20);
    // An empty slot still has its element, with zone -1 and a text of zero bytes, so the slots
    // keep their fixed places among the children.
    EXPECT_EQ(empty->getStringAttribute("name"), "EMPTY");
    EXPECT_EQ(empty->getStringAttribute("zone"), "-1");
    EXPECT_EQ(empty->getAllSubText(), "0.");
}

TEST(StateDocument, SameBytesAsBuildingEverythingUnderTheLock)
{
    StandaloneInstrument fresh;
    // Nothing runs between the two calls, so the same instrument must give the same bytes, down to
    // the order of the attributes.
    EXPECT_EQ(stateOf(*fresh), straightforwardState(fresh));

    StandaloneInstrument filled;
    fillDistinctKit(*filled);
    const auto block = stateOf(*filled);
    EXPECT_EQ(block, straightforwardState(filled));

    // After a restore the parameter tree is the one the restore built.
    StandaloneInstrument restored;
    ASSERT_TRUE(restore(*restored, block));
    EXPECT_EQ(stateOf(*restored), straightforwardState(restored));
}

// The state block writer places the block texts into the framework's writing of the rest: the
// same bytes as the framework writing the whole document, whatever the names hold (text that
// looks like the end tags it looks for among them), with tree children and step detail.
TEST(StateDocument, TheBlockWriterGivesTheFrameworksBytes)
{
    const std::vector<juce::String> names{"",
                                          "kick",
                                          "x></SAMPLE>",
                                          "a & b < c > \"d\"",
                                          "></PATTERN></SAMPLE>",
                                          juce::String::fromUTF8("Kesselpauke \xc3\xa4")};
    // Each name takes a turn as property, as child name and as kit name, while the slots rotate
    // through the whole list from a different start.
    for (size_t k = 0; k < names.size(); ++k)
    {
        StateSnapshot snapshot;
        snapshot.parameters = juce::ValueTree("QuarnelState");
        snapshot.parameters.setProperty("extra", names[k], nullptr);
        // This child has the same tag as the slots' elements, so a writer that told slots by their
        // tag alone would put a block text in the wrong place.
        juce::ValueTree child("SAMPLE");
        child.setProperty("name", names[k], nullptr);
        snapshot.parameters.appendChild(child, nullptr);
        snapshot.kitName = names[k];
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            // The lengths vary from 0 to 49 samples: for k = 0, slot 0 has none, slot 1 has 37 and
            // slot 2 has 74 % 50 = 24. The empty ones test the text without data.
            std::vector<int16_t> samples(static_cast<size_t>((slot * 37 + static_cast<int>(k)) % 50));
            // The values wrap around in 16 bits and so cover both signs: for slot 0, i = 8 gives
            // 32792, which is stored as -32744.
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(i * 4099 + static_cast<size_t>(slot));
            auto& target = snapshot.slots[static_cast<size_t>(slot)];
            target.sampleBytes = StateSnapshot::sampleBytesOf(samples.data(), samples.size());
            target.name = names[(k + static_cast<size_t>(slot)) % names.size()];
            // Runs through -1 to 3: slot 0 gets -1, slot 4 gets 3 and slot 5 starts again at -1.
            target.zone = slot % 5 - 1;
        }
        Segment third;
        third.cells[17] = 99;
        third.details[17].chance = 50;
        // Just segments 3 and 99 are set; the others stay as the snapshot starts them. 99 is the
        // last index, so the end of the document is tested with a changed segment too.
        snapshot.segments.set(3, third);
        Segment last;
        last.bars = 4;
        snapshot.segments.set(99, last);

        juce::MemoryBlock framework;
        juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(snapshot), framework);
        juce::MemoryBlock written;
        writeStateBlock(snapshot, written);
        EXPECT_EQ(written, framework) << names[k];
    }
}

TEST(StateRoundTrip, AFreshInstanceGetsBackEverything)
{
    StandaloneInstrument original;
    fillDistinctKit(*original);
    expectZonesWithinBudget(original);
    // Each parameter must be away from its default here. One that was still at it would look
    // restored in the fresh instance without having been read.
    for (const auto& parameter : createParameters())
        ASSERT_NE(original->parameters().normalisedValue(parameter->paramID), parameter->getDefaultValue())
            << parameter->getName(100);
    const auto block = stateOf(*original);

    StandaloneInstrument copy;
    ASSERT_TRUE(restore(*copy, block));

    expectSameSlots(slotsOf(*copy), slotsOf(*original));
    expectSameSegments(segmentsOf(*copy), segmentsOf(*original));
    // The chain holds a repeated entry and the lowest and highest segment, 0 and 99, so a reader
    // that sorted, merged or cut entries would fail.
    EXPECT_EQ(copy->sequences().copySongChain(), (std::vector<int>{7, 3, 3, 99, 0}));
    EXPECT_EQ(copy->sequences().songChainText(), "7, 3, 3, 99, 0");
    EXPECT_EQ(copy->panel().currentBank(), 2);
    EXPECT_EQ(copy->panel().selectedPad(), 21);
    EXPECT_EQ(parameterValues(*copy), parameterValues(*original));
    // The number is checked as well, because two lists that are both too short would still compare
    // equal.
    ASSERT_EQ(parameterValues(*copy).size(), 271u);
    EXPECT_EQ(copy->panel().statusText(), "Kit and sequences restored; all samples are embedded.");

    // The restored instance writes the very same block.
    EXPECT_EQ(stateOf(*copy), block);
}

TEST(StateRoundTrip, RestoringOverAChangedKitBringsTheSavedOneBack)
{
    StandaloneInstrument instrument;
    fillDistinctKit(*instrument);
    const auto block = stateOf(*instrument);
    const auto savedSlots = slotsOf(*instrument);
    const auto savedSegments = segmentsOf(*instrument);
    const auto savedParameters = parameterValues(*instrument);

    // Change every saved item.
    KitDocument changed(*instrument);
    // One short sample in slot 4 and nothing elsewhere: the restore has to fill the emptied slots
    // again and also replace what is there now.
    changed.emptyAll().place(4, ramp(100, 9), "other", 1);
    for (int index = 0; index < kSegmentCount; ++index)
        changed.segment(index) = Segment{};
    changed.restoreInto(*instrument);
    instrument->sequences().parseSongChain("1");
    instrument->panel().selectBank(0);
    instrument->panel().selectPad(0);
    for (const auto& parameter : createParameters())
        instrument->parameters().moveToNormalised(parameter->paramID, parameter->getDefaultValue());
    // Shows that the changes above reached the saved state; without them the comparisons below
    // would prove nothing.
    ASSERT_NE(stateOf(*instrument), block);

    ASSERT_TRUE(restore(*instrument, block));
    expectSameSlots(slotsOf(*instrument), savedSlots);
    expectSameSegments(segmentsOf(*instrument), savedSegments);
    EXPECT_EQ(instrument->sequences().copySongChain(), (std::vector<int>{7, 3, 3, 99, 0}));
    EXPECT_EQ(instrument->panel().currentBank(), 2);
    EXPECT_EQ(instrument->panel().selectedPad(), 21);
    EXPECT_EQ(parameterValues(*instrument), savedParameters);
    EXPECT_EQ(stateOf(*instrument), block);
}

TEST(StateRoundTrip, NamesKeepTheirFirst128Characters)
{
    StandaloneInstrument instrument;
    auto xml = documentOf(*instrument);
    // 200 characters are cut to 128, while the name of exactly 128 in slot 1 must stay whole. The
    // accented name has 130 characters of two bytes each, so a limit counted in bytes would leave
    // 64 of them.
    const juce::String long200 = juce::String::repeatedString("abcdefghij", 20);
    const juce::String accented = juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), 130);
    xml->getChildByAttribute("slot", "0")->setAttribute("name", long200);
    xml->getChildByAttribute("slot", "1")->setAttribute("name", long200.substring(0, 128));
    xml->getChildByAttribute("slot", "2")->setAttribute("name", accented);
    xml->getChildByAttribute("slot", "3")->removeAttribute("name");

    ASSERT_TRUE(restore(*instrument, wrap(*xml)));
    EXPECT_EQ(instrument->kit().copySlot(0).name, long200.substring(0, 128));
    EXPECT_EQ(instrument->kit().copySlot(1).name, long200.substring(0, 128));
    EXPECT_EQ(instrument->kit().copySlot(2).name.length(), 128); // characters, not bytes
    // A missing name reads as an empty string, not as the "EMPTY" that a slot without an element
    // gets.
    EXPECT_EQ(instrument->kit().copySlot(3).name, "");
}

TEST(StateRoundTrip, ADocumentOfTheRootAloneEmptiesTheKit)
{
    StandaloneInstrument instrument;
    fillDistinctKit(*instrument);
    const auto before = parameterValues(*instrument);

    // With no chain, bank, selected pad or children given, the restore has to fall back to
    // defaults for these and must not keep what the filled instrument had.
    juce::XmlElement root("QuarnelState");
    root.setAttribute("schema", 1);
    ASSERT_TRUE(restore(*instrument, wrap(root)));

    for (const auto& slot : slotsOf(*instrument))
    {
        EXPECT_TRUE(slot.samples.empty());
        EXPECT_EQ(slot.name, "EMPTY");
        EXPECT_EQ(slot.zone, -1);
    }
    for (const auto& segment : segmentsOf(*instrument))
    {
        EXPECT_EQ(segment.bars, 1);
        EXPECT_TRUE(segment.cells == Segment{}.cells);
    }
    EXPECT_EQ(instrument->sequences().copySongChain(), std::vector<int>{0});
    EXPECT_EQ(instrument->panel().currentBank(), 0);
    EXPECT_EQ(instrument->panel().selectedPad(), 0);

    // Reverse is off on every pad; every other parameter keeps its value.
    const auto after = parameterValues(*instrument);
    const auto parameters = createParameters();
    // The index pairs the definitions with the values read before and after, so parameterValues()
    // must follow the order of createParameters().
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& id = parameters[i]->paramID;
        if (id.endsWith("_reverse"))
            EXPECT_EQ(after[i], 0.0f) << id;
        else
            EXPECT_EQ(after[i], before[i]) << id;
    }
}

TEST(StateRoundTrip, OnlyMissingReverseEntriesTurnReverseOff)
{
    StandaloneInstrument instrument;
    // Reverse is switched on for all pads first, so that any pad found off later was turned off by
    // the restore.
    for (int slot = 0; slot < 32; ++slot)
        instrument->parameters().setWithGesture(padParameterId(slot, ParameterIds::PadMember::reverse), 1.0f);
    auto xml = documentOf(*instrument);

    // Pads 0..15 lose their entry, pad 16 keeps one without a value (its default, off), the
    // rest keep theirs (on).
    for (int slot = 0; slot < 16; ++slot)
        xml->removeChildElement(
            xml->getChildByAttribute("id", padParameterId(slot, ParameterIds::PadMember::reverse)), true);
    xml->getChildByAttribute("id", padParameterId(16, ParameterIds::PadMember::reverse))
        ->removeAttribute("value");

    ASSERT_TRUE(restore(*instrument, wrap(*xml)));
    // Pads 0 to 16 must be off and 17 to 31 on. The latter show that the reset does not touch
    // entries that are present.
    for (int slot = 0; slot < 32; ++slot)
        EXPECT_EQ(instrument->parameters().padSettings(slot).reverse, slot > 16) << slot;
}

TEST(StateRoundTrip, RestoreStopsPlaybackRecordingCaptureAndVoices)
{
    StandaloneInstrument instrument;
    instrument->audio().prepare(44100.0);
    // Saved before anything plays. The note and the switches come afterwards, so the restore has
    // something to stop.
    const auto block = stateOf(*instrument);
    mixOfNote(instrument, 3, 256);
    setLiveSwitches(*instrument);
    ASSERT_TRUE(instrument->audio().copyVoices()[3].active) << "pad A4 plays on output 4";
    // Any other text will do here: it makes sure that the message checked below was set by the
    // restore.
    instrument->panel().setStatusText("something else");

    ASSERT_TRUE(restore(*instrument, block));
    EXPECT_FALSE(instrument->sequences().runRequested());
    EXPECT_FALSE(instrument->sequences().stepRecordOn());
    EXPECT_EQ(static_cast<int>(instrument->capture().captureState()), static_cast<int>(CaptureState::Idle));
    EXPECT_EQ(static_cast<int>(instrument->panel().padMode()), 0);
    for (const auto& voice : instrument->audio().copyVoices())
        EXPECT_FALSE(voice.active);
    EXPECT_EQ(instrument->panel().statusText(), "Kit and sequences restored; all samples are embedded.");

    // The restored kit plays at the host's rate: a note sounds exactly as on an instance that
    // was prepared for 44100 Hz and never restored.
    StandaloneInstrument reference;
    reference->audio().prepare(44100.0);
    // The samples are compared exactly. Playback at another rate, or a voice left over from before
    // the restore, would change them.
    EXPECT_EQ(mixOfNote(instrument, 0, 4096), mixOfNote(reference, 0, 4096));
}

TEST(StateRoundTrip, UnknownRootAttributesAreKeptAndUnknownChildrenDropped)
{
    StandaloneInstrument instrument;
    auto xml = documentOf(*instrument);
    const juce::String comment(juce::CharPointer_UTF8("made elsewhere & \"quoted\" \xc3\xa9"));
    xml->setAttribute("comment", comment);
    // JUCE's own conversion from XML attributes to tree properties decodes names that begin with
    // "base64:" into binary data, which would lose both this name and its text.
    xml->setAttribute("base64:note", "4.AAAA"); // kept as the text it is
    xml->createNewChildElement("EXTRA")->setAttribute("x", "1");
    xml->setAttribute("bank", 9);      // clamped
    xml->setAttribute("selected", -4); // clamped

    ASSERT_TRUE(restore(*instrument, wrap(*xml)));
    EXPECT_EQ(instrument->panel().currentBank(), 3);
    EXPECT_EQ(instrument->panel().selectedPad(), 0);

    const auto saved = documentOf(*instrument);
    EXPECT_EQ(saved->getStringAttribute("comment"), comment);
    EXPECT_EQ(saved->getStringAttribute("base64:note"), "4.AAAA");
    // The four attributes of the state itself come first, then the two kept ones, six in all.
    // Restoring and saving must not move the kept ones ahead of them.
    EXPECT_EQ(saved->getAttributeName(0), "schema");
    EXPECT_EQ(saved->getAttributeName(3), "chain");
    EXPECT_EQ(saved->getNumAttributes(), 6);
    // The clamped value is what gets saved, so the 9 does not come back with the next restore.
    EXPECT_EQ(saved->getStringAttribute("bank"), "3");
    EXPECT_EQ(saved->getChildByName("EXTRA"), nullptr);
    EXPECT_EQ(saved->getNumChildElements(), 271 + 32 + 100); // no SAMPLE or PATTERN piles up

    // The kept attributes travel on unchanged.
    StandaloneInstrument copy;
    ASSERT_TRUE(restore(*copy, stateOf(*instrument)));
    EXPECT_EQ(stateOf(*copy), stateOf(*instrument));
}

TEST(StateRoundTrip, TheChainIsReadLikeTypedTextAndRestartsAtItsFirstEntry)
{
    // Segments 1 to 4 each play pad A2 to A5 (outputs 2 to 5) on every step; the song plays
    // the chain at 240 BPM, a second to each one-bar segment.
    StandaloneInstrument instrument;
    KitDocument kit(*instrument);
    // Segment i has its steps on pad i, so the pad that sounds tells which segment of the chain is
    // playing.
    for (int index = 1; index <= 4; ++index)
        for (int step = 0; step < kStepsPerBar; ++step)
            kit.segment(index).cell(index, step) = 127;
    kit.restoreInto(*instrument);
    instrument->parameters().setWithGesture("tempo", 240.0f);
    instrument->parameters().setWithGesture("song", 1.0f);
    auto xml = documentOf(*instrument);
    const auto play = [&instrument](int frames)
    {
        juce::MidiBuffer midi;
        // The last block is cut to what is left: 144512 frames are 282 blocks of 512 and one of
        // 128.
        for (int done = 0; done < frames; done += 512)
            instrument.render(std::min(512, frames - done), midi);
    };
    // The pads used here play on the output of their own number. Both the voice and its pad are
    // checked, as an output may be sounding a different pad.
    const auto voiceOfPadSounds = [&instrument](int slot)
    {
        const auto voice = instrument->audio().copyVoices()[static_cast<size_t>(slot)];
        return voice.active && voice.pad == slot;
    };

    // Three bars into the chain "1, 2, 3, 4", its fourth entry plays.
    instrument->sequences().parseSongChain("1, 2, 3, 4");
    instrument->sequences().setRunRequested(true);
    play(3 * 48000 + 512);
    ASSERT_TRUE(voiceOfPadSounds(4));

    // Commas, semicolons and blanks separate entries. The empty entry, -1, 2.5 and abc are dropped
    // and 120 is clamped to 99, which leaves 1, 2, 3, 4, 99.
    xml->setAttribute("chain", "1, 2;3 4,,-1, 2.5, abc, 120");
    ASSERT_TRUE(restore(*instrument, wrap(*xml)));
    EXPECT_EQ(instrument->sequences().copySongChain(), (std::vector<int>{1, 2, 3, 4, 99}));
    // RUN again before the clock has seen it off: it plays on, from the restored chain's first
    // entry, and its next step (a sixteenth is 3000 samples) plays that entry's pad.
    instrument->sequences().setRunRequested(true);
    play(6000);
    EXPECT_TRUE(voiceOfPadSounds(1)) << "the restored chain starts at its first entry";
    // The fourth entry is segment 4 in the old chain and in the new one. A position kept across
    // the restore would therefore sound pad 4 here.
    EXPECT_FALSE(voiceOfPadSounds(4));

    xml->removeAttribute("chain");
    ASSERT_TRUE(restore(*instrument, wrap(*xml)));
    // Without the attribute the chain goes back to the single entry 0; the one restored just
    // before is not kept.
    EXPECT_EQ(instrument->sequences().copySongChain(), std::vector<int>{0});
}
} // namespace ostravel

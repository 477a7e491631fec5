/*
 * Checks which saved states a restore takes, and that a refused one leaves the instrument exactly
 * as it was. Two tables of small named edits drive the tests: a test copies the fixture's valid
 * document, applies one edit, wraps the result into a block and hands it to a processor. Refusals
 * are judged by comparing snapshots taken before and after the attempt, acceptances by the
 * restore's result and sometimes by values read back. The last test runs both tables again through
 * a restore, save, restore and save round trip. The edits look up slots, indexes, IDs and literal
 * attribute text in the valid document, so a change to the default kit or to the saved form can
 * break them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/StandaloneInstrument.h"
#include "support/StateTestKit.h"

namespace ostravel
{

using namespace StateTestKit;

namespace
{
using Edit = std::function<void(juce::XmlElement&)>;

// Finds the first child whose "slot" text equals the number, whatever its tag, and gives null if
// there is none. The edits use the result unchecked, so they must ask for a slot the document
// still has: once slot 31 is rewritten to 32, a lookup of 31 finds nothing.
juce::XmlElement* sampleOf(juce::XmlElement& root, int slot)
{
    return root.getChildByAttribute("slot", juce::String(slot));
}

// The same lookup for patterns, by "index". The two attribute names differ, so sample 8 and
// pattern 8 cannot be mistaken for each other.
juce::XmlElement* patternOf(juce::XmlElement& root, int index)
{
    return root.getChildByAttribute("index", juce::String(index));
}

void setText(juce::XmlElement& element, const juce::String& text)
{
    // The old text has to go first: adding alone would leave two text children, and the data would
    // read as the old text followed by the new.
    element.deleteAllTextElements();
    element.addTextElement(text);
}

// Encodes samples as two little-endian bytes each, then in the framework's own base64 form, which
// is the byte count, a dot and the data. Three samples therefore give a text that starts with
// "6.".
juce::String samplesText(const std::vector<int16_t>& samples)
{
    juce::MemoryBlock bytes;
    for (const int16_t value : samples)
    {
        // The cast keeps the bit pattern of negative values: -2049 becomes 0xF7FF and is stored as
        // the bytes FF F7 on any machine.
        const auto le = juce::ByteOrder::swapIfBigEndian(static_cast<uint16_t>(value));
        bytes.append(&le, 2);
    }
    return bytes.toBase64Encoding();
}

// Fills a slot without checking any limit, so the same helper builds both the documents that must
// be taken and those that must be refused. The slot must exist in the document.
void setSamples(juce::XmlElement& root, int slot, const std::vector<int16_t>& samples, int zone)
{
    auto* sample = sampleOf(root, slot);
    sample->setAttribute("zone", zone);
    setText(*sample, samplesText(samples));
}

// A full pattern of 2048 cells, all zero but one, so the length is right and only the one cell's
// value can decide whether the pattern is taken.
juce::String cellsText(uint8_t value)
{
    std::vector<uint8_t> cells(2048, 0);
    cells[100] = value;
    return juce::MemoryBlock(cells.data(), cells.size()).toBase64Encoding();
}

// Rewrites the document through its text, for what an element cannot be edited into: an
// attribute given twice (the framework's parser keeps both, and its writer writes both).
void replaceText(juce::XmlElement& root, const juce::String& from, const juce::String& to)
{
    // Single-line output keeps the attributes of an element on one line with one blank between
    // them, which the search strings in the tables rely on.
    const auto text = root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // An ASSERT leaves this helper only, not the edit or the test that called it. Without it, a
    // search text that no longer occurs would leave the document valid and the case would be
    // reported as a wrong acceptance, with no hint of the cause.
    ASSERT_TRUE(text.contains(from)) << from;
    const auto edited = juce::parseXML(text.replaceFirstOccurrenceOf(from, to));
    ASSERT_NE(edited, nullptr) << to;
    // The assignment replaces all children of the root, so pointers taken from it earlier, such as
    // those of sampleOf, are dead after this call.
    root = *edited;
}

// Appends an entry behind those already there, which makes it the later one when the ID is a
// duplicate. The value is left to the caller, so an entry without one can be built too. The root
// owns the new element; the returned pointer is only for setting attributes.
juce::XmlElement* parameterEntry(juce::XmlElement& root, const juce::String& id)
{
    auto* entry = new juce::XmlElement("PARAM");
    entry->setAttribute("id", id);
    root.addChildElement(entry);
    return entry;
}

// A name for the failure message and the edit that spoils, or in the other table stretches, a
// fresh copy of the valid document.
struct DocumentCase
{
    const char* what;
    Edit edit;
};

// One document edit per check a restore makes; each one alone must make the restore change
// nothing.
const std::vector<DocumentCase>& documentCases()
{
    // Many numbers lie one step outside a range: bars 0 and 5 around 1 to 4, chance 0 and 101
    // around 1 to 100. The slot "4294967327" is 2^32 + 31, so a reader that wrapped to 32 bits
    // would see 31, the slot that element already had, and notice nothing. Moving slot 30 to 29
    // both repeats a slot and leaves one unused; the case with an extra element repeats a slot
    // while all the others stay present.
    static const std::vector<DocumentCase> cases{
        {"other root tag", [](auto& r) { r.setTagName("OtherState"); }},
        {"root tag in other case", [](auto& r) { r.setTagName("quarnelstate"); }},
        {"schema missing", [](auto& r) { r.removeAttribute("schema"); }},
        {"schema 2", [](auto& r) { r.setAttribute("schema", 2); }},
        {"schema 0", [](auto& r) { r.setAttribute("schema", 0); }},
        {"schema not a number", [](auto& r) { r.setAttribute("schema", "one"); }},
        {"schema 1.0", [](auto& r) { r.setAttribute("schema", "1.0"); }},
        {"bank not a number", [](auto& r) { r.setAttribute("bank", "B"); }},
        {"selected not a number", [](auto& r) { r.setAttribute("selected", "3x"); }},
        {"SAMPLE without slot", [](auto& r) { sampleOf(r, 4)->removeAttribute("slot"); }},
        {"SAMPLE slot 32", [](auto& r) { sampleOf(r, 31)->setAttribute("slot", 32); }},
        {"SAMPLE slot -1", [](auto& r) { sampleOf(r, 31)->setAttribute("slot", -1); }},
        {"SAMPLE slot not a number", [](auto& r) { sampleOf(r, 31)->setAttribute("slot", "thirty"); }},
        {"SAMPLE slot with blank", [](auto& r) { sampleOf(r, 31)->setAttribute("slot", " 31"); }},
        {"SAMPLE slot beyond int", [](auto& r) { sampleOf(r, 31)->setAttribute("slot", "4294967327"); }},
        {"SAMPLE slot repeated", [](auto& r) { sampleOf(r, 30)->setAttribute("slot", 29); }},
        {"SAMPLE slot repeated by an extra element",
         [](auto& r) { r.addChildElement(new juce::XmlElement(*sampleOf(r, 2))); }},
        {"SAMPLE text without dot", [](auto& r) { setText(*sampleOf(r, 20), "0"); }},
        {"SAMPLE without text", [](auto& r) { sampleOf(r, 20)->deleteAllTextElements(); }},
        {"SAMPLE odd byte count",
         [](auto& r) { setText(*sampleOf(r, 20), juce::MemoryBlock("abc", 3).toBase64Encoding()); }},
        {"SAMPLE over 130200 bytes", [](auto& r) { setSamples(r, 20, std::vector<int16_t>(65101, 0), 1); }},
        {"SAMPLE count claims more than the data",
         [](auto& r) {
             // Announces 130200 bytes, a size that is allowed, but carries the eight characters of
             // three samples. The count passes the size limit, so the refusal has to come from
             // comparing it with the data.
             setText(*sampleOf(r, 20),
                     "130200." + samplesText({1, 2, 3}).fromFirstOccurrenceOf(".", false, false));
         }},
        {"SAMPLE count claims gigabytes", [](auto& r) { setText(*sampleOf(r, 20), "2147483646.AAAA"); }},
        {"SAMPLE negative count", [](auto& r) { setText(*sampleOf(r, 20), "-2.AAA"); }},
        {"SAMPLE character outside the alphabet", [](auto& r) { setText(*sampleOf(r, 20), "2.A_A"); }},
        {"non-empty SAMPLE without zone",
         [](auto& r)
         {
             // The slot needs samples first, because the zone of an empty sample is ignored, as
             // the accepted case with zone 7 shows.
             setSamples(r, 20, {1, 2}, 1);
             sampleOf(r, 20)->removeAttribute("zone");
         }},
        {"non-empty SAMPLE zone 4",
         [](auto& r) {
             // Zones run from 0 to 3, so 4 is the first one too high.
             setSamples(r, 20, {1, 2}, 4);
         }},
        {"non-empty SAMPLE zone -1",
         [](auto& r) {
             setSamples(r, 20, {1, 2}, -1);
         }},
        {"non-empty SAMPLE zone not a number",
         [](auto& r)
         {
             // Written with a good zone first, so the data is valid and the word "two" is the one
             // thing wrong.
             setSamples(r, 20, {1, 2}, 1);
             sampleOf(r, 20)->setAttribute("zone", "two");
         }},
        {"sample 2048",
         [](auto& r) {
             // Samples are 16 bits wide in the document but must lie within -2048 to 2047. The bad
             // value sits between two good ones, so a check of just the first or last sample would
             // miss it.
             setSamples(r, 20, {0, 2048, 0}, 1);
         }},
        {"sample -2049", [](auto& r) { setSamples(r, 20, {-2049}, 1); }},
        {"sample -32768", [](auto& r) { setSamples(r, 20, {-32768}, 1); }},
        {"zone 1 over 65100 samples",
         [](auto& r)
         {
             // Each slot holds 30000 samples, well below the limit for one sample, but together
             // they put 90000 into zone 1, which takes 65100. The limit must be applied to the sum
             // of a zone; the accepted table spreads the same samples over three zones.
             for (int slot : {20, 21, 22})
                 setSamples(r, slot, std::vector<int16_t>(30000, 5), 1);
         }},
        {"PATTERN without index", [](auto& r) { patternOf(r, 5)->removeAttribute("index"); }},
        {"PATTERN index 100", [](auto& r) { patternOf(r, 99)->setAttribute("index", 100); }},
        {"PATTERN index -1", [](auto& r) { patternOf(r, 99)->setAttribute("index", -1); }},
        {"PATTERN index not a number", [](auto& r) { patternOf(r, 99)->setAttribute("index", "x"); }},
        {"PATTERN index repeated", [](auto& r) { patternOf(r, 8)->setAttribute("index", 7); }},
        {"PATTERN bars 0", [](auto& r) { patternOf(r, 8)->setAttribute("bars", 0); }},
        {"PATTERN bars 5", [](auto& r) { patternOf(r, 8)->setAttribute("bars", 5); }},
        {"PATTERN bars not a number", [](auto& r) { patternOf(r, 8)->setAttribute("bars", "2.5"); }},
        {"PATTERN text without dot", [](auto& r) { setText(*patternOf(r, 8), "2048"); }},
        {"PATTERN 2047 cells",
         [](auto& r) {
             // The count and the data agree here, so the text decodes cleanly and the refusal
             // rests on the number of cells, which must be exactly 2048.
             setText(*patternOf(r, 8),
                     juce::MemoryBlock(std::vector<char>(2047).data(), 2047).toBase64Encoding());
         }},
        {"PATTERN 2049 cells",
         [](auto& r) {
             setText(*patternOf(r, 8),
                     juce::MemoryBlock(std::vector<char>(2049).data(), 2049).toBase64Encoding());
         }},
        {"PATTERN count claims more than the data", [](auto& r) { setText(*patternOf(r, 8), "2048.AAAA"); }},
        {"cell 128", [](auto& r) { setText(*patternOf(r, 8), cellsText(128)); }},
        {"cell 255", [](auto& r) { setText(*patternOf(r, 8), cellsText(255)); }},
        {"detail chance 0", [](auto& r) { r.setAttribute("detail3", "cell=2:4:0:1:0"); }},
        {"detail chance 101", [](auto& r) { r.setAttribute("detail3", "cell=2:4:101:1:0"); }},
        {"detail repeats 0", [](auto& r) { r.setAttribute("detail3", "cell=2:4:50:0:0"); }},
        {"detail repeats 5", [](auto& r) { r.setAttribute("detail3", "cell=2:4:50:5:0"); }},
        {"detail nudge 26", [](auto& r) { r.setAttribute("detail3", "cell=2:4:50:1:26"); }},
        {"detail nudge -26", [](auto& r) { r.setAttribute("detail3", "cell=2:4:50:1:-26"); }},
        {"detail pad 32", [](auto& r) { r.setAttribute("detail3", "cell=32:4:50:1:0"); }},
        {"detail step 64", [](auto& r) { r.setAttribute("detail3", "cell=2:64:50:1:0"); }},
        {"detail cell of four numbers", [](auto& r) { r.setAttribute("detail3", "cell=2:4:50:1"); }},
        {"detail cell not a number", [](auto& r) { r.setAttribute("detail3", "cell=2:4:half:1:0"); }},
        {"detail humanize 21 ms", [](auto& r) { r.setAttribute("detail3", "humanize=21,0"); }},
        {"detail humanize 51 %", [](auto& r) { r.setAttribute("detail3", "humanize=0,51"); }},
        {"detail humanize of one number", [](auto& r) { r.setAttribute("detail3", "humanize=5"); }},
        {"detail seed negative", [](auto& r) { r.setAttribute("detail3", "seed=-1"); }},
        {"detail seed beyond its range", [](auto& r) { r.setAttribute("detail3", "seed=1000000000"); }},
        {"detail unknown word", [](auto& r) { r.setAttribute("detail3", "swing=3"); }},
        {"detail without a word", [](auto& r) { r.setAttribute("detail3", ""); }},
        {"detail with two blanks", [](auto& r) { r.setAttribute("detail3", "seed=1  seed=2"); }},
        {"parameter value NaN",
         [](auto& r) { r.getChildByAttribute("id", "p3_level")->setAttribute("value", "nan"); }},
        {"parameter value infinite",
         [](auto& r) { r.getChildByAttribute("id", "master")->setAttribute("value", "1e999"); }},
        {"parameter value beyond float",
         [](auto& r) { r.getChildByAttribute("id", "tempo")->setAttribute("value", "1e39"); }},
        {"parameter value not a number",
         [](auto& r) { r.getChildByAttribute("id", "tempo")->setAttribute("value", "fast"); }},
        {"parameter value given twice",
         [](auto& r) {
             // The second value carries a percent sign, so it is no number either. The next case
             // repeats a value that is correct both times, which shows that the repetition alone
             // is enough for a refusal.
             replaceText(r, "id=\"p10_loop\" value=\"0.0\"", "id=\"p10_loop\" value=\"0.25\" value=\"0.5%\"");
         }},
        {"parameter value given twice, both numbers", [](auto& r)
         { replaceText(r, "id=\"master\" value=\"-8.0\"", "id=\"master\" value=\"-8.0\" value=\"-8.0\""); }},
        {"parameter id given twice",
         [](auto& r) { replaceText(r, "id=\"p10_loop\"", "id=\"p10_loop\" id=\"master\""); }},
        {"bank given twice", [](auto& r) { replaceText(r, "bank=\"1\"", "bank=\"1\" bank=\"1\""); }},
        {"unknown root attribute given twice",
         [](auto& r) { replaceText(r, "schema=\"1\"", "schema=\"1\" x=\"a\" x=\"b\""); }},
        {"SAMPLE slot given twice",
         [](auto& r) { replaceText(r, "<SAMPLE slot=\"20\"", "<SAMPLE slot=\"20\" slot=\"21\""); }},
        {"PATTERN bars given twice",
         [](auto& r) {
             // Both bar counts are within range, so neither value could be refused by itself.
             replaceText(r, "<PATTERN index=\"8\" bars=\"1\"", "<PATTERN index=\"8\" bars=\"1\" bars=\"2\"");
         }},
        {"attribute given twice in an unknown element",
         [](auto& r) { replaceText(r, "</QuarnelState>", "<NOTE a=\"1\" a=\"1\"/></QuarnelState>"); }},
    };
    return cases;
}

// Like DocumentCase, but for documents that must be taken, with an optional look at the instrument
// afterwards.
struct AcceptedCase
{
    const char* what;
    Edit edit;
    // Left empty when acceptance is all that matters; the test asks whether it is set before
    // calling it.
    std::function<void(Quarnel&)> expect = {}; // what the restored instance shows, where it matters
};

// Documents at the edges of the checks, each of which a restore takes.
const std::vector<AcceptedCase>& acceptedCases()
{
    static const std::vector<AcceptedCase> cases{
        {"samples -2048 and 2047",
         [](auto& r) {
             // The two ends of the sample range, in zone 0, the lowest zone. One step further on
             // either side is in the refused table.
             setSamples(r, 20, {-2048, 2047}, 0);
         }},
        {"90000 samples spread over zones 1, 2 and 3",
         [](auto& r)
         {
             // Gives slots 20, 21 and 22 the zones 1, 2 and 3, so 30000 of these samples land in
             // each zone, although the 90000 together exceed what one zone takes.
             for (int k = 0; k < 3; ++k)
                 setSamples(r, 20 + k, std::vector<int16_t>(30000, 5), 1 + k);
         }},
        {"a full zone of 65100 samples",
         [](auto& r) { setSamples(r, 20, std::vector<int16_t>(65100, -7), 2); }},
        {"empty sample with zone 7 (ignored)", [](auto& r) { sampleOf(r, 20)->setAttribute("zone", 7); }},
        {"bars 4 and cell 127",
         [](auto& r)
         {
             // Both are the highest values allowed: 5 bars and a cell of 128 are refused.
             patternOf(r, 8)->setAttribute("bars", 4);
             setText(*patternOf(r, 8), cellsText(127));
         }},
        {"blanks and line breaks inside the data",
         [](auto& r) { setText(*patternOf(r, 8), " 2048.\n" + cellsText(1).substring(5)); }},
        {"slot 007", [](auto& r) { sampleOf(r, 7)->setAttribute("slot", "007"); }},
        {"parameter value with exponent",
         [](auto& r)
         {
             // Number forms that the instrument itself need not write but has to read: 2.5e-1 is
             // 0.25, and +.5 has a sign and no digit before the point.
             r.getChildByAttribute("id", "p3_level")->setAttribute("value", "2.5e-1");
             r.getChildByAttribute("id", "p4_level")->setAttribute("value", "+.5");
         },
         [](Quarnel& q)
         {
             EXPECT_FLOAT_EQ(q.instrument().parameters().value("p3_level"), 0.25f);
             EXPECT_FLOAT_EQ(q.instrument().parameters().value("p4_level"), 0.5f);
         }},
        {"unknown element with a non-numeric value",
         [](auto& r) { r.createNewChildElement("NOTE")->setAttribute("value", "hi"); }},
        {"entries of unknown IDs, without an ID and other elements holding an ID",
         [](auto& r)
         {
             // None of these IDs names a parameter. "Master" with a capital is another ID than
             // "master", so its value "fast" is never read as a number and cannot cause a refusal.
             parameterEntry(r, "filterr")->setAttribute("value", "0.0");
             parameterEntry(r, "p1,_decay")->setAttribute("value", "1.5");
             parameterEntry(r, "Master")->setAttribute("value", "fast");
             parameterEntry(r, "");
             r.createNewChildElement("PARAM")->setAttribute("value", "2");
             // Uses real IDs in places that do not count: one on an element with another tag, one
             // on a PARAM that is not a direct child of the root.
             auto* other = r.createNewChildElement("EXTRA");
             other->setAttribute("id", "master");
             other->setAttribute("value", "loud");
             auto* nested = other->createNewChildElement("PARAM");
             nested->setAttribute("id", "tempo");
             nested->setAttribute("value", "200");
             other->addTextElement("text");
         },
         [](Quarnel& q)
         {
             // The document's own entries win: master stays at -8 despite "loud", and tempo at 94
             // despite the nested 200.
             EXPECT_FLOAT_EQ(q.instrument().parameters().value("master"), -8.0f);
             EXPECT_FLOAT_EQ(q.instrument().parameters().value("tempo"), 94.0f);
         }},
        {"an entry given twice (the later one counts)",
         [](auto& r) { parameterEntry(r, "master")->setAttribute("value", "-3"); },
         [](Quarnel& q) { EXPECT_FLOAT_EQ(q.instrument().parameters().value("master"), -3.0f); }},
        {"an entry with attributes besides id and value",
         [](auto& r) { r.getChildByAttribute("id", "p0_level")->setAttribute("va", "\"1.0"); }},
        {"most parameter entries missing (the kit's own values stay)",
         [](auto& r)
         {
             for (auto* entry = r.getChildByName("PARAM"); entry != nullptr;)
             {
                 // The next entry must be fetched before the removal, which deletes the current
                 // one and with it the link to its neighbour.
                 auto* next = entry->getNextElementWithTagName("PARAM");
                 if (entry->getStringAttribute("id") != "tempo")
                     r.removeChildElement(entry, true);
                 entry = next;
             }
         }},
    };
    return cases;
}

// Gives each test a processor with a distinct kit, plus a valid document and its block that come
// from a different instance. GoogleTest builds a new fixture for each test, so nothing carries
// over from one test to another, though cases looped within a test share the processor.
struct ValidationFixture : ::testing::Test
{
    Quarnel processor;
    std::unique_ptr<juce::XmlElement> valid;
    juce::MemoryBlock validBlock;

    void SetUp() override
    {
        fillDistinctKit(processor);
        // The document to edit differs from the live kit, so a wrongly committed restore shows.
        Quarnel other;
        // Bank 1 gives the control test something to recognise the document by, and the edits that
        // search for bank="1" depend on it.
        other.instrument().panel().selectBank(1);
        valid = documentOf(other);
        validBlock = wrap(*valid);
        setLiveSwitches(processor.instrument());
        processor.instrument().panel().setStatusText("before");
    }

    // Offers the data twice, through the host's entry point and straight to the restore, and
    // compares the instrument with the same snapshot after each. The first way returns nothing, so
    // the snapshot is its only evidence; the second must also report false.
    void expectIgnored(const void* data, int size, const std::string& what)
    {
        const auto before = observe(processor.instrument());
        // The framework's entry point (which also sees negative sizes) and the one it calls.
        processor.setStateInformation(data, size);
        EXPECT_TRUE(observe(processor.instrument()) == before) << what;
        // Sizes of zero or less stop here, because the cast would turn -5 into an enormous
        // unsigned size and the call would claim memory that is not there.
        if (size > 0)
        {
            EXPECT_FALSE(processor.instrument().files().restoreState(data, static_cast<size_t>(size)))
                << what;
        }
        EXPECT_TRUE(observe(processor.instrument()) == before) << what;
    }

    void expectIgnored(const juce::MemoryBlock& block, const std::string& what)
    {
        expectIgnored(block.getData(), static_cast<int>(block.getSize()), what);
    }

    // Builds a block with any magic number and length in front of the given bytes, without
    // checking that they fit together. The stream writes both numbers in little-endian order, as
    // the framework's reader expects them.
    juce::MemoryBlock withHeader(uint32_t magic, int32_t length, const juce::MemoryBlock& rest)
    {
        juce::MemoryOutputStream out;
        out.writeInt(static_cast<int>(magic));
        out.writeInt(length);
        out.write(rest.getData(), rest.getSize());
        return out.getMemoryBlock();
    }

    // Everything behind the eight header bytes, including the closing zero byte. The block must be
    // at least eight bytes long, or the subtraction wraps around.
    juce::MemoryBlock textOf(const juce::MemoryBlock& block)
    {
        return juce::MemoryBlock(static_cast<const char*>(block.getData()) + 8, block.getSize() - 8);
    }

    // The valid block with the framework's length rule stretched: a length beyond the block
    // takes the bytes present.
    juce::MemoryBlock withLengthBeyondTheBlock() const
    {
        juce::MemoryBlock block(validBlock);
        // The length is stored lowest byte first, so FF FF FF 7F reads as 2147483647, the largest
        // positive value. With FF in the last byte too it would be -1, which is refused.
        block[4] = block[5] = block[6] = static_cast<char>(0xff);
        block[7] = 0x7f;
        return block;
    }
};

// A saved document holds one entry for each parameter and nothing else: an "id" naming it and
// its "value".
void expectOneEntryPerParameter(const Instrument& instrument, const juce::MemoryBlock& block,
                                const std::string& what)
{
    // Read back with the framework's own parser and not with the instrument's restore, so a fault
    // shared by saving and restoring cannot hide here.
    const auto document =
        juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    ASSERT_NE(document, nullptr) << what;
    std::set<juce::String> ids;
    for (const auto* child : document->getChildIterator())
    {
        if (child->getTagName() == "SAMPLE" || child->getTagName() == "PATTERN")
            continue;
        EXPECT_EQ(child->getTagName(), "PARAM") << what;
        const auto id = child->getStringAttribute("id");
        // Three checks together make the match one to one: each ID is known, none occurs twice,
        // and the number of IDs equals the number of parameters. Without the last, a missing entry
        // would pass.
        EXPECT_TRUE(instrument.parameters().normalisedValue(id).has_value()) << what << ": " << id;
        EXPECT_TRUE(ids.insert(id).second) << what << ": " << id << " twice";
        for (int i = 0; i < child->getNumAttributes(); ++i)
            EXPECT_TRUE(child->getAttributeName(i) == "id" || child->getAttributeName(i) == "value")
                << what << ": " << id << " has " << child->getAttributeName(i);
    }
    EXPECT_EQ(ids.size(), createParameters().size()) << what;
}
} // namespace

TEST_F(ValidationFixture, TheUneditedDocumentCommits)
{
    // The control: without an edit the same document does replace the kit.
    EXPECT_TRUE(restore(processor, validBlock));
    // The bank shows that the document arrived, and a restore also leaves the sequencer without a
    // request to run.
    EXPECT_EQ(processor.instrument().panel().currentBank(), 1);
    EXPECT_FALSE(processor.instrument().sequences().runRequested());
}

TEST_F(ValidationFixture, EveryFailedCheckChangesNothing)
{
    for (const auto& c : documentCases())
    {
        // A fresh copy for each case keeps the edits from adding up; otherwise the first one would
        // make all later cases fail their check for the wrong reason.
        auto edited = std::make_unique<juce::XmlElement>(*valid);
        c.edit(*edited);
        expectIgnored(wrap(*edited), c.what);
    }
}

TEST_F(ValidationFixture, BrokenBlocksChangeNothing)
{
    // The full block is 8 header bytes, the text and a closing zero, so a correct length field is
    // size - 9. The wrong-magic case uses that value, which leaves the magic number as its one
    // fault.
    const auto size = static_cast<int>(validBlock.getSize());
    const auto text = textOf(validBlock);
    const uint32_t magic = 0x21324356;

    expectIgnored(validBlock.getData(), 0, "size 0");
    expectIgnored(validBlock.getData(), -5, "negative size");
    expectIgnored(nullptr, size, "no data");
    expectIgnored(validBlock.getData(), 8, "header only");
    expectIgnored(validBlock.getData(), size / 2, "truncated to half");
    expectIgnored(validBlock.getData(), size - 20, "truncated inside the closing tag");
    expectIgnored(withHeader(0x21324357, size - 9, text), "wrong magic");
    expectIgnored(withHeader(magic, 0, text), "length 0");
    expectIgnored(withHeader(magic, -1, text), "length -1");
    expectIgnored(withHeader(magic, std::numeric_limits<int32_t>::min(), text), "length -2^31");
    expectIgnored(withHeader(magic, 60, text), "length shorter than the document");

    // A length that claims more than the block holds, with the document cut short.
    juce::MemoryBlock cut(validBlock.getData(), validBlock.getSize() - 200);
    expectIgnored(cut, "length field beyond a cut document");

    // The whole block with a zero byte in the middle of the text.
    auto withZero = validBlock;
    withZero[size / 2] = 0;
    expectIgnored(withZero, "zero byte inside the text");

    // Invalid UTF-8 in a name.
    const std::string raw(static_cast<const char*>(validBlock.getData()), validBlock.getSize());
    const auto at = static_cast<int>(raw.find("name=\"EMPTY\""));
    // A failed search gives npos, which becomes -1 in the cast and is caught here before it is
    // used as an index.
    ASSERT_GT(at, 0);
    auto invalid = validBlock;
    // name=" is six characters long, so this is the first letter of EMPTY. The byte FF cannot
    // occur anywhere in UTF-8.
    invalid[at + 6] = static_cast<char>(0xff);
    expectIgnored(invalid, "invalid UTF-8");
    // C3 opens a sequence of two bytes and needs a continuation byte from 80 to BF after it; the
    // letter M is 4D.
    invalid[at + 6] = static_cast<char>(0xc3);
    invalid[at + 7] = 'M';
    expectIgnored(invalid, "truncated UTF-8 sequence");
}

TEST_F(ValidationFixture, HostileXmlChangesNothing)
{
    // Gives each text a correct header and closing zero, so the block's form is in order and what
    // happens depends on the XML.
    const auto wrapText = [](const std::string& body)
    {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(body.size()));
        out.write(body.data(), body.size());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    const std::string root = "<QuarnelState schema=\"1\">";

    // Depth is the danger here: a reader that calls itself for each level could exhaust the stack,
    // and that would end the test program instead of failing one check.
    std::string deep = root;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    expectIgnored(wrapText(deep), "a million nested elements, unclosed");

    // Every element is closed this time, so the text is well formed and its depth has to be
    // refused without help from a syntax error.
    std::string deepClosed = root;
    for (int i = 0; i < 200000; ++i)
        deepClosed += "<a>";
    for (int i = 0; i < 200000; ++i)
        deepClosed += "</a>";
    expectIgnored(wrapText(deepClosed + "</QuarnelState>"), "200000 nested elements");

    // The opposite shape, wide and flat: no nesting beyond the root, but a very large number of
    // children with an unknown tag.
    std::string many = root;
    for (int i = 0; i < 100000; ++i)
        many += "<PARAMX/>";
    expectIgnored(wrapText(many + "</QuarnelState>"), "100000 elements");

    // The entity contains itself twice, so expanding it would double the work at each level and
    // never finish.
    expectIgnored(
        wrapText(
            "<!DOCTYPE QuarnelState [<!ENTITY e \"&e;&e;\">]><QuarnelState schema=\"1\">&e;</QuarnelState>"),
        "recursive entity");
    expectIgnored(wrapText(root + "&<a><a><a>;</QuarnelState>"), "markup in an entity name");
    expectIgnored(wrapText(root + "<?pi?>text</QuarnelState>"), "processing instruction before text");
    expectIgnored(wrapText(root + "<PARAM id=\"master\" value=\"-3\"></QuarnelState>"), "unclosed element");
}

TEST_F(ValidationFixture, BlocksOverTheSizeLimitAreNeverRead)
{
    // The valid document, padded with zero bytes: the text is only the document, so the size
    // alone decides.
    juce::MemoryBlock padded(validBlock);
    // 16 MiB is 16777216 bytes. The second argument fills the added space with zeros, which end
    // the text right after the document.
    padded.setSize(16777217, true);
    expectIgnored(padded, "one byte over 16 MiB");

    // Shrinks the same block by one byte, so the refusal above and the acceptance here differ in
    // nothing but the size.
    padded.setSize(16777216, true);
    EXPECT_TRUE(restore(processor, padded)) << "exactly 16 MiB is read";
}

TEST_F(ValidationFixture, BoundaryValuesAreAccepted)
{
    for (const auto& c : acceptedCases())
    {
        auto edited = std::make_unique<juce::XmlElement>(*valid);
        c.edit(*edited);
        // The processor is not reset between cases, so each document is restored over the previous
        // one; the expectations must be read before the next restore.
        EXPECT_TRUE(restore(processor, wrap(*edited))) << c.what;
        if (c.expect)
            c.expect(processor);
    }

    EXPECT_TRUE(restore(processor, withLengthBeyondTheBlock()));
}

TEST_F(ValidationFixture, EveryAcceptedDocumentSavesABlockThatReopensToTheSameBytes)
{
    // One block to try, with a flag that tells whether a refusal is a failure or just means there
    // is nothing to save.
    struct Document
    {
        std::string what;
        juce::MemoryBlock block;
        bool mustBeAccepted;
    };
    std::vector<Document> documents{{"the unedited document", validBlock, true},
                                    {"a length beyond the block", withLengthBeyondTheBlock(), true}};
    juce::MemoryBlock padded(validBlock);
    padded.setSize(16777216, true);
    documents.push_back({"padded to 16 MiB", padded, true});
    for (const auto& c : acceptedCases())
    {
        auto edited = std::make_unique<juce::XmlElement>(*valid);
        c.edit(*edited);
        documents.push_back({c.what, wrap(*edited), true});
    }
    // Refused today; should one of them ever be taken, the same law holds for it.
    for (const auto& c : documentCases())
    {
        auto edited = std::make_unique<juce::XmlElement>(*valid);
        c.edit(*edited);
        documents.push_back({c.what, wrap(*edited), false});
    }

    for (const auto& document : documents)
    {
        // Restored over a kit that differs in every item, so that parameters without an entry
        // keep values of their own.
        StandaloneInstrument first;
        fillDistinctKit(*first);
        if (!restore(*first, document.block))
        {
            EXPECT_FALSE(document.mustBeAccepted) << document.what;
            continue;
        }
        // The first save may differ from the incoming block, since blanks, exponents and unknown
        // elements need not survive. From then on the bytes must be stable, so the comparison is
        // between this save and the next.
        const auto saved = stateOf(*first);
        expectOneEntryPerParameter(*first, saved, document.what);

        // A new instance with its default kit: a value that the save left out would keep its
        // default here and show up as a difference in the second save.
        StandaloneInstrument second;
        ASSERT_TRUE(restore(*second, saved)) << document.what;
        EXPECT_EQ(stateOf(*second), saved) << document.what;
    }
}
} // namespace ostravel

/*
 * Converts a segment's humanize, seed and cell details to and from one line of space-separated
 * key=value words, and maps segment indices to and from attribute names. Writing emits only what
 * differs from the defaults, so reading changes only what the text names and relies on the segment
 * still holding its defaults. Numbers read from text go through one strict parser, which refuses
 * values outside the caller's range. Reading stores word by word, so a segment may be partly
 * changed when false comes back and has to be discarded.
 */
#include "persistence/StepDetailText.h"

#include <array>
#include <string>
#include <utility>

namespace ostravel::StepDetailText
{
namespace
{
// A plain decimal integer ("-" and at most nine digits) within [lowest, highest].
bool readNumber(const juce::String& text, int lowest, int highest, int& value)
{
    // The sign is cut off so that the rest can be checked as pure digits: "--5" leaves "-5" and
    // fails, as does a lone "-".
    const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
    if (digits.isEmpty() || digits.length() > 10 || !digits.containsOnly("0123456789"))
        return false;
    // Parsed as 64 bits, so the digits let through above cannot overflow before the range check,
    // and the cast to int below loses nothing.
    const auto wide = text.getLargeIntValue();
    if (wide < lowest || wide > highest)
        return false;
    value = static_cast<int>(wide);
    return true;
}

// `text` cut at `separator` into exactly `count` numbers, each within its range.
template <size_t count>
bool readNumbers(const juce::String& text, juce::juce_wchar separator,
                 const std::array<std::pair<int, int>, count>& ranges, std::array<int, count>& values)
{
    juce::StringArray parts;
    // Empty parts are kept, so "1,,2" gives three parts and "1," an empty second one, which
    // readNumber refuses.
    parts.addTokens(text, juce::String::charToString(separator), "");
    if (parts.size() != static_cast<int>(count))
        return false;
    for (size_t k = 0; k < count; ++k)
        if (!readNumber(parts[static_cast<int>(k)], ranges[k].first, ranges[k].second, values[k]))
            return false;
    return true;
}
} // namespace

juce::String attributeName(int index)
{
    return attributePrefix + juce::String(index);
}

std::optional<int> segmentOfAttribute(const juce::String& name)
{
    if (!name.startsWith(attributePrefix))
        return std::nullopt;
    const auto number = name.substring(static_cast<int>(std::char_traits<char>::length(attributePrefix)));
    int index = -1;
    // Rebuilding the name leaves one spelling per segment: "detail07" parses to 7, but segment 7
    // is "detail7", so it is not taken.
    if (!readNumber(number, 0, kHighestSegment, index) || attributeName(index) != name)
        return std::nullopt;
    return index;
}

juce::String write(const Segment& segment)
{
    juce::StringArray words;
    const auto& humanize = segment.humanize;
    if (humanize.milliseconds != 0 || humanize.percent != 0)
        words.add("humanize=" + juce::String(humanize.milliseconds) + "," + juce::String(humanize.percent));
    if (humanize.seed != 0)
        words.add("seed=" + juce::String(humanize.seed));
    for (int pad = 0; pad < kSlotCount; ++pad)
        for (int step = 0; step < Segment::maxSteps; ++step)
            if (const auto& detail = segment.detail(pad, step); !detail.isPlain())
                words.add("cell=" + juce::String(pad) + ":" + juce::String(step) + ":" +
                          juce::String(detail.chance) + ":" + juce::String(detail.repeats) + ":" +
                          juce::String(detail.nudge));
    // With no words this is the empty string, which read() refuses, so it must not be stored as an
    // attribute.
    return words.joinIntoString(" ");
}

bool read(const juce::String& text, Segment& segment)
{
    juce::StringArray words;
    words.addTokens(text, " ", "");
    if (words.isEmpty())
        return false;
    for (const auto& word : words)
    {
        const auto key = word.upToFirstOccurrenceOf("=", false, false);
        const auto value = word.fromFirstOccurrenceOf("=", false, false);
        // This also catches the empty word left by two adjacent spaces or a trailing one.
        if (!word.containsChar('='))
            return false;
        if (key == "humanize")
        {
            std::array<int, 2> numbers{};
            if (!readNumbers<2>(value, ',',
                                {{{0, SegmentHumanize::mostMilliseconds}, {0, SegmentHumanize::mostPercent}}},
                                numbers))
                return false;
            segment.humanize.milliseconds = numbers[0];
            segment.humanize.percent = numbers[1];
        }
        else if (key == "seed")
        {
            // The seed is written only once the value has passed; a repeated word overwrites the
            // earlier one.
            if (!readNumber(value, 0, SegmentHumanize::highestSeed, segment.humanize.seed))
                return false;
        }
        else if (key == "cell")
        {
            std::array<int, 5> numbers{};
            if (!readNumbers<5>(value, ':',
                                {{{0, kSlotCount - 1},
                                  {0, Segment::maxSteps - 1},
                                  {StepDetail::lowestChance, StepDetail::highestChance},
                                  {StepDetail::fewestRepeats, StepDetail::mostRepeats},
                                  {-StepDetail::largestNudge, StepDetail::largestNudge}}},
                                numbers))
                return false;
            // Both indices were range-checked above, so the cell exists. "cell=2:4:50:3:-10" sets
            // pad 2, step 4 to chance 50, 3 repeats and nudge -10.
            auto& detail = segment.detail(numbers[0], numbers[1]);
            detail.chance = static_cast<uint8_t>(numbers[2]);
            detail.repeats = static_cast<uint8_t>(numbers[3]);
            detail.nudge = static_cast<int8_t>(numbers[4]);
        }
        else
        {
            return false;
        }
    }
    return true;
}
} // namespace ostravel::StepDetailText

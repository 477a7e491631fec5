#include "RenderOptions.h"

#include <map>
#include <utility>

#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "engine/PadName.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/Segment.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
namespace
{
// At most nine digits are accepted, so getIntValue cannot overflow: 999999999 still fits a 32-bit
// int. An empty text, a lone "-" and a leading "+" are refused.
bool isWholeNumber(const juce::String& text)
{
    const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly("0123456789");
}

// Accepts "120", "120.5" and ".5". "120." is refused because a point needs digits after it, and
// "1.2.3" because the part after the first point still contains one. Exponents, "inf" and "nan"
// fail the digit test, so getDoubleValue is not asked to read them.
bool isDecimalNumber(const juce::String& text)
{
    const auto unsignedPart = text.startsWithChar('-') ? text.substring(1) : text;
    const auto whole = unsignedPart.upToFirstOccurrenceOf(".", false, false);
    const auto fraction = unsignedPart.fromFirstOccurrenceOf(".", false, false);
    const bool hasPoint = unsignedPart.containsChar('.');
    return whole.length() <= 9 && fraction.length() <= 9 && (whole.isNotEmpty() || fraction.isNotEmpty()) &&
           whole.containsOnly("0123456789") && fraction.containsOnly("0123456789") &&
           (!hasPoint || fraction.isNotEmpty());
}

juce::String quoted(const juce::String& text)
{
    return "\"" + text + "\"";
}

// A whole number within [lowest, highest], or the message that says what is wanted.
std::optional<int> wholeNumberIn(const juce::String& option, const juce::String& value, int lowest,
                                 int highest, const juce::String& unit, juce::String& error)
{
    // Text that is no number and a number out of range both fall through to the same message:
    // "--rate 7000" and "--rate fast" each get the wanted range and the refused value quoted.
    if (isWholeNumber(value))
    {
        const int number = value.getIntValue();
        if (number >= lowest && number <= highest)
            return number;
    }
    error = option + " must be a whole number" + unit + " from " + juce::String(lowest) + " to " +
            juce::String(highest) + ", not " + quoted(value);
    return std::nullopt;
}

// NUMBER=FILE with a whole NUMBER from 0 to `highest` and a FILE named, or none.
std::optional<std::pair<int, juce::File>> numberAndFile(const juce::String& value, int highest,
                                                        const juce::File& workingDirectory)
{
    // The split is at the first "=", so a file name may contain more of them: "3=a=b.wav" gives 3
    // and "a=b.wav". The number is checked as text before it is converted.
    const auto numberText = value.upToFirstOccurrenceOf("=", false, false);
    const auto fileText = value.fromFirstOccurrenceOf("=", false, false);
    if (!value.containsChar('=') || fileText.isEmpty() || !isWholeNumber(numberText) ||
        numberText.getIntValue() < 0 || numberText.getIntValue() > highest)
        return std::nullopt;
    return std::make_pair(numberText.getIntValue(), workingDirectory.getChildFile(fileText));
}
} // namespace

// The comparison of extensions ignores case, so "Mix.WAV" counts as WAV. No value means that the
// format is not supported.
std::optional<AudioFileKind> audioFileKindOf(const juce::File& file)
{
    if (file.hasFileExtension("wav"))
        return AudioFileKind::wav24;
    if (file.hasFileExtension("flac"))
        return AudioFileKind::flac24;
    return std::nullopt;
}

// Stems follow the format of -o so that one render writes one kind of file. The WAV fallback
// applies without -o, and also to an extension the parser would have refused.
AudioFileKind stemKindOf(const RenderOptions& options)
{
    if (options.output.has_value())
        return audioFileKindOf(*options.output).value_or(AudioFileKind::wav24);
    return AudioFileKind::wav24;
}

// Channels count from 1 here: channel 3 beside "-o mix.flac" is "Channel 3.flac" in the stems
// folder. The parser compares -o with these names, so a change to them carries over to that check.
juce::File stemFile(const RenderOptions& options, int channel)
{
    const char* extension = stemKindOf(options) == AudioFileKind::flac24 ? ".flac" : ".wav";
    return options.stems.value_or(juce::File()).getChildFile("Channel " + juce::String(channel) + extension);
}

namespace
{
// What one option of the command line was given: its value (the first of two for --bounce-pad,
// empty for a switch) and, for --bounce-pad, the second.
struct OptionValue
{
    const juce::String& name;
    const juce::String& first;
    const juce::String& second;
    const juce::File& workingDirectory;

    // The file named by the value, or none with `error` saying what was wanted.
    std::optional<juce::File> file(const juce::String& what, juce::String& error) const
    {
        if (first.isEmpty())
        {
            error = name + " needs " + what;
            return std::nullopt;
        }
        return workingDirectory.getChildFile(first);
    }
};

// Reads an option's value into the options; returns the message that says what is wrong, or
// nothing.
using ReadOption = juce::String (*)(const OptionValue&, RenderOptions&);

// Where an option stands in --help.
enum class HelpSection
{
    whatPlays,
    buildingAKit,
    output
};

// One option of the command line: how it is spelt, what it takes, how it is read and what
// --help says of it. The parser, the help text and everything that lists the options read this
// one table.
struct OptionRow
{
    const char* name;     // as messages name it
    const char* alias;    // the other spelling, or null
    const char* argument; // what follows it in --help and messages, or null for a switch
    int values;           // arguments taken: 0 (a switch), 1, or 2 (--bounce-pad)
    bool repeatable;      // may be given more than once
    HelpSection section;
    juce::String (*help)(); // its lines in --help, the first beside the option
    ReadOption read;        // null for -h, which the parser looks for before anything else
};

juce::String highestSlotText()
{
    return juce::String(kSlotCount - 1);
}

juce::String lastBankText()
{
    return bankName(kBankCount - 1);
}

juce::String padNoteText()
{
    return juce::String(kFirstPadNote);
}

juce::String tempoRangeText()
{
    return juce::String(static_cast<int>(RenderLimits::slowestTempo)) + " to " +
           juce::String(static_cast<int>(RenderLimits::fastestTempo));
}

// A file option whose name must end in `extension`.
juce::String readFileEnding(const OptionValue& value, std::optional<juce::File>& target,
                            const juce::String& what, const char* extension)
{
    juce::String error;
    target = value.file(what, error);
    if (target.has_value() && !target->hasFileExtension(extension))
        error = value.name + " needs a file name ending in ." + extension + ", not " + quoted(value.first);
    return error;
}

juce::String readFile(const OptionValue& value, std::optional<juce::File>& target, const juce::String& what)
{
    juce::String error;
    target = value.file(what, error);
    return error;
}

juce::String segmentRangeText()
{
    return "0 to " + juce::String(RenderLimits::highestSegment);
}

juce::String swingValuesText()
{
    juce::StringArray values;
    for (const int percent : swingPercents)
        values.add(juce::String(percent));
    return values.joinIntoString(", ");
}

// SEG=REST with a whole SEG from 0 to the highest segment: REST, or none.
std::optional<juce::String> afterSegment(const juce::String& value, int& segment)
{
    const auto numberText = value.upToFirstOccurrenceOf("=", false, false);
    if (!value.containsChar('=') || !isWholeNumber(numberText) || numberText.getIntValue() < 0 ||
        numberText.getIntValue() > RenderLimits::highestSegment)
        return std::nullopt;
    segment = numberText.getIntValue();
    return value.fromFirstOccurrenceOf("=", false, false);
}

juce::String readStep(const OptionValue& v, RenderOptions& o)
{
    const auto place = v.first.upToFirstOccurrenceOf("=", false, false);
    const auto settings = v.first.fromFirstOccurrenceOf("=", false, false);
    juce::StringArray where, words;
    where.addTokens(place, ":", "");
    words.addTokens(settings, ",", "");
    StepRequest request;
    const auto placeError = "--step needs SEG:SLOT:STEP=VEL with a SEG from " + segmentRangeText() +
                            ", a SLOT from 0 to " + highestSlotText() + ", a STEP from 1 to " +
                            juce::String(Segment::maxSteps) + " and a VEL from 0 to 127, not " +
                            quoted(v.first);
    if (!v.first.containsChar('=') || where.size() != 3 || words.isEmpty())
        return placeError;
    juce::String error;
    const auto segment = wholeNumberIn(v.name, where[0], 0, RenderLimits::highestSegment, "", error);
    const auto slot = wholeNumberIn(v.name, where[1], 0, kSlotCount - 1, "", error);
    const auto step = wholeNumberIn(v.name, where[2], 1, Segment::maxSteps, "", error);
    const auto velocity = wholeNumberIn(v.name, words[0], 0, 127, "", error);
    if (!segment || !slot || !step || !velocity)
        return placeError;
    request.segment = *segment;
    request.slot = *slot;
    request.step = *step - 1;
    request.velocity = *velocity;

    for (int k = 1; k < words.size(); ++k)
    {
        const auto key = words[k].upToFirstOccurrenceOf("=", false, false);
        const auto number = words[k].fromFirstOccurrenceOf("=", false, false);
        if (key == "p")
        {
            const auto chance = wholeNumberIn("--step's p", number, StepDetail::lowestChance,
                                              StepDetail::highestChance, " of percent", error);
            if (!chance)
                return error;
            request.detail.chance = static_cast<uint8_t>(*chance);
        }
        else if (key == "r")
        {
            const auto repeats = wholeNumberIn("--step's r", number, StepDetail::fewestRepeats,
                                               StepDetail::mostRepeats, " of repeats", error);
            if (!repeats)
                return error;
            request.detail.repeats = static_cast<uint8_t>(*repeats);
        }
        else if (key == "n")
        {
            const auto nudge = wholeNumberIn("--step's n", number, -StepDetail::largestNudge,
                                             StepDetail::largestNudge, " of ticks", error);
            if (!nudge)
                return error;
            request.detail.nudge = static_cast<int8_t>(*nudge);
        }
        else
        {
            return "--step takes p=PERCENT, r=REPEATS and n=TICKS after VEL, not " + quoted(words[k]);
        }
    }
    o.steps.push_back(request);
    return {};
}

juce::String readHumanize(const OptionValue& v, RenderOptions& o)
{
    HumanizeRequest request;
    const auto rangeError = "--humanize needs SEG=MS,PERCENT with a SEG from " + segmentRangeText() +
                            ", MS from 0 to " + juce::String(SegmentHumanize::mostMilliseconds) +
                            " and PERCENT from 0 to " + juce::String(SegmentHumanize::mostPercent) +
                            ", not " + quoted(v.first);
    const auto rest = afterSegment(v.first, request.segment);
    juce::StringArray parts;
    if (rest)
        parts.addTokens(*rest, ",", "");
    juce::String error;
    if (parts.size() != 2)
        return rangeError;
    const auto milliseconds =
        wholeNumberIn(v.name, parts[0], 0, SegmentHumanize::mostMilliseconds, "", error);
    const auto percent = wholeNumberIn(v.name, parts[1], 0, SegmentHumanize::mostPercent, "", error);
    if (!milliseconds || !percent)
        return rangeError;
    request.milliseconds = *milliseconds;
    request.percent = *percent;
    o.humanizes.push_back(request);
    return {};
}

juce::String readSeed(const OptionValue& v, RenderOptions& o)
{
    SeedRequest request;
    const auto rest = afterSegment(v.first, request.segment);
    juce::String error;
    const auto seed =
        rest ? wholeNumberIn(v.name, *rest, 0, SegmentHumanize::highestSeed, "", error) : std::nullopt;
    if (!seed)
        return "--seed needs SEG=N with a SEG from " + segmentRangeText() + " and N from 0 to " +
               juce::String(SegmentHumanize::highestSeed) + ", not " + quoted(v.first);
    request.seed = *seed;
    o.seeds.push_back(request);
    return {};
}

juce::String readSwing(const OptionValue& v, RenderOptions& o)
{
    if (isWholeNumber(v.first))
        for (const int percent : swingPercents)
            if (v.first.getIntValue() == percent)
            {
                o.swingPercent = percent;
                return {};
            }
    return "--swing must be one of the panel's swing values " + swingValuesText() + " (" +
           juce::String(swingPercents.front()) + " to " + juce::String(swingPercents.back()) + "), not " +
           quoted(v.first);
}

const OptionRow optionTable[] = {
    {"--kit", nullptr, "KIT", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     {
         return "open a kit (default: the built-in demo kit): a .qrnkit file, or another\n"
                "instrument's kit as OPEN KIT opens it: a Hydrogen drumkit (its folder,\n"
                "its drumkit.xml or an .h2drumkit archive) or an .sfz file; or an installed\n"
                "Hydrogen drumkit by the name --list-kits shows (exactly, else ignoring\n"
                "case), when no file has that name";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         o.kitName = v.first;
         return readFile(v, o.kit, "a kit file");
     }},
    {"--segment", nullptr, "N", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     { return "play segment N (0 to " + juce::String(RenderLimits::highestSegment) + ")"; },
     [](const OptionValue& v, RenderOptions& o)
     {
         juce::String error;
         o.segment = wholeNumberIn(v.name, v.first, 0, RenderLimits::highestSegment, "", error);
         return error;
     }},
    {"--song", nullptr, nullptr, 0, false, HelpSection::whatPlays,
     []() -> juce::String { return "play the kit's song chain"; },
     [](const OptionValue&, RenderOptions& o)
     {
         o.song = true;
         return juce::String();
     }},
    {"--bars", nullptr, "N", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     {
         return "play N bars (" + juce::String(RenderLimits::fewestBars) + " to " +
                juce::String(RenderLimits::mostBars) + "; default: one pass of the segment or the chain)";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         juce::String error;
         o.bars = wholeNumberIn(v.name, v.first, RenderLimits::fewestBars, RenderLimits::mostBars, "", error);
         return error;
     }},
    {"--from-bar", nullptr, "N", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     {
         return "start the host's transport at bar N (" + juce::String(RenderLimits::fewestBars) + " to " +
                juce::String(RenderLimits::mostBars) + "; default: 1), as a DAW playing from there";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         juce::String error;
         o.fromBar =
             wholeNumberIn(v.name, v.first, RenderLimits::fewestBars, RenderLimits::mostBars, "", error);
         return error;
     }},
    {"--tempo", nullptr, "BPM", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     { return "tempo of the sequencer (" + tempoRangeText() + "; default: the kit's tempo)"; },
     [](const OptionValue& v, RenderOptions& o)
     {
         const double bpm = isDecimalNumber(v.first) ? v.first.getDoubleValue() : -1.0;
         if (bpm >= RenderLimits::slowestTempo && bpm <= RenderLimits::fastestTempo)
         {
             o.tempo = bpm;
             return juce::String();
         }
         return "--tempo must be a number of beats per minute from " + tempoRangeText() + ", not " +
                quoted(v.first);
     }},
    {"--midi", nullptr, "FILE.mid", 1, false, HelpSection::whatPlays,
     []() -> juce::String
     {
         return "play the notes " + padNoteText() + " to " + juce::String(kLastPadNote) +
                " of a Standard MIDI File at their times, by the\n"
                "file's own tempo map; with --tempo, at their beats at that tempo, as a\n"
                "DAW track at that tempo plays them";
     },
     [](const OptionValue& v, RenderOptions& o) { return readFile(v, o.midi, "a MIDI file"); }},

    {"--import", nullptr, "SLOT=FILE", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "load an audio file (WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF, W64) into\n"
                "pad SLOT (0 to " +
                highestSlotText() + ") as the editor's import does; may be repeated";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         if (const auto request = numberAndFile(v.first, kSlotCount - 1, v.workingDirectory))
         {
             o.imports.push_back({request->first, request->second});
             return juce::String();
         }
         return "--import needs SLOT=FILE with a SLOT from 0 to " + highestSlotText() + ", not " +
                quoted(v.first);
     }},
    {"--chop", nullptr, "BANK=FILE", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "cut an audio file at its onsets into up to eight slices on pads 1 to 8\n"
                "of BANK (A to " +
                lastBankText() +
                "), as LOAD SAMPLE's chop does: the segment that plays (--segment N,\n"
                "else the kit's selected one) plays only a pattern of the slices, and\n"
                "the tempo and swing match it; may be repeated, after the imports";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         const auto bankText = v.first.upToFirstOccurrenceOf("=", false, false).toUpperCase();
         const auto fileText = v.first.fromFirstOccurrenceOf("=", false, false);
         const int bank = bankText.length() == 1 ? bankText[0] - 'A' : -1;
         if (v.first.containsChar('=') && fileText.isNotEmpty() && bank >= 0 && bank < kBankCount)
         {
             o.chops.push_back({bank, v.workingDirectory.getChildFile(fileText)});
             return juce::String();
         }
         return "--chop needs BANK=FILE with a BANK from A to " + lastBankText() + ", not " + quoted(v.first);
     }},
    {"--equal", nullptr, nullptr, 0, false, HelpSection::buildingAKit,
     []() -> juce::String { return "chops cut eight equal slices instead"; },
     [](const OptionValue&, RenderOptions& o)
     {
         o.equalSlices = true;
         return juce::String();
     }},
    {"--import-midi", nullptr, "SEGMENT=FILE", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "read a MIDI file (type 0 or 1) into segment SEGMENT (0 to " +
                juce::String(RenderLimits::highestSegment) +
                ") as a\n"
                "drop onto the step grid does; may be repeated, after the chops";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         if (const auto request = numberAndFile(v.first, RenderLimits::highestSegment, v.workingDirectory))
         {
             o.grooveImports.push_back({request->first, request->second});
             return juce::String();
         }
         return "--import-midi needs SEGMENT=FILE with a SEGMENT from 0 to " +
                juce::String(RenderLimits::highestSegment) + ", not " + quoted(v.first);
     }},
    {"--copy-segment", nullptr, "FROM=TO", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "copy segment FROM into segment TO (0 to " + juce::String(RenderLimits::highestSegment) +
                "), every\n"
                "cell and the bar count, as the segment box's paste does;\n"
                "may be repeated, after the MIDI files";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         const auto from = v.first.upToFirstOccurrenceOf("=", false, false);
         const auto to = v.first.fromFirstOccurrenceOf("=", false, false);
         const auto inRange = [](const juce::String& text)
         {
             return isWholeNumber(text) && text.getIntValue() >= 0 &&
                    text.getIntValue() <= RenderLimits::highestSegment;
         };
         if (v.first.containsChar('=') && inRange(from) && inRange(to))
         {
             o.segmentCopies.push_back({from.getIntValue(), to.getIntValue()});
             return juce::String();
         }
         return "--copy-segment needs FROM=TO, two segments from 0 to " +
                juce::String(RenderLimits::highestSegment) + ", not " + quoted(v.first);
     }},
    {"--euclid", nullptr, "SEG:SLOT=K/N[@R]", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "fill pad SLOT's row of segment SEG with K hits spread over N steps\n"
                "(1 to " +
                juce::String(Segment::maxSteps) +
                ") from the first, turned R steps later, repeated across the segment\n"
                "at the row's velocity or 110, as the step grid's menu does; 5/16 gives\n"
                "x..x..x..x..x...; may be repeated, after the copies";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         const auto text = v.first;
         const auto segment = text.upToFirstOccurrenceOf(":", false, false);
         const auto slot =
             text.fromFirstOccurrenceOf(":", false, false).upToFirstOccurrenceOf("=", false, false);
         const auto rhythm = text.fromFirstOccurrenceOf("=", false, false);
         const auto hits = rhythm.upToFirstOccurrenceOf("/", false, false);
         const auto stepsAndTurn = rhythm.fromFirstOccurrenceOf("/", false, false);
         const auto steps = stepsAndTurn.upToFirstOccurrenceOf("@", false, false);
         const auto rotation = stepsAndTurn.containsChar('@')
                                   ? stepsAndTurn.fromFirstOccurrenceOf("@", false, false)
                                   : juce::String("0");
         const auto within = [](const juce::String& number, int lowest, int highest) {
             return isWholeNumber(number) && number.getIntValue() >= lowest &&
                    number.getIntValue() <= highest;
         };
         if (text.containsChar(':') && text.containsChar('=') && rhythm.containsChar('/') &&
             within(segment, 0, RenderLimits::highestSegment) && within(slot, 0, kSlotCount - 1) &&
             within(steps, 1, Segment::maxSteps) && within(hits, 0, steps.getIntValue()) &&
             within(rotation, 0, Segment::maxSteps))
         {
             o.euclids.push_back({segment.getIntValue(), slot.getIntValue(), hits.getIntValue(),
                                  steps.getIntValue(), rotation.getIntValue()});
             return juce::String();
         }
         return "--euclid needs SEG:SLOT=K/N or SEG:SLOT=K/N@R with a SEG from 0 to " +
                juce::String(RenderLimits::highestSegment) + ", a SLOT from 0 to " + highestSlotText() +
                ", N from 1 to " + juce::String(Segment::maxSteps) + ", K from 0 to N and R from 0 to " +
                juce::String(Segment::maxSteps) + ", not " + quoted(text);
     }},
    {"--step", nullptr, "SEG:SLOT:STEP=VEL[,p=PERCENT][,r=REPEATS][,n=TICKS]", 1, true,
     HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "set one cell of segment SEG: pad SLOT (0 to " + highestSlotText() + "), step STEP (1 to " +
                juce::String(Segment::maxSteps) +
                ") at velocity\n"
                "VEL (1 to 127; 0 clears the cell), with its chance p (" +
                juce::String(StepDetail::lowestChance) + " to " + juce::String(StepDetail::highestChance) +
                " %), repeats r\n(" + juce::String(StepDetail::fewestRepeats) + " to " +
                juce::String(StepDetail::mostRepeats) + ") and nudge n (" +
                juce::String(-StepDetail::largestNudge) + " to " + juce::String(StepDetail::largestNudge) +
                " ticks of 1/" + juce::String(StepDetail::ticksPerBeat) +
                " beat; a negative one\nplays in the time of the step before, across a segment's end, and at "
                "the\nstart where "
                "the transport starts there); may be repeated, after the\ncopies and fills";
     },
     readStep},
    {"--humanize", nullptr, "SEG=MS,PERCENT", 1, true, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "move each hit of segment SEG at random within plus or minus MS\n(0 to " +
                juce::String(SegmentHumanize::mostMilliseconds) +
                ") milliseconds and scale its velocity within plus or minus\nPERCENT (0 to " +
                juce::String(SegmentHumanize::mostPercent) +
                "), the same at every pass of the song; may be repeated";
     },
     readHumanize},
    {"--seed", nullptr, "SEG=N", 1, true, HelpSection::buildingAKit,
     []() -> juce::String { return "the seed of segment SEG's random choices (default 0); may be repeated"; },
     readSeed},
    {"--swing", nullptr, "PERCENT", 1, false, HelpSection::buildingAKit,
     []() -> juce::String { return "the kit's swing, one of the panel's values: " + swingValuesText(); },
     readSwing},
    {"--song-chain", nullptr, "SEGMENTS", 1, false, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "set the kit's song chain as the panel's song field reads it: segment numbers\n"
                "(0 to " +
                juce::String(RenderLimits::highestSegment) +
                ") between commas, blanks or semicolons, at most " + juce::String(SongChain::maxEntries) +
                " (\"0 0 1 0\");\nwhat is not a number is left out";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         o.songChain = v.first;
         return juce::String();
     }},
    {"--save-kit", nullptr, "FILE.qrnkit", 1, false, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "write the kit (after the imports, chops, MIDI imports and step edits) as\n"
                "SAVE KIT does";
     },
     [](const OptionValue& v, RenderOptions& o)
     { return readFileEnding(v, o.saveKit, "a kit file name", "qrnkit"); }},
    {"--export-midi", nullptr, "FILE.mid", 1, false, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "write --segment N or --song (the chain) as a Standard MIDI File, as the\n"
                "panel's MIDI handle does, at --tempo or the kit's tempo; one without a\n"
                "note is refused";
     },
     [](const OptionValue& v, RenderOptions& o)
     { return readFileEnding(v, o.exportMidi, "a MIDI file name", "mid"); }},
    {"--bounce-pad", nullptr, "SLOT FILE.wav", 2, false, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "write one hit of pad SLOT (0 to " + highestSlotText() +
                ") at full velocity as 24-bit stereo\n"
                "WAV at --rate, as dragging the pad out of the panel does: the same\n"
                "bytes as --midi of one note " +
                padNoteText() + " + SLOT at velocity 127";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         if (!isWholeNumber(v.first) || v.first.getIntValue() < 0 || v.first.getIntValue() >= kSlotCount)
             return "--bounce-pad needs a SLOT from 0 to " + highestSlotText() + ", not " + quoted(v.first);
         const auto file = v.workingDirectory.getChildFile(v.second);
         if (v.second.isEmpty() || !file.hasFileExtension("wav"))
             return "--bounce-pad needs a file name ending in .wav, not " + quoted(v.second);
         o.bouncePad = PadBounceRequest{v.first.getIntValue(), file};
         return juce::String();
     }},
    {"--export-sfz", nullptr, "FOLDER", 1, false, HelpSection::buildingAKit,
     []() -> juce::String
     {
         return "write the kit as an SFZ folder: one 16-bit WAV at 26040 Hz of each\n"
                "pad's memory values and one .sfz file that maps note " +
                padNoteText() +
                " + SLOT to it,\n"
                "as \"Export kit as SFZ...\" does; an existing FOLDER is never replaced";
     },
     [](const OptionValue& v, RenderOptions& o) { return readFile(v, o.exportSfz, "a folder"); }},

    {"-o", "--output", "FILE", 1, false, HelpSection::output,
     []() -> juce::String { return "write the stereo Mix as 24-bit WAV (.wav) or FLAC (.flac)"; },
     [](const OptionValue& v, RenderOptions& o)
     {
         auto error = readFile(v, o.output, "a file name");
         if (o.output.has_value() && !audioFileKindOf(*o.output).has_value())
             error = v.name + " needs a file name ending in .wav or .flac, not " + quoted(v.first);
         return error;
     }},
    {"--stems", nullptr, "FOLDER", 1, false, HelpSection::output,
     []() -> juce::String
     {
         return "also write \"Channel 1\" to \"Channel " + juce::String(kDirectOutputCount) +
                "\" as mono files into FOLDER\n"
                "(in the format of -o, else WAV)";
     },
     [](const OptionValue& v, RenderOptions& o) { return readFile(v, o.stems, "a folder"); }},
    {"--rate", nullptr, "HZ", 1, false, HelpSection::output,
     []() -> juce::String
     {
         // The voices run at most one memory tick per host sample, as in a host at that rate.
         return "sample rate (" + juce::String(RenderLimits::lowestRate) + " to " +
                juce::String(RenderLimits::highestRate) + "; default " +
                juce::String(RenderOptions{}.sampleRate) + "); below the memory's\n" +
                juce::String(static_cast<int>(kMemoryRate)) + " Hz the sounds play slower and lower";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         juce::String error;
         o.sampleRate = wholeNumberIn(v.name, v.first, RenderLimits::lowestRate, RenderLimits::highestRate,
                                      " of hertz", error)
                            .value_or(0);
         return error;
     }},
    {"--block", nullptr, "N", 1, false, HelpSection::output,
     []() -> juce::String
     {
         return "block size in samples (" + juce::String(RenderLimits::smallestBlock) + " to " +
                juce::String(RenderLimits::largestBlock) + "; default " +
                juce::String(RenderOptions{}.blockSize) + ")";
     },
     [](const OptionValue& v, RenderOptions& o)
     {
         juce::String error;
         o.blockSize = wholeNumberIn(v.name, v.first, RenderLimits::smallestBlock, RenderLimits::largestBlock,
                                     " of samples", error)
                           .value_or(0);
         return error;
     }},
    {"--list-kits", nullptr, nullptr, 0, false, HelpSection::output,
     []() -> juce::String
     {
         return "print the Hydrogen drumkits installed on this machine, one a line\n"
                "(its name, a tab, its folder), and do nothing else";
     },
     [](const OptionValue&, RenderOptions& o)
     {
         o.listKits = true;
         return juce::String();
     }},
    {"-h", "--help", nullptr, 0, false, HelpSection::output,
     []() -> juce::String { return "show this text"; }, nullptr},
};

bool isSpelling(const OptionRow& row, const juce::String& name)
{
    return name == row.name || (row.alias != nullptr && name == row.alias);
}

// The row of a spelling that the parser reads, or null.
const OptionRow* rowNamed(const juce::String& name)
{
    for (const auto& row : optionTable)
        if (row.read != nullptr && isSpelling(row, name))
            return &row;
    return nullptr;
}

// The options of `section` as --help lists them: the spellings and the argument, then the help
// in a column of its own, beside them when they leave room, else on the next line.
juce::String helpRows(HelpSection section)
{
    constexpr int helpColumn = 24;
    juce::String text;
    for (const auto& row : optionTable)
    {
        if (row.section != section)
            continue;
        juce::String lead = juce::String("  ") + row.name;
        if (row.alias != nullptr)
            lead << ", " << row.alias;
        if (row.argument != nullptr)
            lead << " " << row.argument;
        const auto indent = juce::String::repeatedString(" ", helpColumn);
        text << lead;
        if (lead.length() < helpColumn - 1)
            text << juce::String::repeatedString(" ", helpColumn - lead.length());
        else
            text << "\n" << indent;
        text << row.help().replace("\n", "\n" + indent) << "\n";
    }
    return text;
}
} // namespace

ParsedArguments parseRenderArguments(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    ParsedArguments parsed;
    auto& options = parsed.options;

    for (const auto& argument : arguments)
        for (const auto& row : optionTable)
            if (row.read == nullptr && isSpelling(row, argument))
            {
                options.help = true;
                return parsed;
            }

    std::map<juce::String, int> seen;
    auto fail = [&parsed](const juce::String& message)
    {
        parsed.error = message;
        return parsed;
    };

    for (int index = 0; index < arguments.size(); ++index)
    {
        const auto argument = arguments[index];

        // Long options also take their value after "=".
        juce::String given = argument;
        std::optional<juce::String> attached;
        if (argument.startsWith("--") && argument.containsChar('='))
        {
            given = argument.upToFirstOccurrenceOf("=", false, false);
            attached = argument.fromFirstOccurrenceOf("=", false, false);
        }

        const auto* row = rowNamed(given);
        if (row == nullptr)
        {
            if (argument.startsWithChar('-') && argument != "-")
                return fail("unknown option " + given + " (see --help)");
            return fail("unexpected argument " + quoted(argument) + " (see --help)");
        }
        const juce::String name = row->name;

        if (!row->repeatable && ++seen[name] > 1)
            return fail(name + " is given more than once");

        juce::String first, second;
        if (row->values == 0)
        {
            if (attached.has_value())
                return fail(name + " takes no value");
        }
        else
        {
            if (attached.has_value())
                first = *attached;
            else if (index + 1 < arguments.size())
                first = arguments[++index];
            else
                return fail(name + " needs a value (see --help)");
        }
        if (row->values == 2)
        {
            if (index + 1 >= arguments.size())
                return fail(name + " needs " + row->argument + " (see --help)");
            second = arguments[++index];
        }

        if (const auto error = row->read({name, first, second, workingDirectory}, options);
            error.isNotEmpty())
            return fail(error);
    }

    if (options.segment.has_value() && options.song)
        return fail("--segment and --song exclude each other");
    if (options.equalSlices && options.chops.empty())
        return fail("--equal sets how --chop cuts: add --chop BANK=FILE");

    if (options.exportMidi.has_value() && !options.segment.has_value() && !options.song)
        return fail("--export-midi writes a segment or the song chain: add --segment N or --song");

    // Without a render, --segment and --song (and --tempo) may serve the export alone.
    const bool servesExport = options.exportMidi.has_value();
    const bool writesSounds = options.bouncePad.has_value() || options.exportSfz.has_value();
    const bool asksForRender = ((options.segment.has_value() || options.song) && !servesExport) ||
                               options.bars.has_value() || options.fromBar.has_value() ||
                               (options.tempo.has_value() && !servesExport) || options.midi.has_value();
    if (!options.rendersAudio() && asksForRender)
        return fail("nothing to write the render to: add -o FILE or --stems FOLDER");
    if (options.listKits)
    {
        if (arguments.size() > 1)
            return fail("--list-kits is given alone");
        return parsed;
    }
    if (!options.rendersAudio() && !options.saveKit.has_value() && !servesExport && !writesSounds)
        return fail("nothing to do: give -o FILE, --stems FOLDER, --save-kit FILE or --export-midi FILE "
                    "(see --help)");

    if (options.output.has_value() && options.stems.has_value() && *options.output == *options.stems)
        return fail("-o names the folder that --stems writes into: " +
                    quoted(options.output->getFullPathName()));
    if (options.output.has_value() && options.stems.has_value())
        for (int channel = 1; channel <= kDirectOutputCount; ++channel)
            if (*options.output == stemFile(options, channel))
                return fail("-o names a file that --stems writes: " +
                            quoted(options.output->getFullPathName()));

    return parsed;
}

juce::String renderUsage()
{
    juce::String text;
    text
        << "Usage: ostravel-render [options]\n"
           "\n"
           "Renders the instrument offline: the built-in demo kit or a kit file, its sequencer in host sync\n"
           "from the start of bar 1 and/or a MIDI file, into audio files. Also builds kit files from audio\n"
           "files without rendering.\n"
           "\n"
           "What plays:\n"
        << helpRows(HelpSection::whatPlays)
        << "  Without --segment, --song and --bars the sequencer plays only when no MIDI file is given,\n"
           "  and then as the kit left it (its selected segment, or its chain when SONG is on).\n"
           "\n"
           "Building a kit:\n"
        << helpRows(HelpSection::buildingAKit)
        << "\n"
           "Output:\n"
        << helpRows(HelpSection::output)
        << "\n"
           "After the last note or bar the render goes on until the output falls silent, for at most the\n"
           "instrument's tail of 5 seconds. An existing output file is replaced only when its new content\n"
           "is complete. Exit status: 0 on success, 1 when a file cannot be read or written or an import is\n"
           "refused, 2 for a bad command line.\n";
    return text;
}
} // namespace ostravel

/*
 * Turns the command line into RenderOptions, or into one error message. A loop first reads the
 * arguments from left to right and checks each value on its own; the checks after it compare
 * options with one another, which has to wait until all are known because they may come in any
 * order. The first failure ends the parsing. Files are judged by their names alone and are not
 * opened here, and relative names are resolved against the working directory. The same helpers
 * that choose the stem format and names also serve the check that -o does not collide with a stem.
 */
#include "RenderOptions.h"

#include <map>
#include <utility>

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

ParsedArguments parseRenderArguments(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    ParsedArguments parsed;
    auto& options = parsed.options;

    // Help is looked for before anything else, so it wins over errors elsewhere on the line, and
    // even over its place as a value: "--kit -h" shows the help.
    for (const auto& argument : arguments)
        if (argument == "-h" || argument == "--help")
        {
            options.help = true;
            return parsed;
        }

    // Counts how often each option was given, under its short name where it has two, so "-o a.wav
    // --output b.wav" is refused as a repeat.
    std::map<juce::String, int> seen;
    // Returns a copy of `parsed` that still holds the options read so far, so a caller has to look
    // at the error before using them.
    auto fail = [&parsed](const juce::String& message)
    {
        parsed.error = message;
        return parsed;
    };

    for (int index = 0; index < arguments.size(); ++index)
    {
        auto argument = arguments[index];

        // Long options also take their value after "=".
        juce::String name = argument;
        std::optional<juce::String> attached;
        // Only options with two dashes are split: "-o=mix.wav" stays whole and is reported as
        // unknown. A second "=" belongs to the value.
        if (argument.startsWith("--") && argument.containsChar('='))
        {
            name = argument.upToFirstOccurrenceOf("=", false, false);
            // "--kit=" attaches an empty value, which still counts as given. The next argument is
            // therefore not taken in its place, and the option's own check reports the empty name.
            attached = argument.fromFirstOccurrenceOf("=", false, false);
        }
        // From here on there is one name for both spellings; messages about --output therefore say
        // "-o".
        if (name == "--output")
            name = "-o";

        // A name listed here also needs a branch in the chain below, or it would be accepted with
        // its value and have no effect. The search is case-sensitive.
        static const juce::StringArray withValue{
            "--kit",         "--segment",     "--bars",       "--tempo",     "--midi",  "--import",
            "--save-kit",    "--rate",        "--block",      "-o",          "--stems", "--chop",
            "--import-midi", "--export-midi", "--bounce-pad", "--export-sfz"};
        // A further switch needs its own arm in the assignment below, whose last arm sets listKits
        // for whatever is left.
        static const juce::StringArray switches{"--song", "--equal", "--list-kits"};

        if (!withValue.contains(name) && !switches.contains(name))
        {
            // A lone "-" is reported as an unexpected argument, not as an option.
            if (argument.startsWithChar('-') && argument != "-")
                return fail("unknown option " + name + " (see --help)");
            return fail("unexpected argument " + quoted(argument) + " (see --help)");
        }

        // The repeatable options are tested first, so they never reach the counter. For the others
        // the count starts at 0, and the second use makes it 2.
        if (name != "--import" && name != "--chop" && name != "--import-midi" && ++seen[name] > 1)
            return fail(name + " is given more than once");

        if (switches.contains(name))
        {
            if (attached.has_value())
                return fail(name + " takes no value");
            (name == "--song"    ? options.song
             : name == "--equal" ? options.equalSlices
                                 : options.listKits) = true;
            continue;
        }

        // The next argument is taken whatever it begins with, so "--tempo -5" reaches the tempo
        // check and gets the message with the range. Advancing `index` keeps the loop from reading
        // the value as an option.
        juce::String value;
        if (attached.has_value())
            value = *attached;
        else if (index + 1 < arguments.size())
            value = arguments[++index];
        else
            return fail(name + " needs a value (see --help)");

        // --bounce-pad takes two values: SLOT and FILE.wav.
        if (name == "--bounce-pad")
        {
            // The slot may be attached and the file may not: "--bounce-pad=5 kick.wav" and
            // "--bounce-pad 5 kick.wav" mean the same.
            const auto slotText = value;
            if (index + 1 >= arguments.size())
                return fail("--bounce-pad needs SLOT FILE.wav (see --help)");
            const auto fileText = arguments[++index];
            if (!isWholeNumber(slotText) || slotText.getIntValue() < 0 ||
                slotText.getIntValue() >= kSlotCount)
                return fail("--bounce-pad needs a SLOT from 0 to 31, not " + quoted(slotText));
            if (fileText.isEmpty() || !workingDirectory.getChildFile(fileText).hasFileExtension("wav"))
                return fail("--bounce-pad needs a file name ending in .wav, not " + quoted(fileText));
            // Both values are valid by now, and failures have returned directly, so the shared
            // error check at the end of the loop can be skipped.
            options.bouncePad =
                PadBounceRequest{slotText.getIntValue(), workingDirectory.getChildFile(fileText)};
            continue;
        }

        // The branches below report by filling this text; the check after the chain turns it into
        // the failure.
        juce::String error;
        // An empty name is refused because getChildFile would turn it into the working directory
        // itself. `what` only completes the message.
        auto fileNamed = [&](const juce::String& what) -> std::optional<juce::File>
        {
            if (value.isEmpty())
            {
                error = name + " needs " + what;
                return std::nullopt;
            }
            return workingDirectory.getChildFile(value);
        };

        if (name == "--kit")
            options.kit = fileNamed("a kit file");
        else if (name == "--midi")
            options.midi = fileNamed("a MIDI file");
        else if (name == "--export-midi")
        {
            // The extension is checked only when a name was given, so an empty value keeps the
            // message fileNamed wrote.
            options.exportMidi = fileNamed("a MIDI file name");
            if (options.exportMidi.has_value() && !options.exportMidi->hasFileExtension("mid"))
                error = "--export-midi needs a file name ending in .mid, not " + quoted(value);
        }
        else if (name == "--import-midi")
        {
            // Requests are kept in the order given, and the same segment may be named more than
            // once.
            if (const auto request = numberAndFile(value, RenderLimits::highestSegment, workingDirectory))
                options.grooveImports.push_back({request->first, request->second});
            else
                error = "--import-midi needs SEGMENT=FILE with a SEGMENT from 0 to 99, not " + quoted(value);
        }
        else if (name == "--save-kit")
        {
            options.saveKit = fileNamed("a kit file name");
            if (options.saveKit.has_value() && !options.saveKit->hasFileExtension("qrnkit"))
                error = "--save-kit needs a file name ending in .qrnkit, not " + quoted(value);
        }
        else if (name == "-o")
        {
            // The test uses the same function that later picks the format, so a name accepted here
            // always has one.
            options.output = fileNamed("a file name");
            if (options.output.has_value() && !audioFileKindOf(*options.output).has_value())
                error = "-o needs a file name ending in .wav or .flac, not " + quoted(value);
        }
        else if (name == "--stems")
            options.stems = fileNamed("a folder");
        else if (name == "--export-sfz")
            options.exportSfz = fileNamed("a folder");
        else if (name == "--segment")
            options.segment = wholeNumberIn(name, value, 0, RenderLimits::highestSegment, "", error);
        else if (name == "--bars")
            options.bars =
                wholeNumberIn(name, value, RenderLimits::fewestBars, RenderLimits::mostBars, "", error);
        else if (name == "--rate")
            options.sampleRate = wholeNumberIn(name, value, RenderLimits::lowestRate,
                                               RenderLimits::highestRate, " of hertz", error)
                                     .value_or(0);
        else if (name == "--block")
            options.blockSize = wholeNumberIn(name, value, RenderLimits::smallestBlock,
                                              RenderLimits::largestBlock, " of samples", error)
                                    .value_or(0);
        else if (name == "--tempo")
        {
            // Text that is no number becomes -1, which lies below the slowest tempo, so it ends in
            // the same message as a tempo out of range.
            const double bpm = isDecimalNumber(value) ? value.getDoubleValue() : -1.0;
            if (bpm >= RenderLimits::slowestTempo && bpm <= RenderLimits::fastestTempo)
                options.tempo = bpm;
            else
                error = "--tempo must be a number of beats per minute from " +
                        juce::String(static_cast<int>(RenderLimits::slowestTempo)) + " to " +
                        juce::String(static_cast<int>(RenderLimits::fastestTempo)) + ", not " + quoted(value);
        }
        else if (name == "--import")
        {
            if (const auto request = numberAndFile(value, kSlotCount - 1, workingDirectory))
                options.imports.push_back({request->first, request->second});
            else
                error = "--import needs SLOT=FILE with a SLOT from 0 to 31, not " + quoted(value);
        }
        else if (name == "--chop")
        {
            // The letter is put in upper case first, so "b=loop.wav" gives bank 1. More than one
            // letter gives -1, and a digit such as "1" lands below 0 too, at -16; the range check
            // refuses both.
            const auto bankText = value.upToFirstOccurrenceOf("=", false, false).toUpperCase();
            const auto fileText = value.fromFirstOccurrenceOf("=", false, false);
            const int bank = bankText.length() == 1 ? bankText[0] - 'A' : -1;
            if (value.containsChar('=') && fileText.isNotEmpty() && bank >= 0 && bank < kBankCount)
                options.chops.push_back({bank, workingDirectory.getChildFile(fileText)});
            else
                error = "--chop needs BANK=FILE with a BANK from A to D, not " + quoted(value);
        }

        // A refused --rate or --block has left 0 in the options by now; returning here keeps that
        // 0 from passing as a setting.
        if (error.isNotEmpty())
            return fail(error);
    }

    if (options.segment.has_value() && options.song)
        return fail("--segment and --song exclude each other");
    // --equal alone would change nothing, so it is refused instead of being ignored.
    if (options.equalSlices && options.chops.empty())
        return fail("--equal sets how --chop cuts: add --chop BANK=FILE");

    if (options.exportMidi.has_value() && !options.segment.has_value() && !options.song)
        return fail("--export-midi writes a segment or the song chain: add --segment N or --song");

    // Without a render, --segment and --song (and --tempo) may serve the export alone.
    const bool servesExport = options.exportMidi.has_value();
    // --bars and --midi always ask for a render, while --segment, --song and --tempo do so only
    // without --export-midi. "--export-midi a.mid --segment 3 --tempo 120" needs no audio output,
    // but adding "--bars 4" does. Bouncing a pad or exporting an SFZ folder does not lift this
    // rule.
    const bool writesSounds = options.bouncePad.has_value() || options.exportSfz.has_value();
    const bool asksForRender = ((options.segment.has_value() || options.song) && !servesExport) ||
                               options.bars.has_value() || (options.tempo.has_value() && !servesExport) ||
                               options.midi.has_value();
    if (!options.rendersAudio() && asksForRender)
        return fail("nothing to write the render to: add -o FILE or --stems FOLDER");
    // This has to come before the "nothing to do" check, which --list-kits alone would fail. The
    // raw arguments are counted, so even a harmless "--rate 48000" beside it is refused.
    if (options.listKits)
    {
        if (arguments.size() > 1)
            return fail("--list-kits is given alone");
        return parsed;
    }
    // Options that only load or change a kit, such as --kit or --import, produce nothing by
    // themselves and end here.
    if (!options.rendersAudio() && !options.saveKit.has_value() && !servesExport && !writesSounds)
        return fail("nothing to do: give -o FILE, --stems FOLDER, --save-kit FILE or --export-midi FILE "
                    "(see --help)");

    // Paths are compared, not what is on disk. A folder may be named "out.wav", so "-o out.wav
    // --stems out.wav" passes the extension check and is caught only here.
    if (options.output.has_value() && options.stems.has_value() && *options.output == *options.stems)
        return fail("-o names the folder that --stems writes into: " +
                    quoted(options.output->getFullPathName()));
    // Without this, "-o stems/Channel 3.wav --stems stems" would have the mix and a stem share one
    // target. The stem names already carry the format of -o, so they are the ones a render would
    // use.
    if (options.output.has_value() && options.stems.has_value())
        for (int channel = 1; channel <= kDirectOutputCount; ++channel)
            if (*options.output == stemFile(options, channel))
                return fail("-o names a file that --stems writes: " +
                            quoted(options.output->getFullPathName()));

    return parsed;
}

// The ranges and defaults in this text are typed out, not taken from RenderLimits, so a changed
// limit has to be changed here too. The same goes for the fixed ranges in some messages above,
// such as "from 0 to 31".
juce::String renderUsage()
{
    // A raw string is printed as it stands, so its line breaks and indentation are part of the
    // output.
    return R"(Usage: ostravel-render [options]

Renders the instrument offline: the built-in demo kit or a kit file, its sequencer in host sync
from the start of bar 1 and/or a MIDI file, into audio files. Also builds kit files from audio
files without rendering.

What plays:
  --kit KIT             open a kit (default: the built-in demo kit): a .qrnkit file, or another
                        instrument's kit as OPEN KIT opens it: a Hydrogen drumkit (its folder,
                        its drumkit.xml or an .h2drumkit archive) or an .sfz file
  --segment N           play segment N (0 to 99)
  --song                play the kit's song chain
  --bars N              play N bars (1 to 1000; default: one pass of the segment or the chain)
  --tempo BPM           tempo of the sequencer (40 to 240; default: the kit's tempo)
  --midi FILE.mid       play the notes 36 to 67 of a Standard MIDI File at their times, by the
                        file's own tempo map; with --tempo, at their beats at that tempo, as a
                        DAW track at that tempo plays them
  Without --segment, --song and --bars the sequencer plays only when no MIDI file is given,
  and then as the kit left it (its selected segment, or its chain when SONG is on).

Building a kit:
  --import SLOT=FILE    load an audio file (WAV, AIFF, FLAC, Ogg) into pad SLOT (0 to 31) as
                        the editor's import does; may be repeated
  --chop BANK=FILE      cut an audio file at its onsets into up to eight slices on pads 1 to 8
                        of BANK (A to D), as LOAD SAMPLE's chop does: the kit's selected segment
                        gets a pattern that plays the slices back, and the tempo to match;
                        may be repeated, after the imports
  --equal               chops cut eight equal slices instead
  --import-midi SEGMENT=FILE
                        read a MIDI file (type 0 or 1) into segment SEGMENT (0 to 99) as a
                        drop onto the step grid does; may be repeated, after the chops
  --save-kit FILE.qrnkit
                        write the kit (after the imports, chops and MIDI imports) as SAVE KIT
                        does
  --export-midi FILE.mid
                        write --segment N or --song (the chain) as a Standard MIDI File, as the
                        panel's MIDI handle does, at --tempo or the kit's tempo
  --bounce-pad SLOT FILE.wav
                        write one hit of pad SLOT (0 to 31) at full velocity as 24-bit stereo
                        WAV at --rate, as dragging the pad out of the panel does: the same
                        bytes as --midi of one note 36 + SLOT at velocity 127
  --export-sfz FOLDER   write the kit as an SFZ folder: one 16-bit WAV at 26040 Hz of each
                        pad's memory values and one .sfz file that maps note 36 + SLOT to it,
                        as "Export kit as SFZ..." does; an existing FOLDER is never replaced

Output:
  -o, --output FILE     write the stereo Mix as 24-bit WAV (.wav) or FLAC (.flac)
  --stems FOLDER        also write "Channel 1" to "Channel 8" as mono files into FOLDER
                        (in the format of -o, else WAV)
  --rate HZ             sample rate (8000 to 384000; default 48000)
  --block N             block size in samples (1 to 16384; default 512)
  --list-kits           print the Hydrogen drumkits installed on this machine, one a line
                        (its name, a tab, its folder), and do nothing else
  -h, --help            show this text

After the last note or bar the render goes on until the output falls silent, for at most the
instrument's tail of 5 seconds. An existing output file is replaced only when its new content
is complete. Exit status: 0 on success, 1 when a file cannot be read or written or an import is
refused, 2 for a bad command line.
)";
}
} // namespace ostravel

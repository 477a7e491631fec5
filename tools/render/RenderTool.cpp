/*
 * Carries out one render command from parsed arguments to exit code. The inputs are checked first,
 * then one in-memory OfflineInstrument is loaded and edited in a fixed order: kit, imports, chops,
 * grooves, copies, fills, steps, settings. Every later stage works on that same instrument, so the
 * saved kit, the exports and the rendered audio all follow the edits. Audio targets are opened
 * before the kit and the exports are written, and the render then feeds them block by block
 * through FileSink. They are committed once the whole render has succeeded. A step that fails ends
 * the run through fail, which gives the message and the exit code.
 */
#include "RenderTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "AudioFileTarget.h"
#include "MidiSchedule.h"
#include "OfflineRender.h"
#include "RenderOptions.h"
#include "engine/PadName.h"
#include "kits/ForeignKitRead.h"
#include "kits/InstalledKits.h"
#include "processor/OfflineInstrument.h"
#include "processor/parameters/ParameterIds.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
constexpr const char* kProgramName = "ostravel-render";

// Returns the code it is given, so a caller can report and leave in one statement. The default
// suits files and work that failed; faults in the command line itself pass ToolExit::badArguments.
int fail(ToolConsole& console, const juce::String& message, int code = ToolExit::failed)
{
    console.err << kProgramName << ": " << message << std::endl;
    return code;
}

// The audio files of one render: the Mix and the stems, written in step.
class FileSink final : public RenderSink
{
public:
    // Null when -o was not given; write and commit then pass over it.
    std::unique_ptr<AudioFileTarget> mix;
    // Empty without --stems. The position matters: entry k takes buffer channel 2 + k, so the
    // targets must be added in channel order.
    std::vector<std::unique_ptr<AudioFileTarget>> stems;
    // Filled by a failed write or commit, and read by runRenderTool for its message.
    juce::String error;

    bool write(const juce::AudioBuffer<float>& audio, int numSamples) override
    {
        // The stereo Mix starts at buffer channel 0 and fills channels 0 and 1, which is why the
        // stems begin at 2: "Channel 1" comes from buffer channel 2, "Channel 8" from 9. After the
        // first failure the remaining targets are not written for this block.
        bool ok = mix == nullptr || mix->write(audio, 0, numSamples);
        for (size_t k = 0; ok && k < stems.size(); ++k)
            ok = stems[k]->write(audio, 2 + static_cast<int>(k), numSamples);
        if (!ok)
            error = "cannot write the audio files: the disk may be full";
        return ok;
    }

    // To be called once, after the last block. The Mix goes first, then the stems in order, and
    // the first failure ends it with the reason left in error.
    bool commit()
    {
        if (mix != nullptr && !mix->commit(error))
            return false;
        for (auto& stem : stems)
            if (!stem->commit(error))
                return false;
        return true;
    }
};

// "[#########-----------]  45%" on one line of the terminal, redrawn when the percentage moves.
class ProgressBar
{
public:
    explicit ProgressBar(std::ostream& stream)
        : err(stream)
    {
    }

    // Called far more often than the percentage changes, so an unchanged value returns before
    // touching the stream. The fraction is cut, not rounded: 0.456 gives 45, and 45 * 40 / 100
    // fills 18 of the 40 places. Values outside 0 to 1 are held at 0 or 100 percent, which keeps
    // both string lengths from going negative.
    void show(double fraction)
    {
        const int percent = juce::jlimit(0, 100, static_cast<int>(fraction * 100.0));
        if (percent == shown)
            return;
        shown = percent;
        constexpr int width = 40;
        const int filled = percent * width / 100;
        err << "\rrendering [" << std::string(static_cast<size_t>(filled), '#')
            << std::string(static_cast<size_t>(width - filled), '-') << "] " << percent << "%" << std::flush;
    }

    void clear()
    {
        // The longest line, at 100%, has 57 characters, so 60 blanks cover it. If nothing was
        // drawn, as when progress is switched off, nothing is written here either.
        if (shown >= 0)
            err << "\r" << std::string(60, ' ') << "\r" << std::flush;
        shown = -1;
    }

private:
    std::ostream& err;
    // The percentage now on the terminal, or -1 for none; -1 lets the first call draw even at 0%.
    int shown = -1;
};

// The endings of the files --kit opens: a name without one (and without a folder) that names no
// file is taken for an installed kit's name.
const juce::String kitFileEndings{"qrnkit;h2drumkit;xml;sfz"};

// Decides only how a --kit that was not found is reported. "Demo.sfz" or a name with a folder
// separator is called a missing file, while plain "Demo" is called an unknown kit name.
bool looksLikeKitPath(const juce::String& given)
{
    return given.containsChar(juce::File::getSeparatorChar()) ||
           juce::File(given).hasFileExtension(kitFileEndings);
}

juce::String decibelsText(float peak)
{
    // Silence has no finite level, so it is answered before the logarithm. A peak of 0.5 reads
    // "-6.0 dBFS", and one above 1.0 gives a positive figure.
    if (peak <= 0.0f)
        return "-inf dBFS";
    return juce::String(20.0 * std::log10(static_cast<double>(peak)), 1) + " dBFS";
}
} // namespace

int runRenderTool(const juce::StringArray& arguments, const juce::File& workingDirectory,
                  ToolConsole& console)
{
    // Relative paths are resolved against workingDirectory in here, so the code below can use the
    // files as they stand.
    const auto parsed = parseRenderArguments(arguments, workingDirectory);
    if (!parsed.ok())
        return fail(console, parsed.error, ToolExit::badArguments);
    const auto& options = parsed.options;
    if (options.help)
    {
        console.out << renderUsage();
        return ToolExit::success;
    }

    if (options.listKits)
    {
        for (const auto& installed : findInstalledKits(hydrogenKitFolders()))
            console.out << installed.name << "\t" << installed.folder.getFullPathName() << std::endl;
        return ToolExit::success;
    }

    // --kit opens the file or folder it names; where there is none, the installed kit of the
    // name --list-kits shows.
    auto kit = options.kit;
    // A file or folder that exists wins over an installed kit of the same name; the name is looked
    // up only when the path leads nowhere.
    if (kit.has_value() && !kit->exists())
    {
        const auto named = installedKitsNamed(findInstalledKits(hydrogenKitFolders()), options.kitName);
        const auto given = "--kit \"" + options.kitName + "\"";
        // Several kits may share a name. Picking one would be a guess, so the run stops and lists
        // their folders for the user to choose from.
        if (named.size() > 1)
        {
            juce::StringArray folders;
            for (const auto& installed : named)
                folders.add(installed.folder.getFullPathName());
            return fail(console,
                        given + " names " + juce::String(named.size()) + " installed kits (" +
                            folders.joinIntoString(", ") + "): give the folder of the one you mean",
                        ToolExit::badArguments);
        }
        if (named.size() == 1)
            kit = named.front().folder;
        else if (looksLikeKitPath(options.kitName))
            return fail(console, kit->getFullPathName() + ": no such kit file");
        else
            return fail(console, given + " names no kit file and no installed kit (--list-kits lists them)",
                        ToolExit::badArguments);
    }

    // Everything that is read is checked before anything is written.
    for (const auto& request : options.imports)
        if (!request.file.existsAsFile())
            return fail(console, request.file.getFullPathName() + ": no such audio file");
    for (const auto& request : options.chops)
        if (!request.file.existsAsFile())
            return fail(console, request.file.getFullPathName() + ": no such audio file");
    for (const auto& request : options.grooveImports)
        if (!request.file.existsAsFile())
            return fail(console, request.file.getFullPathName() + ": no such MIDI file");

    MidiSchedule midi;
    if (options.midi.has_value())
    {
        // The tempo is handed over only when --midi and --tempo are both given, and the notes are
        // then placed by beats. Otherwise nullopt leaves the timing to the file's own tempo map.
        midi = readMidiSchedule(*options.midi, options.sampleRate,
                                options.placesMidiByBeats() ? options.tempo : std::nullopt);
        if (!midi.ok())
            return fail(console, midi.error);
    }

    OfflineInstrument offline;
    auto& instrument = offline.instrument();
    if (kit.has_value())
    {
        // A folder is never a kit file: one without a drumkit.xml is refused for what it lacks.
        if (isForeignKit(*kit) || kit->isDirectory())
        {
            // Another instrument's kit, opened as OPEN KIT opens it.
            const auto report = instrument.kit().openForeignKit(*kit);
            if (!report.opened())
                return fail(console, report.message());
            console.out << report.message() << std::endl;
        }
        else if (!instrument.files().openKit(*kit).succeeded())
        {
            return fail(console, kit->getFullPathName() + ": not a valid kit file");
        }
    }

    // Imports run in the order given, after the kit is opened, so they land in the loaded kit. The
    // first refusal ends the run before any output is opened.
    for (const auto& request : options.imports)
    {
        const auto outcome = instrument.kit().importAudioFile(request.slot, request.file);
        const auto line = padName(request.slot) + ": " + outcome.message();
        if (!outcome.stored())
            return fail(console, line);
        console.out << line << std::endl;
    }

    // A chop writes its pattern into the segment that plays, as the panel's writes into the
    // segment it shows: --segment when given, else the kit's selected one.
    const int chopSegment = options.segment.value_or(instrument.sequences().segmentChosenForEditing());
    for (const auto& request : options.chops)
    {
        const auto report =
            instrument.kit().chopIntoBank(request.bank, chopSegment, request.file, options.equalSlices);
        const auto line = "bank " + bankName(request.bank) + ": " + report.message();
        if (!report.stored())
            return fail(console, line);
        console.out << line << std::endl;
    }

    // These follow the chops, which also write patterns, so both may touch the same segment and
    // the groove import then comes last.
    for (const auto& request : options.grooveImports)
    {
        const auto report = instrument.sequences().importGrooveMidi(request.segment, request.file);
        if (!report.imported())
            return fail(console, report.message());
        console.out << report.message() << std::endl;
    }
    // Each source is read when its turn comes, so a copy sees what the imports, the chops and the
    // earlier copies left there: with 1=2 followed by 2=3, the second reads segment 2 after the
    // first has pasted into it.
    for (const auto& request : options.segmentCopies)
        instrument.sequences().pasteSegment(request.to, instrument.sequences().copySegment(request.from));
    // Coming after the copies, a fill changes its own segment and not the duplicates made from it.
    // The single steps come later still, so a --step can adjust a cell of a filled row.
    for (const auto& request : options.euclids)
        instrument.sequences().fillRowEuclidean(request.segment, request.slot, request.hits, request.steps,
                                                request.rotation);

    // Each cell, humanize and seed is one edit through the sequences' commands, as the panel's.
    for (const auto& request : options.steps)
        instrument.sequences().setStep(request.segment, request.slot, request.step, request.velocity,
                                       request.detail);
    for (const auto& request : options.humanizes)
        instrument.sequences().setHumanize(request.segment, request.milliseconds, request.percent);
    for (const auto& request : options.seeds)
        instrument.sequences().setSeed(request.segment, request.seed);
    if (options.songChain.has_value())
    {
        // The chain is read back from the instrument for the printed line, which therefore shows
        // what was understood rather than what was typed.
        instrument.sequences().parseSongChain(*options.songChain);
        console.out << "Song chain: " << instrument.sequences().songChainText() << std::endl;
    }
    // The swing parameter is set by position in swingPercents, not by the percentage: a match with
    // the third entry sets 2.0. A value not in the table leaves the parameter alone.
    if (options.swingPercent.has_value())
        for (size_t choice = 0; choice < swingPercents.size(); ++choice)
            if (swingPercents[choice] == *options.swingPercent)
                instrument.parameters().setWithGesture(ParameterIds::swing, static_cast<float>(choice));

    // A groove without a note is no clip to export, as the panel's MIDI handle hands out none:
    // refused before anything is written.
    const std::optional<int> exportedGroove = options.song ? std::nullopt : options.segment;
    // Asked ahead of the export itself, since the audio targets are opened in between. The outcome
    // is built by hand so that the user reads the wording the export would use.
    if (options.exportMidi.has_value() && !instrument.exports().grooveHoldsNotes(exportedGroove))
        return fail(console, GrooveExportOutcome{GrooveExportOutcome::Kind::noNotes, exportedGroove,
                                                 *options.exportMidi}
                                 .message());

    // The outputs are opened next, as temporary files beside their targets, so that an
    // unwritable place is found before the render starts. The kit and the imports come first:
    // a refused one then leaves no stems folder behind.
    FileSink sink;
    juce::String error;
    if (options.output.has_value())
    {
        // The dereference needs a name whose extension audioFileKindOf knows. The 2 is the channel
        // count of the stereo Mix, and the stems below pass 1.
        sink.mix = AudioFileTarget::open(*options.output, *audioFileKindOf(*options.output),
                                         options.sampleRate, 2, error);
        if (sink.mix == nullptr)
            return fail(console, error);
    }
    if (options.stems.has_value())
    {
        const auto& folder = *options.stems;
        // Tested apart from the creation below so that a plain file in the folder's place gets its
        // own message. A folder that already exists is used as it is.
        if (folder.existsAsFile())
            return fail(console, folder.getFullPathName() + ": is a file, not a folder for the stems");
        if (!folder.isDirectory() && folder.createDirectory().failed())
            return fail(console, "cannot create the folder " + folder.getFullPathName());
        // Counted from 1 for the file names, while the vector counts from 0: channel 1 becomes
        // stems[0].
        for (int channel = 1; channel <= kDirectOutputCount; ++channel)
        {
            auto stem = AudioFileTarget::open(stemFile(options, channel), stemKindOf(options),
                                              options.sampleRate, 1, error);
            if (stem == nullptr)
                return fail(console, error);
            sink.stems.push_back(std::move(stem));
        }
    }

    // Runs after all the edits, so the kit is saved from the edited instrument. --tempo is not
    // among them: it is passed to the export and the render as a value and never set as a
    // parameter here.
    if (options.saveKit.has_value() && !instrument.files().saveKit(*options.saveKit).succeeded())
        return fail(console, "cannot write the kit " + options.saveKit->getFullPathName());

    if (options.exportMidi.has_value())
    {
        // An empty tempo is passed on as such when --tempo was not given.
        const auto outcome =
            instrument.exports().exportGroove(exportedGroove, *options.exportMidi, options.tempo);
        if (!outcome.written())
            return fail(console, outcome.message());
        console.out << outcome.message() << std::endl;
    }

    if (options.bouncePad.has_value())
    {
        const auto outcome = instrument.exports().bouncePad(options.bouncePad->slot, options.bouncePad->file,
                                                            options.sampleRate);
        if (!outcome.written())
            return fail(console, outcome.message());
        console.out << outcome.message() << std::endl;
    }

    if (options.exportSfz.has_value())
    {
        const auto outcome = instrument.exports().exportKitAsSfz(*options.exportSfz);
        if (!outcome.written())
            return fail(console, outcome.message());
        console.out << outcome.message() << std::endl;
    }

    // Without -o or --stems the run ends here. The saved kit is named now because the closing
    // summary, which otherwise lists it, is not reached.
    if (!options.rendersAudio())
    {
        if (options.saveKit.has_value())
            console.out << "Saved kit " << options.saveKit->getFullPathName() << std::endl;
        return ToolExit::success;
    }

    RenderPlan plan;
    plan.sampleRate = options.sampleRate;
    plan.blockSize = options.blockSize;
    plan.stems = options.stems.has_value();
    plan.midi = midi.events;
    // When this is false, as with --midi alone, plan.sequence stays unset and the notes of the
    // file are all the plan holds. Adding --segment, --song, --bars or --from-bar to --midi puts
    // both in the plan.
    if (options.playsSequence())
    {
        SequencePlan sequence;
        // A segment given by number comes first, then the song, and with neither the kit's own
        // selection plays.
        sequence.source = options.segment.has_value() ? SequencePlan::Source::segment
                          : options.song              ? SequencePlan::Source::song
                                                      : SequencePlan::Source::kitSelection;
        sequence.segment = options.segment.value_or(0);
        sequence.bpm =
            options.tempo.value_or(static_cast<double>(instrument.parameters().value(ParameterIds::tempo)));
        sequence.firstBar = options.fromBar.value_or(1);
        // Bars are counted from firstBar, so --from-bar 5 --bars 4 covers bars 5 to 8. Without
        // --bars the length is one pass of the chosen source. The argument of value_or is
        // evaluated either way, so barsOfOnePass runs even when --bars is given.
        sequence.bars = options.bars.value_or(barsOfOnePass(offline, sequence.source, sequence.segment));
        plan.sequence = sequence;
    }

    ProgressBar bar(console.err);
    // Whether progress is shown is tested inside the callback, so the bar stays undrawn and its
    // clear has nothing to wipe when it is off.
    const auto result = renderOffline(offline, plan, sink,
                                      [&](double fraction)
                                      {
                                          if (console.showProgress)
                                              bar.show(fraction);
                                      });
    // Wiped before the outcome is looked at, so that an error message or the summary does not land
    // on the same line as the bar.
    bar.clear();
    if (!result.written)
        return fail(console, sink.error);
    // Kept until the render has run to its end, so a render that broke off is never committed.
    if (!sink.commit())
        return fail(console, sink.error);

    juce::StringArray written;
    if (options.output.has_value())
        written.add(options.output->getFullPathName());
    if (options.stems.has_value())
        written.add(juce::String(kDirectOutputCount) + " stems in " + options.stems->getFullPathName());
    if (options.saveKit.has_value())
        written.add("kit " + options.saveKit->getFullPathName());

    // The length is in samples and is converted before dividing to keep the fraction: 72000
    // samples at 48000 Hz print as 1.500 s.
    const double seconds = static_cast<double>(result.length) / plan.sampleRate;
    console.out << "Rendered " << juce::String(seconds, 3) << " s at " << options.sampleRate << " Hz, peak "
                << decibelsText(result.peak) << "; wrote " << written.joinIntoString(", ") << std::endl;
    return ToolExit::success;
}
} // namespace ostravel

/*
 * Runs the built command-line renderer as a process of its own and compares what it prints,
 * returns and writes with what the instrument does in the test's process. The usual path is a
 * scratch folder as working directory, a reference instrument edited through its own methods, one
 * run of the tool with the matching arguments, and a byte comparison of the saved kit with the
 * reference's state. An argument that changes the kit therefore needs its counterpart on the
 * reference. Messages of imports, chops and opened kits are taken from the reference's reports,
 * not written out. The error tests look at the exit code, the line on stderr and the files that
 * must stay as they were.
 */
#include <gtest/gtest.h>

#include <set>

#include "RenderRig.h"
#include "engine/PadName.h"
#include "kits/InstalledKits.h"
#include "kits/KitOpenOutcome.h"
#include "processor/OfflineInstrument.h"
#include "support/AudioFileFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/StateTestKit.h"

namespace ostravel
{
using RenderRig::bytesOf;

using AudioFileFixtures::Kind;

namespace
{
// Every file below a folder, hidden ones included, as paths relative to it.
std::set<juce::String> filesBelow(const juce::File& folder)
{
    // A set makes two listings comparable whatever order the file system returns its entries in.
    // The search goes into subfolders and lists folders as well as files, so an empty folder left
    // behind shows up too.
    std::set<juce::String> names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.insert(entry.getFile().getRelativePathFrom(folder));
    return names;
}

// One row of the table of errors. Broadly, exit code 2 goes with a command line that is wrong as
// written and 1 with a failure met in the files or contents it names. There are borderline rows: a
// kit name that matches nothing gives 2, a folder name of 256 characters gives 1.
struct BadInput
{
    juce::String commandLine; // "$" stands for the scratch folder
    int exitCode;
    juce::String message; // the one line on stderr after "ostravel-render: "; "$" as above
};
} // namespace

// Each bad command line says what is wrong in one line and changes no file: the existing
// out.wav keeps its bytes and no temporary file stays behind.
TEST(RenderTool, EveryBadInputGivesOneLineAndLeavesTheOutputAlone)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto& dir = scratch.folder;
    const auto out = scratch.file("out.wav");
    // Plain text will do, since only the bytes are compared. A run that opened its output before
    // it had checked its input would destroy them.
    out.replaceWithText("the previous render");
    // This file and the next ones exist but hold the wrong contents, so the errors must come from
    // reading them and not from their absence.
    scratch.file("not-a-kit.qrnkit").replaceWithText("this is no kit");
    scratch.file("not-midi.mid").replaceWithText("MThd but not really");
    scratch.file("a-file").replaceWithText("a plain file");
    scratch.file("text.wav").replaceWithText("no audio in here");
    // A folder whose name ends like an audio file gets past the check of the extension, so it has
    // to be refused for being a folder.
    scratch.file("folder.wav").createDirectory();
    // It exists but holds no kit, so the message has to be about opening it, unlike the one for a
    // missing path.
    scratch.file("no-kit").createDirectory();
    {
        // Note 30 lies below 36, the note of the first pad, so this is a valid MIDI file that
        // plays no pad.
        juce::MidiMessageSequence low;
        low.addEvent(juce::MidiMessage::noteOn(1, 30, static_cast<juce::uint8>(100)), 0);
        juce::MidiFile file;
        file.setTicksPerQuarterNote(96);
        file.addTrack(low);
        // FileOutputStream buffers what it is given and flushes it when it is destroyed. The
        // enclosing block ends its life before the tool is started; without that the tool could
        // find a file that is still incomplete.
        juce::FileOutputStream stream(scratch.file("no-pads.mid"));
        ASSERT_TRUE(file.writeTo(stream));
    }
    {
        juce::MidiMessageSequence pads;
        pads.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
        juce::MidiFile file;
        // 25 frames a second with 40 ticks each make 1000 ticks a second. Such a file counts in
        // seconds and not in beats, so --tempo has nothing to work on. Its note is 36, a pad's
        // note, so the row cannot fail for want of notes.
        file.setSmpteTimeFormat(25, 40);
        file.addTrack(pads);
        juce::FileOutputStream stream(scratch.file("smpte.mid"));
        ASSERT_TRUE(file.writeTo(stream));
    }
    // Guards the target of --export-midi in the same way as out.wav guards that of -o.
    const auto groove = scratch.file("out.mid");
    groove.replaceWithText("the previous groove");
    {
        // A header that asks for 0 ticks per quarter note.
        const juce::uint8 header[] = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0,
                                      0,   'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xff, 0x2f, 0};
        scratch.writeBytes("no-division.mid", juce::MemoryBlock(header, sizeof(header)));
    }

    // The rows share one folder, so none may leave a file that another would trip over. Number
    // limits are tried just outside their range, as with 7999 and 384001 for --rate, while --swing
    // 60 lies inside the range but between two allowed values. Pad names in the messages come from
    // the slot, eight pads to a bank: slot 0 is A1, slot 9 is B2 and slot 20 is C5. The rows with
    // --stems new also make sure that the stems folder is not created before the kit or import has
    // failed.
    const BadInput table[] = {
        {"--kit missing.qrnkit -o out.wav", 1, "$/missing.qrnkit: no such kit file"},
        {"--kit not-a-kit.qrnkit -o out.wav", 1, "$/not-a-kit.qrnkit: not a valid kit file"},
        {"--kit a-file -o out.wav", 1, "$/a-file: not a valid kit file"},
        {"--kit \"No Such Kit\" -o out.wav", 2,
         "--kit \"No Such Kit\" names no kit file and no installed kit (--list-kits lists them)"},
        {"--kit nowhere/GMRockKit -o out.wav", 1, "$/nowhere/GMRockKit: no such kit file"},
        {"--kit no-kit -o out.wav", 1,
         "Cannot open no-kit: open a drumkit.xml, an .h2drumkit or an .sfz file, or a kit folder."},
        {"--list-kits -o out.wav", 2, "--list-kits is given alone"},
        {"--list-kits=all", 2, "--list-kits takes no value"},
        {"--midi missing.mid -o out.wav", 1, "$/missing.mid: no such MIDI file"},
        {"--midi not-midi.mid -o out.wav", 1, "$/not-midi.mid: not a valid Standard MIDI File"},
        {"--midi no-division.mid -o out.wav", 1, "$/no-division.mid: not a valid Standard MIDI File"},
        {"--midi no-pads.mid -o out.wav", 1, "$/no-pads.mid: the file plays no notes from 36 to 67"},
        {"--segment 100 -o out.wav", 2, "--segment must be a whole number from 0 to 99, not \"100\""},
        {"--segment -1 -o out.wav", 2, "--segment must be a whole number from 0 to 99, not \"-1\""},
        {"--bars 0 -o out.wav", 2, "--bars must be a whole number from 1 to 1000, not \"0\""},
        {"--bars 1001 -o out.wav", 2, "--bars must be a whole number from 1 to 1000, not \"1001\""},
        {"--bars 2.5 -o out.wav", 2, "--bars must be a whole number from 1 to 1000, not \"2.5\""},
        {"--from-bar 0 -o out.wav", 2, "--from-bar must be a whole number from 1 to 1000, not \"0\""},
        {"--from-bar 1001 -o out.wav", 2, "--from-bar must be a whole number from 1 to 1000, not \"1001\""},
        {"--from-bar x -o out.wav", 2, "--from-bar must be a whole number from 1 to 1000, not \"x\""},
        {"--from-bar 3", 2, "nothing to write the render to: add -o FILE or --stems FOLDER"},
        {"--tempo 39.9 -o out.wav", 2,
         "--tempo must be a number of beats per minute from 40 to 240, not \"39.9\""},
        {"--tempo 240.01 -o out.wav", 2,
         "--tempo must be a number of beats per minute from 40 to 240, not \"240.01\""},
        {"--tempo fast -o out.wav", 2,
         "--tempo must be a number of beats per minute from 40 to 240, not \"fast\""},
        {"--rate 7999 -o out.wav", 2,
         "--rate must be a whole number of hertz from 8000 to 384000, not \"7999\""},
        {"--rate 384001 -o out.wav", 2,
         "--rate must be a whole number of hertz from 8000 to 384000, not \"384001\""},
        {"--block 0 -o out.wav", 2, "--block must be a whole number of samples from 1 to 16384, not \"0\""},
        {"--block 16385 -o out.wav", 2,
         "--block must be a whole number of samples from 1 to 16384, not \"16385\""},
        {"-o out.mp3", 2, "-o needs a file name ending in .wav or .flac, not \"out.mp3\""},
        {"-o nowhere/out.wav", 1, "cannot write $/nowhere/out.wav: no such folder"},
        {"-o a-file/out.wav", 1, "cannot write $/a-file/out.wav: no such folder"},
        {"-o folder.wav", 1, "$/folder.wav: is a folder"},
        {"--stems a-file -o out.wav", 1, "$/a-file: is a file, not a folder for the stems"},
        {"--stems . -o \"Channel 3.wav\"", 2, "-o names a file that --stems writes: \"$/Channel 3.wav\""},
        {"--stems same.wav -o same.wav", 2, "-o names the folder that --stems writes into: \"$/same.wav\""},
        {"--kit not-a-kit.qrnkit --stems new -o out.wav", 1, "$/not-a-kit.qrnkit: not a valid kit file"},
        {"--import 0=text.wav --stems new -o out.wav", 1,
         "A1: Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {"--import 9=text.wav --save-kit k.qrnkit", 1,
         "B2: Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {"--import 32=text.wav --save-kit k.qrnkit", 2,
         "--import needs SLOT=FILE with a SLOT from 0 to 31, not \"32=text.wav\""},
        {"--import text.wav --save-kit k.qrnkit", 2,
         "--import needs SLOT=FILE with a SLOT from 0 to 31, not \"text.wav\""},
        {"--import 0=missing.wav -o out.wav", 1, "$/missing.wav: no such audio file"},
        {"--import 0=text.wav -o out.wav", 1,
         "A1: Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {"--save-kit nowhere/k.qrnkit -o out.wav", 1, "cannot write the kit $/nowhere/k.qrnkit"},
        {"--save-kit k.kit", 2, "--save-kit needs a file name ending in .qrnkit, not \"k.kit\""},
        {"--segment 1 --song -o out.wav", 2, "--segment and --song exclude each other"},
        {"--midi no-pads.mid --tempo 100 -o out.wav", 1,
         "$/no-pads.mid: the file plays no notes from 36 to 67"},
        {"--midi smpte.mid --tempo 100 -o out.wav", 1,
         "$/smpte.mid: counts time in SMPTE frames, so it has no beats to place at a tempo"},
        {"--export-midi out.mid -o out.wav", 2,
         "--export-midi writes a segment or the song chain: add --segment N or --song"},
        {"--segment 1 --export-midi out.txt", 2,
         "--export-midi needs a file name ending in .mid, not \"out.txt\""},
        {"--segment 0 --export-midi nowhere/out.mid", 1, "Cannot write $/nowhere/out.mid."},
        {"--segment 1 --export-midi out.mid", 1, "Segment 1 holds no notes: nothing to export."},
        {"--segment 1 --bars 2 --export-midi out.mid", 2,
         "nothing to write the render to: add -o FILE or --stems FOLDER"},
        {"--import-midi 100=no-pads.mid --save-kit k.qrnkit", 2,
         "--import-midi needs SEGMENT=FILE with a SEGMENT from 0 to 99, not \"100=no-pads.mid\""},
        {"--import-midi no-pads.mid --save-kit k.qrnkit", 2,
         "--import-midi needs SEGMENT=FILE with a SEGMENT from 0 to 99, not \"no-pads.mid\""},
        {"--import-midi 3=missing.mid -o out.wav", 1, "$/missing.mid: no such MIDI file"},
        {"--copy-segment 0=100 --save-kit k.qrnkit", 2,
         "--copy-segment needs FROM=TO, two segments from 0 to 99, not \"0=100\""},
        {"--copy-segment 3 --save-kit k.qrnkit", 2,
         "--copy-segment needs FROM=TO, two segments from 0 to 99, not \"3\""},
        {"--euclid 2:3=17/16 --save-kit k.qrnkit", 2,
         "--euclid needs SEG:SLOT=K/N or SEG:SLOT=K/N@R with a SEG from 0 to 99, a SLOT from 0 to 31, N from "
         "1 to 64, K from 0 to N and R from 0 to 64, not \"2:3=17/16\""},
        {"--euclid 2:32=5/16 --save-kit k.qrnkit", 2,
         "--euclid needs SEG:SLOT=K/N or SEG:SLOT=K/N@R with a SEG from 0 to 99, a SLOT from 0 to 31, N from "
         "1 to 64, K from 0 to N and R from 0 to 64, not \"2:32=5/16\""},
        {"--euclid 2:3=5/16@x --save-kit k.qrnkit", 2,
         "--euclid needs SEG:SLOT=K/N or SEG:SLOT=K/N@R with a SEG from 0 to 99, a SLOT from 0 to 31, N from "
         "1 to 64, K from 0 to N and R from 0 to 64, not \"2:3=5/16@x\""},
        {"--step 0:2:65=90 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"0:2:65=90\""},
        {"--step 0:2:0=90 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"0:2:0=90\""},
        {"--step 0:32:1=90 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"0:32:1=90\""},
        {"--step 100:2:1=90 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"100:2:1=90\""},
        {"--step 0:2:1=128 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"0:2:1=128\""},
        {"--step 0:2:1 --save-kit k.qrnkit", 2,
         "--step needs SEG:SLOT:STEP=VEL with a SEG from 0 to 99, a SLOT from 0 to 31, a STEP from 1 to 64 "
         "and a VEL from 0 to 127, not \"0:2:1\""},
        {"--step 0:2:1=90,p=0 --save-kit k.qrnkit", 2,
         "--step's p must be a whole number of percent from 1 to 100, not \"0\""},
        {"--step 0:2:1=90,r=5 --save-kit k.qrnkit", 2,
         "--step's r must be a whole number of repeats from 1 to 4, not \"5\""},
        {"--step 0:2:1=90,n=-26 --save-kit k.qrnkit", 2,
         "--step's n must be a whole number of ticks from -25 to 25, not \"-26\""},
        {"--step 0:2:1=90,x=1 --save-kit k.qrnkit", 2,
         "--step takes p=PERCENT, r=REPEATS and n=TICKS after VEL, not \"x=1\""},
        {"--humanize 0=21,10 --save-kit k.qrnkit", 2,
         "--humanize needs SEG=MS,PERCENT with a SEG from 0 to 99, MS from 0 to 20 and PERCENT from 0 to 50, "
         "not \"0=21,10\""},
        {"--humanize 0=5,51 --save-kit k.qrnkit", 2,
         "--humanize needs SEG=MS,PERCENT with a SEG from 0 to 99, MS from 0 to 20 and PERCENT from 0 to 50, "
         "not \"0=5,51\""},
        {"--humanize 0=5 --save-kit k.qrnkit", 2,
         "--humanize needs SEG=MS,PERCENT with a SEG from 0 to 99, MS from 0 to 20 and PERCENT from 0 to 50, "
         "not \"0=5\""},
        {"--seed 0=-1 --save-kit k.qrnkit", 2,
         "--seed needs SEG=N with a SEG from 0 to 99 and N from 0 to 999999999, not \"0=-1\""},
        {"--seed 100=1 --save-kit k.qrnkit", 2,
         "--seed needs SEG=N with a SEG from 0 to 99 and N from 0 to 999999999, not \"100=1\""},
        {"--swing 60 --save-kit k.qrnkit", 2,
         "--swing must be one of the panel's swing values 50, 54, 58, 63, 67, 71 (50 to 71), not \"60\""},
        {"--swing 72 --save-kit k.qrnkit", 2,
         "--swing must be one of the panel's swing values 50, 54, 58, 63, 67, 71 (50 to 71), not \"72\""},
        {"--import-midi 3=no-pads.mid --segment 3 --export-midi out.mid", 1,
         "no-pads.mid has no note from 36 to 67 (pads A1 to D8)."},
        {"--import-midi 3=text.wav --save-kit k.qrnkit", 1, "text.wav is not a MIDI file."},
        {"--import-midi 3=not-midi.mid -o out.wav", 1,
         "not-midi.mid is cut short: the MIDI file is incomplete."},
        {"--segment 2 --save-kit k.qrnkit", 2,
         "nothing to write the render to: add -o FILE or --stems FOLDER"},
        {"", 2,
         "nothing to do: give -o FILE, --stems FOLDER, --save-kit FILE or --export-midi FILE (see --help)"},
        {"--frobnicate -o out.wav", 2, "unknown option --frobnicate (see --help)"},
        {"-x -o out.wav", 2, "unknown option -x (see --help)"},
        {"stray -o out.wav", 2, "unexpected argument \"stray\" (see --help)"},
        {"-o out.wav --bars", 2, "--bars needs a value (see --help)"},
        {"--bars 2 --bars 3 -o out.wav", 2, "--bars is given more than once"},
        {"--song=yes -o out.wav", 2, "--song takes no value"},
        {"--chop E=text.wav --save-kit k.qrnkit", 2,
         "--chop needs BANK=FILE with a BANK from A to D, not \"E=text.wav\""},
        {"--chop text.wav --save-kit k.qrnkit", 2,
         "--chop needs BANK=FILE with a BANK from A to D, not \"text.wav\""},
        {"--equal --save-kit k.qrnkit", 2, "--equal sets how --chop cuts: add --chop BANK=FILE"},
        {"--chop b=missing.wav -o out.wav", 1, "$/missing.wav: no such audio file"},
        {"--chop b=text.wav --save-kit k.qrnkit", 1,
         "bank B: Cannot read this audio file. Use WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF or W64."},
        {"--bounce-pad 32 p.wav", 2, "--bounce-pad needs a SLOT from 0 to 31, not \"32\""},
        {"--bounce-pad A1 p.wav", 2, "--bounce-pad needs a SLOT from 0 to 31, not \"A1\""},
        {"--bounce-pad 3 p.mp3", 2, "--bounce-pad needs a file name ending in .wav, not \"p.mp3\""},
        {"--bounce-pad 3", 2, "--bounce-pad needs SLOT FILE.wav (see --help)"},
        {"--bounce-pad", 2, "--bounce-pad needs a value (see --help)"},
        {"--bounce-pad 3 a.wav --bounce-pad 4 b.wav", 2, "--bounce-pad is given more than once"},
        {"--bounce-pad 20 p.wav", 1, "C5 holds no sample: nothing to bounce."},
        {"--bounce-pad 3 nowhere/p.wav", 1, "Cannot write $/nowhere/p.wav."},
        {"--bounce-pad 3 folder.wav", 1, "Cannot write $/folder.wav."},
        {"--export-sfz", 2, "--export-sfz needs a value (see --help)"},
        {"--export-sfz=", 2, "--export-sfz needs a folder"},
        {"--export-sfz a-file", 1, "a-file exists already: choose a new folder name."},
        {"--export-sfz folder.wav", 1, "folder.wav exists already: choose a new folder name."},
        {"--export-sfz nowhere/kit", 1, "Cannot write $/nowhere/kit: nothing was exported."},
        {"--export-sfz " + juce::String::repeatedString("k", 256), 1,
         "\"" + juce::String::repeatedString("k", 256) + "\" cannot be a folder name."},
    };

    // Taken once the input files are in place and before the first run. The rows are all compared
    // with this one state, so a file left by one row makes the rows after it fail as well; the
    // first failing row is the one to look at.
    const auto before = filesBelow(dir);
    const auto previous = bytesOf(out);
    const auto previousGroove = bytesOf(groove);
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.commandLine);
        juce::StringArray arguments;
        // fromTokens keeps a quoted value in one token but leaves the quotes on it, so they are
        // taken off here and "No Such Kit" arrives as one argument with two spaces. The row with
        // the empty command line yields no tokens, so the tool runs without arguments.
        for (const auto& token : juce::StringArray::fromTokens(row.commandLine, " ", "\""))
            arguments.add(token.unquoted());
        // The scratch folder is the working directory, which is why the rows can use bare file
        // names and still get full paths in the messages.
        const auto run = RenderRig::runTool(arguments, dir);
        EXPECT_EQ(run.exitCode, row.exitCode);
        // The whole list of lines is compared, so a second line on stderr fails too. The "$" is
        // filled in here because the folder's path is known only at run time.
        EXPECT_EQ(run.errLines(),
                  juce::StringArray("ostravel-render: " + row.message.replace("$", dir.getFullPathName())));
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
        EXPECT_EQ(bytesOf(out), previous) << "out.wav changed";
        EXPECT_EQ(bytesOf(groove), previousGroove) << "out.mid changed";
        // Compares names only. Contents are checked for out.wav and out.mid alone, so a new kind
        // of output that must survive an error needs a check of its own.
        EXPECT_EQ(filesBelow(dir), before) << "a file was left behind";
    }
}

// The line also carries a valid -o, so the missing out.wav shows that help stops the render, not
// that there was nothing to render. Just the start of the help text is compared, which lets the
// list of options grow without a change here.
TEST(RenderTool, HelpIsShownAndNothingElseHappens)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto run = RenderRig::runTool({"--help", "-o", "out.wav"}, scratch.folder);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: ostravel-render [options]"));
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_FALSE(scratch.file("out.wav").exists());
}

// The expected summary is worked out from the file that was written, so the file and the line
// about it are checked against each other.
TEST(RenderTool, ARenderReplacesAnExistingFileAndSummarisesInOneLine)
{
    AudioFileFixtures::ScratchFolder scratch;
    // These bytes are no FLAC data, so the file can be read back below only if the render replaced
    // them.
    scratch.file("demo.flac").replaceWithText("an older render");

    // Bars and tempo are fixed so that the length is known: four beats at 120 BPM last 2 s, which
    // is 96000 samples at the default rate of 48000 Hz.
    const auto run = RenderRig::runTool({"--bars", "1", "--tempo", "120", "-o", "demo.flac"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << "no progress bar when stderr is no terminal";

    const auto flac = AudioFileFixtures::read(scratch.file("demo.flac"));
    ASSERT_EQ(flac.audio.getNumChannels(), 2);
    EXPECT_EQ(flac.bitsPerSample, 24u);
    EXPECT_EQ(flac.sampleRate, 48000.0);
    const int length = flac.audio.getNumSamples();
    EXPECT_GT(length, 96000) << "one bar at 120 BPM and a tail";
    // The tail may ring for five seconds at most, so the file holds no more than 96000 + 240000 =
    // 336000 samples.
    EXPECT_LE(length, 96000 + 5 * 48000);

    const float peak = flac.audio.getMagnitude(0, length); // the louder channel, as the summary says
    // A silent file has to stop the test here, because the logarithm of 0 is minus infinity and
    // the dBFS figure below would mean nothing.
    ASSERT_GT(peak, 0.0f);
    // The length is given in seconds with three decimals and the peak in dBFS with one: 144000
    // samples read as 3.000 s, and a peak of 0.5 reads as -6.0.
    const auto expected = "Rendered " + juce::String(length / 48000.0, 3) + " s at 48000 Hz, peak " +
                          juce::String(20.0 * std::log10(peak), 1) + " dBFS; wrote " +
                          scratch.file("demo.flac").getFullPathName();
    EXPECT_EQ(run.out.trimEnd(), expected);
    // A temporary file used on the way must be gone by now, as the output has to be the only entry
    // in the folder.
    EXPECT_EQ(filesBelow(scratch.folder), std::set<juce::String>{"demo.flac"});
}

// The tool imports through the same code as the editor: the same messages, and a kit whose
// bytes are those of the instrument that imported the same files itself. The instrument opens
// that kit to exactly that state.
TEST(RenderTool, ImportsStoreWhatTheInstrumentStoresAndTheSavedKitReopensUnchanged)
{
    AudioFileFixtures::ScratchFolder scratch;
    // The first channel holds 220 Hz and the second 330 Hz, so a stereo file is not the same
    // signal twice. The sine is computed for 44100 Hz whatever the rate of the file, which merely
    // shifts its pitch; that does no harm, because the tool and the reference read the same files.
    const auto tone = [](int channel, int i)
    { return AudioFileFixtures::sine(i, 220.0 + 110.0 * channel, 44100.0, 0.5f); };
    // Formats, rates and channel counts differ from file to file. Slot 0 comes twice, so the later
    // import must replace the earlier one in the tool as it does in the reference, while both
    // still report a line. The Ogg file has 150000 samples at 44100 Hz, about 3.4 s, which is
    // longer than the capture limit of 2.5 s.
    const std::pair<int, juce::File> files[] = {
        {0, AudioFileFixtures::write(scratch, Kind::wav24, "kick", 44100.0,
                                     AudioFileFixtures::makeAudio(1, 30000, tone))},
        {1, AudioFileFixtures::write(scratch, Kind::aiff, "snare", 48000.0,
                                     AudioFileFixtures::makeAudio(2, 20000, tone))},
        {2, AudioFileFixtures::write(scratch, Kind::flac, "hat", 96000.0,
                                     AudioFileFixtures::makeAudio(2, 9000, tone))},
        {9, AudioFileFixtures::write(scratch, Kind::ogg, "pad", 44100.0,
                                     AudioFileFixtures::makeAudio(2, 150000, tone))},
        {0, AudioFileFixtures::write(scratch, Kind::wav16, "kick2", 22050.0,
                                     AudioFileFixtures::makeAudio(1, 5000, tone))},
    };

    juce::StringArray arguments;
    OfflineInstrument reference;
    juce::StringArray expectedLines;
    // One loop builds the tool's arguments and makes the same imports on the reference, so the
    // order cannot differ between the two. It matters because of the slot that is used twice.
    for (const auto& [slot, file] : files)
    {
        ASSERT_TRUE(file.existsAsFile());
        arguments.addArray({"--import", juce::String(slot) + "=" + file.getFileName()});
        expectedLines.add(padName(slot) + ": " +
                          reference.instrument().kit().importAudioFile(slot, file).message());
    }
    // Index 3 is the Ogg file. The comparison further down would also hold if neither side trimmed
    // it, so the trimming itself is made sure of here.
    ASSERT_TRUE(expectedLines[3].endsWith("(trimmed to 2.5s capture limit).")) << expectedLines[3];
    arguments.addArray({"--save-kit", "built.qrnkit"});

    const auto run = RenderRig::runTool(arguments, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto lines = juce::StringArray::fromLines(run.out.trimEnd());
    // One line for each import, including both for slot 0, and one for the saved kit. The count is
    // asserted because the next lines pick out the last one by its index.
    ASSERT_EQ(lines.size(), expectedLines.size() + 1);
    EXPECT_EQ(lines[lines.size() - 1], "Saved kit " + scratch.file("built.qrnkit").getFullPathName());
    lines.remove(lines.size() - 1);
    EXPECT_EQ(lines, expectedLines);

    const auto kit = bytesOf(scratch.file("built.qrnkit"));
    EXPECT_EQ(kit, StateTestKit::stateOf(reference.instrument()))
        << "the kit holds other values than the instrument's import";

    // Starts from a new instrument, so nothing of the reference's state can hide a value that the
    // kit file fails to carry.
    OfflineInstrument reopened;
    ASSERT_TRUE(reopened.instrument().files().openKit(scratch.file("built.qrnkit")).succeeded());
    EXPECT_EQ(StateTestKit::stateOf(reopened.instrument()), kit);
}

// The tool chops through the same code as the editor: the same message, and a kit whose bytes
// are those of the instrument that chopped the same file itself, at onsets and in equal parts.
namespace
{
// hits.wav: three hits of a decaying tone at 0, 0.5 and 1.25 s, in 2 s.
juce::File writeThreeHits(AudioFileFixtures::ScratchFolder& scratch)
{
    // At 48000 Hz the 96000 samples last 2 s, and the hits begin at 24000 / 48000 = 0.5 s and
    // 60000 / 48000 = 1.25 s. Each lasts 6000 samples, an eighth of a second, and silence follows
    // it, which leaves the onsets plain to find.
    const auto hits =
        AudioFileFixtures::makeAudio(1, 96000,
                                     [](int, int i)
                                     {
                                         // The hits do not overlap, so at most one start matches a
                                         // sample. Counting from i - at restarts the sine, which
                                         // makes the three hits identical.
                                         for (const int at : {0, 24000, 60000})
                                             if (i >= at && i < at + 6000)
                                                 return AudioFileFixtures::sine(i - at, 400.0, 48000.0, 0.7f);
                                         return 0.0f;
                                     });
    return AudioFileFixtures::write(scratch, Kind::wav24, "hits", 48000.0, hits);
}
} // namespace

TEST(RenderTool, ChopsStoreWhatTheInstrumentStores)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto file = writeThreeHits(scratch);
    // The reference is made anew in each round, because a chop changes its state and the tool also
    // starts afresh in each run. The second round saves over the kit of the first.
    for (const bool equal : {false, true})
    {
        SCOPED_TRACE(equal ? "equal" : "onsets");
        OfflineInstrument reference;
        // Banks count from 0 here, so 3 is the bank that the command line calls D. No segment is
        // named, in keeping with the run below, which has no --segment.
        const auto report = reference.instrument().kit().chopIntoBank(3, file, equal);
        ASSERT_TRUE(report.stored()) << report.message();

        juce::StringArray arguments{"--chop", "D=hits.wav", "--save-kit", "chopped.qrnkit"};
        // Added at the very end, after --chop and --save-kit, so the option must apply to the chop
        // although it comes later on the line.
        if (equal)
            arguments.add("--equal");
        const auto run = RenderRig::runTool(arguments, scratch.folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(juce::StringArray::fromLines(run.out.trimEnd())[0], "bank D: " + report.message());
        EXPECT_EQ(bytesOf(scratch.file("chopped.qrnkit")), StateTestKit::stateOf(reference.instrument()));
    }
}

// A chop writes its pattern into the segment that plays, as the panel's into the segment it
// shows: --segment wherever it stands on the command line, else the kit's selected segment.
TEST(RenderTool, AChopWritesIntoTheSegmentThatPlays)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto file = writeThreeHits(scratch);
    struct Case
    {
        juce::StringArray arguments;
        int segment;
    };
    // --segment stands once after and once before --chop: a chop made while the line was still
    // being read would miss an option that comes later. Segment 0 appears with and without the
    // option, because an explicit 0 must work as well as leaving it out, where the kit's selected
    // segment is 0.
    const Case cases[] = {
        {{"--chop", "D=hits.wav", "--segment", "4"}, 4},
        {{"--segment", "4", "--chop", "D=hits.wav"}, 4},
        {{"--chop", "D=hits.wav", "--segment", "0"}, 0},
        {{"--chop", "D=hits.wav"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        OfflineInstrument reference;
        // Names the segment, unlike the call in the test before, so the expected place of the
        // pattern does not depend on what the reference has selected.
        const auto report = reference.instrument().kit().chopIntoBank(3, c.segment, file, false);
        // The pattern is optional in the report. Without one, the choice of segment would leave no
        // trace and the comparisons below would prove nothing about it.
        ASSERT_TRUE(report.pattern.has_value()) << report.message();

        auto arguments = c.arguments;
        // The kit shows where the pattern was stored and the render shows that the same segment is
        // heard; a tool that stored in one segment and played another would fail only the second
        // check.
        arguments.addArray({"--save-kit", "chopped.qrnkit", "-o", "out.wav"});
        const auto run = RenderRig::runTool(arguments, scratch.folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto lines = juce::StringArray::fromLines(run.out.trimEnd());
        EXPECT_EQ(lines[0], "bank D: " + report.message());
        EXPECT_EQ(bytesOf(scratch.file("chopped.qrnkit")), StateTestKit::stateOf(reference.instrument()));
        // The summary of the render is the last line, and a silent render would have a peak of
        // minus infinity there.
        EXPECT_FALSE(lines[lines.size() - 1].contains("-inf dBFS")) << lines[lines.size() - 1];
        const auto render = AudioFileFixtures::read(scratch.file("out.wav"));
        // 0.1 is -20 dBFS, so a faint residue is not enough to pass.
        EXPECT_GT(render.audio.getMagnitude(0, render.audio.getNumSamples()), 0.1f) << "the break plays";
    }
}

// --kit opens an installed kit by the name --list-kits shows: that name exactly, else ignoring
// case; a file or folder of that name comes first.
TEST(RenderTool, KitsOpenByTheNamesTheListShows)
{
    AudioFileFixtures::ScratchFolder scratch;
    // A kit of the user's own whose name is the system's GMRockKit in other letters.
    const auto drumkits = scratch.file("data/hydrogen/data/drumkits");
    // The test needs both kits to be installed at these paths.
    const juce::File rock{"/usr/share/hydrogen/data/drumkits/GMRockKit"};
    const juce::File breaks{"/usr/share/hydrogen/data/drumkits/VariBreaks"};
    // The folder is called "rock copy" while the kit inside is called gmrockkit, so the listed
    // name has to come from the XML and not from the folder.
    const auto copy = drumkits.getChildFile("rock copy/drumkit.xml");
    ASSERT_TRUE(copy.getParentDirectory().createDirectory());
    // The samples are not copied: this kit is listed and makes a name ambiguous, but it is never
    // opened. If the name tag were not found, the text would stay unchanged and the check of the
    // list below would fail.
    ASSERT_TRUE(copy.replaceWithText(rock.getChildFile("drumkit.xml")
                                         .loadFileAsString()
                                         .replace("<name>GMRockKit</name>", "<name>gmrockkit</name>")));
    // The kits of the user are looked for below this folder, in hydrogen/data/drumkits. It has to
    // be set before the first run, and it stays in force for the runs that follow in this test.
    const ScopedEnvironment userData("XDG_DATA_HOME", scratch.file("data").getFullPathName().toStdString());
    const auto listed = RenderRig::runTool({"--list-kits"}, scratch.folder);
    // A listed line is the name, a tab and the folder. The newline in front ties the match to the
    // start of a line, so a longer name that ends in gmrockkit does not count.
    ASSERT_TRUE(listed.out.contains("\ngmrockkit\t" + copy.getParentDirectory().getFullPathName() + "\n"))
        << listed.out;

    struct Opens
    {
        juce::String given;
        juce::File kit;
    };
    // GMRockKit fits the system's kit letter for letter, so the user's gmrockkit does not make it
    // ambiguous. The spelling varibreaks fits once case is ignored.
    for (const auto& c : {Opens{"GMRockKit", rock}, Opens{"varibreaks", breaks}})
    {
        SCOPED_TRACE(c.given);
        OfflineInstrument reference;
        // The reference is given the folder itself, which leaves the search by name to the tool
        // alone.
        const auto report = reference.instrument().kit().openForeignKit(c.kit);
        ASSERT_TRUE(report.opened());
        const auto run = RenderRig::runTool({"--kit", c.given, "--save-kit", "named.qrnkit"}, scratch.folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.startsWith(report.message() + "\n")) << run.out;
        EXPECT_EQ(bytesOf(scratch.file("named.qrnkit")), StateTestKit::stateOf(reference.instrument()));
    }

    // GMROCKKIT equals neither spelling and fits both when case is ignored, so the tool has to
    // refuse instead of picking one. The message is compared exactly, including the order of the
    // two folders.
    const auto ambiguous =
        RenderRig::runTool({"--kit", "GMROCKKIT", "--save-kit", "x.qrnkit"}, scratch.folder);
    EXPECT_EQ(ambiguous.exitCode, 2);
    EXPECT_EQ(ambiguous.errLines(),
              juce::StringArray("ostravel-render: --kit \"GMROCKKIT\" names 2 installed kits (" +
                                rock.getFullPathName() + ", " + copy.getParentDirectory().getFullPathName() +
                                "): give the folder of the one you mean"));
    EXPECT_FALSE(scratch.file("x.qrnkit").exists());

    // A kit file called VariBreaks in the working folder is what --kit VariBreaks opens.
    OfflineInstrument own;
    StateTestKit::fillDistinctKit(own.instrument());
    // Saved without an extension, so that its name is exactly that of the installed kit. The two
    // must hold different contents, or the comparison below could not tell which one was opened.
    ASSERT_TRUE(own.instrument().files().saveKit(scratch.file("VariBreaks")).succeeded());
    const auto run = RenderRig::runTool({"--kit", "VariBreaks", "--save-kit", "own.qrnkit"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(bytesOf(scratch.file("own.qrnkit")), StateTestKit::stateOf(own.instrument()));
}

// Another instrument's kit opens as OPEN KIT opens it, and the installed ones are listed.
TEST(RenderTool, OpensOtherInstrumentsKitsAndListsTheInstalledOnes)
{
    AudioFileFixtures::ScratchFolder scratch;
    const auto listed = RenderRig::runTool({"--list-kits"}, scratch.folder);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The expected list comes from the same search made in this process, so it follows whatever
    // kits the machine has. The order is compared as well.
    juce::StringArray expectedKits;
    for (const auto& kit : findInstalledKits(hydrogenKitFolders()))
        expectedKits.add(kit.name + "\t" + kit.folder.getFullPathName());
    EXPECT_EQ(juce::StringArray::fromLines(listed.out.trimEnd()), expectedKits);
    // The comparison above would also pass with two lists that lack this kit, so its presence is
    // asked for separately.
    EXPECT_TRUE(listed.out.contains("GMRockKit\t/usr/share/hydrogen/data/drumkits/GMRockKit\n"))
        << listed.out;

    const juce::File rock{"/usr/share/hydrogen/data/drumkits/GMRockKit"};
    OfflineInstrument reference;
    const auto report = reference.instrument().kit().openForeignKit(rock);
    ASSERT_TRUE(report.opened());
    const auto run =
        RenderRig::runTool({"--kit", rock.getFullPathName(), "--save-kit", "rock.qrnkit"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.startsWith(report.message() + "\n")) << run.out;
    EXPECT_EQ(bytesOf(scratch.file("rock.qrnkit")), StateTestKit::stateOf(reference.instrument()));

    const auto damaged = scratch.file("damaged.sfz");
    // The first region is complete, but the second one lacks the bracket that closes its header.
    // The kit must be refused as a whole, not opened with the first region alone.
    ASSERT_TRUE(damaged.replaceWithText("<region> sample=kick.wav key=36\n<region sample=snare.wav\n"));
    // The reference still holds the kit opened above. That does not matter, since from here on it
    // supplies only the text of the refusal.
    const auto refused = reference.instrument().kit().openForeignKit(damaged);
    ASSERT_FALSE(refused.opened());
    const auto failed =
        RenderRig::runTool({"--kit", "damaged.sfz", "--save-kit", "x.qrnkit"}, scratch.folder);
    // The kit file is found and fails when it is read, so the code is 1 and not the 2 of a kit
    // name that matches nothing.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.errLines(), juce::StringArray("ostravel-render: " + refused.message()));
    EXPECT_FALSE(scratch.file("x.qrnkit").exists());
}

// The given kit must be opened before the import is made, or opening it would wipe out the
// imported pad.
TEST(RenderTool, ImportsGoOnTopOfAGivenKit)
{
    AudioFileFixtures::ScratchFolder scratch;
    OfflineInstrument reference;
    StateTestKit::fillDistinctKit(reference.instrument());
    // Saved before the reference imports the click, so the tool starts from the earlier state and
    // has to make the import itself.
    ASSERT_TRUE(reference.instrument().files().saveKit(scratch.file("start.qrnkit")).succeeded());
    const auto file = AudioFileFixtures::write(
        scratch, Kind::wav16, "click", 48000.0,
        AudioFileFixtures::makeAudio(1, 2000, [](int, int i) { return i < 10 ? 0.9f : 0.0f; }));
    const auto message = reference.instrument().kit().importAudioFile(20, file).message();
    // If the import failed on both sides, the kits would still be equal; the wording makes sure
    // that it took place.
    ASSERT_TRUE(message.startsWith("Imported ")) << message;

    // The kit is opened from and saved to the same file, so the file has to be read before the new
    // one takes its place.
    const auto run = RenderRig::runTool(
        {"--kit", "start.qrnkit", "--import", "20=click.wav", "--save-kit", "start.qrnkit"}, scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(bytesOf(scratch.file("start.qrnkit")), StateTestKit::stateOf(reference.instrument()));
}

TEST(RenderTool, MidiImportsAndExportsAreThoseOfTheInstrument)
{
    AudioFileFixtures::ScratchFolder scratch;
    // A groove for segment 5 from another kit's segment 2 (two bars), and the chain to export.
    OfflineInstrument source;
    // Two bars hold 32 steps, so steps 18 and 31 below lie in the second bar.
    source.instrument().sequences().setSegmentBars(2, 2);
    // The remainder of 5 spreads the notes over the pads: steps 0, 7, 18 and 31 go to slots 0, 2,
    // 3 and 1.
    for (const int step : {0, 7, 18, 31})
        source.instrument().sequences().toggleStep(2, step % 5, step);
    scratch.writeBytes("groove.mid", source.instrument().exports().grooveAsMidi(2));

    OfflineInstrument reference;
    // The chain is saved before the groove is imported, so the tool gets the chain from the kit
    // and the groove from its own argument. Segment 5 stands in the middle of the chain, so the
    // exported song contains the groove only if the tool imports before it exports.
    reference.instrument().sequences().parseSongChain("0, 5, 0");
    ASSERT_TRUE(reference.instrument().files().saveKit(scratch.file("chain.qrnkit")).succeeded());
    const auto report = reference.instrument().sequences().importGrooveMidi(5, scratch.file("groove.mid"));
    ASSERT_TRUE(report.imported()) << report.message();
    EXPECT_TRUE(reference.instrument().sequences().copySegment(5) ==
                source.instrument().sequences().copySegment(2));

    // The tempo of 87.5 goes into the exported song but not into the saved kit: the reference is
    // never set to it, and yet its state has to equal the kit's bytes.
    const auto run =
        RenderRig::runTool({"--kit", "chain.qrnkit", "--import-midi", "5=groove.mid", "--song", "--tempo",
                            "87.5", "--export-midi", "song.mid", "--save-kit", "out.qrnkit"},
                           scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(juce::StringArray::fromLines(run.out.trimEnd())[0], report.message());
    EXPECT_EQ(bytesOf(scratch.file("out.qrnkit")), StateTestKit::stateOf(reference.instrument()));
    // No segment is named, which exports the song chain in place of a single segment.
    EXPECT_EQ(bytesOf(scratch.file("song.mid")),
              reference.instrument().exports().grooveAsMidi(std::nullopt, 87.5));
}

// --copy-segment and --euclid edit the segments as the panel's paste and row fill do: the kit
// saved is the instrument's after the same commands, and the rows read as the rhythms do.
TEST(RenderTool, CopiesSegmentsAndFillsRowsWithEuclideanRhythms)
{
    AudioFileFixtures::ScratchFolder scratch;
    // The copy into segment 5 must be made before the rhythm for 5:2, or it would overwrite that
    // row again. --segment 5 chooses what is exported and leaves no mark in the kit, as the
    // reference selects no segment and must still match.
    const auto run =
        RenderRig::runTool({"--copy-segment", "0=5", "--euclid", "5:2=5/16", "--euclid", "6:0=3/8@1",
                            "--segment", "5", "--export-midi", "groove.mid", "--save-kit", "out.qrnkit"},
                           scratch.folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    OfflineInstrument reference;
    auto& sequences = reference.instrument().sequences();
    sequences.pasteSegment(5, sequences.copySegment(0));
    // The numbers are segment, slot, hits, length and rotation, so 5:2=5/16 becomes 5, 2, 5, 16
    // and, as no @R is given, 0.
    sequences.fillRowEuclidean(5, 2, 5, 16, 0);
    sequences.fillRowEuclidean(6, 0, 3, 8, 1);
    EXPECT_EQ(bytesOf(scratch.file("out.qrnkit")), StateTestKit::stateOf(reference.instrument()));
    EXPECT_EQ(bytesOf(scratch.file("groove.mid")), reference.instrument().exports().grooveAsMidi(5));

    // Draws a row as text, with x for a step that has a velocity and a dot for a silent one. It
    // reads the reference, whose state has just been found equal to the tool's kit.
    const auto row = [&](int segment, int slot)
    {
        std::string text;
        const auto contents = sequences.copySegment(segment);
        for (int step = 0; step < contents.stepCount(); ++step)
            text += contents.cell(slot, step) != 0 ? 'x' : '.';
        return text;
    };
    // Five hits in 16 steps fall on steps 0, 3, 6, 9 and 12, which leaves gaps of 3, 3, 3, 3 and
    // 4.
    EXPECT_EQ(row(5, 2), "x..x..x..x..x...") << "at the closed hat's own velocity";
    EXPECT_EQ(sequences.copySegment(5).cell(2, 3), 100);
    // Three hits in eight steps read x..x..x. and, moved one step later, .x..x..x with the first
    // hit on step 1. The eight steps are then repeated to fill the bar of 16.
    EXPECT_EQ(row(6, 0), ".x..x..x.x..x..x") << "at 110 on an empty row";
    EXPECT_EQ(sequences.copySegment(6).cell(0, 1), 110);
    EXPECT_EQ(row(5, 0), row(0, 0)) << "the rest of segment 0 copied";
}

// --song-chain reads its text as the song field does: the kit saved and the song exported are
// the instrument's after the same text, and the tool says the chain it read. The song it plays
// is that chain's segments end to end.
TEST(RenderTool, SetsTheSongChainAsTheSongFieldReadsIt)
{
    AudioFileFixtures::ScratchFolder scratch;
    // The texts mix spaces, commas and semicolons and contain entries that are no valid segment,
    // such as -1, 2.5, abc and 120; the last two hold no number at all. What each one comes to is
    // not written out here: the reference reads it and the tool has to agree.
    for (const auto* typed : {"0 1 1 2", "1, 2;3 4", "3 3 x 7", "-1, 5, 2.5, abc, 120", "007", "x", ""})
    {
        SCOPED_TRACE(typed);
        OfflineInstrument reference;
        reference.instrument().sequences().parseSongChain(typed);
        // A chain of empty segments is no song to export.
        const bool holdsNotes = reference.instrument().exports().grooveHoldsNotes(std::nullopt);
        // The text is one element of the list, so its spaces stay inside a single argument and the
        // empty text is still passed as a value.
        juce::StringArray arguments{"--song-chain", typed, "--save-kit", "out.qrnkit"};
        // With a chain that holds no notes the export would fail and no kit would be saved, so it
        // is left out here and tried in a run of its own below.
        if (holdsNotes)
            arguments.addArray({"--song", "--export-midi", "song.mid"});
        const auto run = RenderRig::runTool(arguments, scratch.folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(juce::StringArray::fromLines(run.out.trimEnd())[0],
                  "Song chain: " + reference.instrument().sequences().songChainText());
        EXPECT_EQ(bytesOf(scratch.file("out.qrnkit")), StateTestKit::stateOf(reference.instrument()));
        if (holdsNotes)
        {
            EXPECT_EQ(bytesOf(scratch.file("song.mid")),
                      reference.instrument().exports().grooveAsMidi(std::nullopt));
            continue;
        }
        // The first text contains segment 0 with the demo beat, so a song from an earlier round is
        // already there. Its bytes are kept to show that the refused run leaves it alone.
        const auto song = bytesOf(scratch.file("song.mid"));
        const auto refused = RenderRig::runTool(
            {"--song-chain", typed, "--song", "--export-midi", "song.mid", "--save-kit", "refused.qrnkit"},
            scratch.folder);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.errLines(),
                  juce::StringArray("ostravel-render: The song chain holds no notes: nothing to export."));
        EXPECT_EQ(bytesOf(scratch.file("song.mid")), song) << "the song exported before stays";
        // The chain itself was read without trouble, yet a run whose export is refused must not
        // save the kit either.
        EXPECT_FALSE(scratch.file("refused.qrnkit").exists());
    }

    // Segment 0 three times, then the empty segment 1: the demo beat's three bars and their tail,
    // sample for sample, in one pass of four bars.
    const auto three = RenderRig::runTool(
        {"--segment", "0", "--bars", "3", "--tempo", "120", "-o", "three.wav"}, scratch.folder);
    // The chain sets the length, so there is no --bars. The tempo must be the same as in the first
    // run, or the bars would not line up sample for sample.
    const auto song = RenderRig::runTool(
        {"--song-chain", "0,0,0,1", "--song", "--tempo", "120", "-o", "song.wav"}, scratch.folder);
    ASSERT_EQ(three.exitCode, 0) << three.err;
    ASSERT_EQ(song.exitCode, 0) << song.err;
    const auto beat = AudioFileFixtures::read(scratch.file("three.wav")).audio;
    const auto played = AudioFileFixtures::read(scratch.file("song.wav")).audio;
    constexpr int bar = 96000; // at 120 BPM and 48 kHz
    // Three bars are 288000 samples. The file has to be longer than that, or there would be no
    // tail to compare.
    ASSERT_GT(beat.getNumSamples(), 3 * bar);
    // The loop and the last check rely on this, since with a shorter song they would read beyond
    // its end.
    ASSERT_GE(played.getNumSamples(), beat.getNumSamples()) << "the fourth bar holds the tail";
    // This is the full length of the shorter render, the point at which its tail stops, and not
    // the length of the tail alone.
    const int tail = beat.getNumSamples();
    for (int channel = 0; channel < 2; ++channel)
    {
        // The assertion ends the test at the first sample that differs; otherwise one shift in
        // time would report hundreds of thousands of failures.
        for (int i = 0; i < tail; ++i)
            ASSERT_EQ(played.getSample(channel, i), beat.getSample(channel, i))
                << "channel " << channel << ", sample " << i;
        // Where the shorter render stopped, its tail had fallen below the 24-bit file's step.
        EXPECT_LE(played.getMagnitude(channel, tail, played.getNumSamples() - tail), 1.0f / (1 << 23));
    }
}
} // namespace ostravel

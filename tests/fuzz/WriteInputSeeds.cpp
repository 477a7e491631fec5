// Writes the starting corpora of the input fuzzers, one folder each under the folder given:
// audio/ real files of every format import reads, in several sample sizes, rates and channel
// counts, from the framework's writers and from other encoders, each behind the byte that picks
// its extension; kit/ real kit files; midi/ Standard
// MIDI Files of type 0 and 1 with tempo changes and the events the renderer plays, and the
// instrument's own exports; hydrogen/ and sfz/ kits of other instruments; chain/ song
// chain texts; args/ renderer command lines, arguments separated by zero bytes. Every input a
// fuzzer once stopped on goes into its folder too.
#include <cstring>

#include <juce_events/juce_events.h>

#include "fuzz/InputRegressionSeeds.h"
#include "fuzz/RegressionSeeds.h"
#include "processor/OfflineInstrument.h"
#include "sequencer/GrooveMidi.h"
#include "support/AudioFileFixtures.h"
#include "support/StateTestKit.h"
#include "support/TestArchive.h"

using namespace ostravel;
namespace fixtures = AudioFileFixtures;

namespace
{
void write(const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    if (!folder.createDirectory() || !folder.getChildFile(name).replaceWithData(data, size))
        std::exit(1);
}

void write(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    write(folder, name, block.getData(), block.getSize());
}

// The byte the audio import fuzzer reads as the extension: .wav, .aif, .flac, .ogg, and .caf,
// which no framework reader claims.
uint8_t extensionByte(fixtures::Kind kind)
{
    switch (kind)
    {
        case fixtures::Kind::wav16:
        case fixtures::Kind::wav24:
        case fixtures::Kind::wavFloat:
            return 0;
        case fixtures::Kind::aiff:
            return 1;
        case fixtures::Kind::flac:
            return 2;
        case fixtures::Kind::ogg:
            return 3;
    }
    return 0;
}

void writeAudioSeeds(const juce::File& folder)
{
    const fixtures::ScratchFolder scratch;
    struct Shape
    {
        const char* name;
        int channels;
        int frames;
        double rate;
    };
    // Short files: the fuzzer mutates small inputs much faster, and the headers are what most
    // of the reading depends on.
    const Shape shapes[] = {{"mono-26040", 1, 64, 26040.0},
                            {"stereo-44100", 2, 300, 44100.0},
                            {"three-8000", 3, 40, 8000.0},
                            {"empty-48000", 1, 0, 48000.0}};
    const fixtures::Kind kinds[] = {fixtures::Kind::wav16, fixtures::Kind::wav24, fixtures::Kind::wavFloat,
                                    fixtures::Kind::aiff,  fixtures::Kind::flac,  fixtures::Kind::ogg};
    for (const auto kind : kinds)
        for (const auto& shape : shapes)
        {
            const auto audio = fixtures::makeAudio(
                shape.channels, shape.frames,
                [&](int c, int i) { return fixtures::sine(i, 440.0 * (c + 1), shape.rate, 0.5f); });
            const auto file = fixtures::write(scratch, kind, shape.name, shape.rate, audio);
            juce::MemoryBlock bytes;
            if (file == juce::File() || !file.loadFileAsData(bytes))
                continue; // a format that cannot hold this shape (e.g. Ogg with three channels)

            juce::MemoryBlock seed;
            const auto prefix = extensionByte(kind);
            seed.append(&prefix, 1);
            seed.append(bytes.getData(), bytes.getSize());
            write(folder, fixtures::identifierOf(kind) + "-" + shape.name, seed);
        }
}

// The same audio through other encoders than the framework's: Debian's sox, flac and oggenc
// write other header layouts (extensible WAV, AIFF-C, other FLAC block and metadata choices,
// other Ogg page layouts); sox, sndfile-convert, lame and opusenc the containers only libsndfile
// reads (W64, CAF, RF64 under its own name, MP3, Opus, an AIFF named .wav). A tool that is not
// installed is skipped.
void writeOtherEncoderSeeds(const juce::File& folder)
{
    const fixtures::ScratchFolder scratch;
    const auto audio = fixtures::makeAudio(
        2, 300, [](int c, int i) { return fixtures::sine(i, 440.0 * (c + 1), 44100.0, 0.5f); });
    const auto source = fixtures::write(scratch, fixtures::Kind::wav16, "source", 44100.0, audio);
    if (source == juce::File())
        std::exit(1);
    const auto in = source.getFullPathName();

    struct Encoding
    {
        const char* name;
        uint8_t extension; // as extensionByte()
        const char* output;
        juce::StringArray command; // the output's path is appended
    };
    const Encoding encodings[] = {
        {"sox-wav24", 0, "sox24.wav", {"sox", in, "-b", "24"}},
        {"sox-wav-float", 0, "soxf.wav", {"sox", in, "-e", "floating-point", "-b", "32"}},
        {"sox-wav8-mono", 0, "sox8.wav", {"sox", in, "-b", "8", "-c", "1", "-r", "11025"}},
        {"sox-wav-ulaw", 0, "soxu.wav", {"sox", in, "-e", "u-law"}},
        {"sox-aiff", 1, "sox.aiff", {"sox", in}},
        {"sox-aifc", 1, "sox.aifc", {"sox", in}},
        {"sox-flac", 2, "sox.flac", {"sox", in}},
        {"sox-ogg", 3, "sox.ogg", {"sox", in}},
        {"flac-tool", 2, "tool.flac", {"flac", "-s", "-f", in, "-o"}},
        {"flac-tool-fast", 2, "fast.flac", {"flac", "-s", "-f", "-0", "--blocksize=192", in, "-o"}},
        {"oggenc-tool", 3, "tool.ogg", {"oggenc", "-Q", "-q", "2", in, "-o"}},
        {"sox-w64", 0, "sox.w64", {"sox", in}},
        {"sox-w64-float", 4, "soxf.w64", {"sox", in, "-e", "floating-point", "-b", "32"}},
        {"sox-caf", 4, "sox.caf", {"sox", in}},
        {"sox-caf-24", 0, "sox24.caf", {"sox", in, "-b", "24"}},
        {"sox-aifc-as-caf", 4, "soxc.aifc", {"sox", in}},
        {"sox-aiff-named-wav", 0, "soxaiff.wav", {"sox", in, "-t", "aiff"}},
        {"sox-wav-ima-adpcm", 0, "soxima.wav", {"sox", in, "-e", "ima-adpcm"}},
        {"sndfile-rf64", 4, "sndfile.rf64", {"sndfile-convert", "-pcm16", in}},
        {"lame-mp3", 0, "lame.mp3", {"lame", "--quiet", in}},
        {"lame-mp3-mono", 4, "lamem.mp3", {"lame", "--quiet", "-m", "m", "-b", "32", in}},
        {"opusenc-opus", 3, "opusenc.opus", {"opusenc", "--quiet", in}},
        {"opusenc-opus-low", 4, "opusenc-low.opus", {"opusenc", "--quiet", "--bitrate", "12", in}},
    };
    for (const auto& encoding : encodings)
    {
        const auto output = scratch.file(encoding.output);
        auto command = encoding.command;
        command.add(output.getFullPathName());
        juce::ChildProcess process;
        if (!process.start(command, 0) || !process.waitForProcessToFinish(30000) ||
            process.getExitCode() != 0)
            continue;

        juce::MemoryBlock bytes;
        if (!output.loadFileAsData(bytes))
            continue;
        juce::MemoryBlock seed;
        seed.append(&encoding.extension, 1);
        seed.append(bytes.getData(), bytes.getSize());
        write(folder, encoding.name, seed);
    }
}

void writeKitSeeds(const juce::File& folder)
{
    OfflineInstrument demo;
    write(folder, "demo.qrnkit", StateTestKit::stateOf(demo.instrument()));
    OfflineInstrument full;
    StateTestKit::fillDistinctKit(full.instrument());
    write(folder, "full.qrnkit", StateTestKit::stateOf(full.instrument()));
    // A kit file is a state block: the inputs the state fuzzer stopped on are kit files too.
    for (const auto& seed : RegressionSeeds::all)
        write(folder, juce::String(seed.name) + ".qrnkit", seed.bytes.data(), seed.bytes.size());
}

juce::MidiMessageSequence drumTrack(int channel, double ticksPerStep)
{
    juce::MidiMessageSequence track;
    const int notes[] = {36, 38, 42, 46, 49, 67, 68, 35};
    for (int step = 0; step < 8; ++step)
    {
        const double time = step * ticksPerStep;
        track.addEvent(juce::MidiMessage::noteOn(channel, notes[step], static_cast<juce::uint8>(100)), time);
        track.addEvent(juce::MidiMessage::noteOff(channel, notes[step]), time + ticksPerStep / 2);
    }
    track.addEvent(juce::MidiMessage::controllerEvent(channel, 123, 0), 8 * ticksPerStep);
    track.addEvent(juce::MidiMessage::allSoundOff(channel), 9 * ticksPerStep);
    track.updateMatchedPairs();
    return track;
}

juce::MemoryBlock midiBytes(const juce::MidiFile& file, int type)
{
    juce::MemoryOutputStream out;
    if (!file.writeTo(out, type))
        std::exit(1);
    return out.getMemoryBlock();
}

void writeMidiSeeds(const juce::File& folder)
{
    juce::MidiMessageSequence tempo;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    tempo.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(400000), 480);

    juce::MidiFile multi;
    multi.setTicksPerQuarterNote(96);
    multi.addTrack(tempo);
    multi.addTrack(drumTrack(10, 24));
    multi.addTrack(drumTrack(1, 48));
    write(folder, "type1.mid", midiBytes(multi, 1));

    juce::MidiFile single;
    single.setTicksPerQuarterNote(480);
    auto merged = drumTrack(10, 120);
    merged.addSequence(tempo, 0);
    merged.updateMatchedPairs();
    single.addTrack(merged);
    write(folder, "type0.mid", midiBytes(single, 0));

    juce::MidiFile timecode;
    timecode.setSmpteTimeFormat(25, 40);
    timecode.addTrack(drumTrack(10, 100));
    write(folder, "smpte.mid", midiBytes(timecode, 1));

    juce::MidiFile empty;
    empty.setTicksPerQuarterNote(96);
    empty.addTrack(juce::MidiMessageSequence());
    write(folder, "empty.mid", midiBytes(empty, 0));

    // The instrument's own exports: the demo song swung, and a full four-bar segment.
    OfflineInstrument instrument;
    instrument.instrument().sequences().parseSongChain("0, 0");
    write(folder, "export-song.mid", instrument.instrument().exports().grooveAsMidi(std::nullopt));
    Segment full;
    full.bars = 4;
    for (int step = 0; step < Segment::maxSteps; ++step)
        full.cell(step % kSlotCount, step) = static_cast<uint8_t>(1 + step);
    write(folder, "export-full.mid", GrooveMidi::write({full}, 71, 133.0, "full"));
}

// Hydrogen kits, behind the byte that picks a drumkit.xml (0) or an .h2drumkit archive (1): the
// drumkit.xml of every kit Debian ships (most name samples the fuzzer's folder lacks), and small
// kits of every generation naming the samples it has, as text and as archives.
void writeHydrogenSeeds(const juce::File& folder)
{
    const auto seed = [&](const juce::String& name, uint8_t kind, const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock input(&kind, 1);
        input.append(bytes.getData(), bytes.getSize());
        write(folder, name, input);
    };
    const auto text = [](const juce::String& xml)
    { return juce::MemoryBlock(xml.toRawUTF8(), xml.getNumBytesAsUTF8()); };

    for (const auto& kit :
         juce::File("/usr/share/hydrogen/data/drumkits").findChildFiles(juce::File::findDirectories, false))
    {
        juce::MemoryBlock xml;
        if (kit.getChildFile("drumkit.xml").loadFileAsData(xml))
            seed("debian-" + kit.getFileName().replaceCharacter(' ', '-'), 0, xml);
    }

    const juce::String generations[] = {
        "<drumkit_info><name>Own</name><instrumentList><instrument><name>Kick</name>"
        "<filename>kick.wav</filename><volume>0.9</volume><muteGroup>-1</muteGroup></instrument>"
        "<instrument><name>Tom</name><filename>sub/tom.flac</filename><pitchOffset>2</pitchOffset>"
        "</instrument></instrumentList></drumkit_info>",
        "<drumkit_info><name>Layers</name><instrumentList><instrument><name>Snare</name><volume>1</volume>"
        "<layer><filename>kick.wav</filename><min>0</min><max>0.5</max><gain>1</gain><pitch>0</pitch></layer>"
        "<layer><filename>snare.wav</filename><min>0.5</min><max>1</max><gain>0.7</gain><pitch>-1</pitch>"
        "</layer></instrument><instrument><name>Hat</name><muteGroup>0</muteGroup><layer>"
        "<filename>hat.wav</filename></layer></instrument><instrument><name>Open</name>"
        "<muteGroup>0</muteGroup><layer><filename>kick.wav</filename></layer></instrument></instrumentList>"
        "</drumkit_info>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><drumkit_info "
        "xmlns=\"http://www.hydrogen-music.org/drumkit\">"
        "<name>Components</name><instrumentList><instrument><name>Kick</name><volume>1</volume>"
        "<instrumentComponent><component_id>0</component_id><layer><filename>kick.wav</filename>"
        "<min>0</min><max>1</max><gain>1</gain></layer></instrumentComponent></instrument></instrumentList>"
        "</drumkit_info>",
    };
    const fixtures::ScratchFolder scratch;
    juce::MemoryBlock wav;
    const auto sample = fixtures::write(
        scratch, fixtures::Kind::wav16, "kick", 44100.0,
        fixtures::makeAudio(1, 200, [](int, int i) { return fixtures::sine(i, 300.0, 44100.0, 0.5f); }));
    if (sample == juce::File() || !sample.loadFileAsData(wav))
        std::exit(1);
    int index = 0;
    for (const auto& xml : generations)
    {
        seed("generation-" + juce::String(index), 0, text(xml));
        using Entry = TestArchive::Entry;
        const auto archive = scratch.file("kit.h2drumkit");
        if (!TestArchive::write(archive, {Entry{"Kit", {}, Entry::Type::folder, {}},
                                          Entry{"Kit/drumkit.xml", text(xml), Entry::Type::file, {}},
                                          Entry{"Kit/kick.wav", wav, Entry::Type::file, {}}}))
            std::exit(1);
        juce::MemoryBlock bytes;
        archive.loadFileAsData(bytes);
        seed("archive-" + juce::String(index++), 1, bytes);
    }
}

// SFZ kits by hand, naming the samples the fuzzer's folder holds: every header, #define and
// #include, comments, and each opcode the reader knows.
void writeSfzSeeds(const juce::File& folder)
{
    const char* const texts[] = {
        "<region> sample=kick.wav key=36\n<region> sample=snare.wav key=d2\n<region> sample=hat.wav "
        "key=f#2\n",
        "<control> default_path=sub\\\n<global> volume=-6\n<master> transpose=1\n<group> group_label=Toms "
        "lokey=40 hikey=43 pitch_keycenter=41\n<region> sample=tom.flac tune=-30 // comment\n",
        "#define $KICK 36\n#define $FILE kick\n<region> sample=$FILE.wav key=$KICK offset=10 end=300 "
        "volume=3\n"
        "/* block\n comment */\n#include \"included.sfz\"\n",
        "<group> group=1\n<region> sample=hat.wav key=42 region_label=Closed\n<group> group=2 off_by=1\n"
        "<region> sample=kick.wav key=46 lovel=64 hivel=127 seq_position=1 lorand=0\n"
        "<region> sample=snare.wav key=46 seq_position=2 trigger=attack pitch_keytrack=0\n",
        "<region> sample=kick.wav lokey=0 hikey=127 loop_mode=one_shot amp_veltrack=0\n<curve> v000=0\n"
        "<region> sample=gone.wav key=37\n",
        "<region> sample=kick.wav key=36 output=3 direction=reverse loop_mode=loop_continuous loop_start=20 "
        "loop_end=200\n<region> sample=snare.wav key=37 offset=50 end=300 loop_mode=loop_continuous "
        "loop_start=100 loop_end=40 output=9\n",
    };
    int index = 0;
    for (const auto* text : texts)
        write(folder, "hand-" + juce::String(index++) + ".sfz", text, std::strlen(text));
}

void writeTextSeeds(const juce::File& folder, std::initializer_list<std::string_view> texts)
{
    int index = 0;
    for (const auto text : texts)
        write(folder, "seed-" + juce::String(index++), text.data(), text.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File root(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    root.deleteRecursively();
    if (!root.createDirectory())
        return 1;

    writeAudioSeeds(root.getChildFile("audio"));
    writeOtherEncoderSeeds(root.getChildFile("audio"));
    writeKitSeeds(root.getChildFile("kit"));
    writeMidiSeeds(root.getChildFile("midi"));
    writeHydrogenSeeds(root.getChildFile("hydrogen"));
    writeSfzSeeds(root.getChildFile("sfz"));

    using namespace std::string_view_literals;
    writeTextSeeds(root.getChildFile("chain"),
                   {"0"sv, "0, 1, 1, 2"sv, "7;3 3,99,0"sv, "100 200 -1 1.5 abc 0012"sv, ",,; ;"sv,
                    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 "
                    "33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 "
                    "62 63 64 65 66"sv,
                    "99999999999999999999\t5\n6"sv});
    writeTextSeeds(
        root.getChildFile("args"),
        {"--help"sv, "-o\0out.wav\0--segment\0003"sv,
         "--kit\0a.qrnkit\0--song\0--tempo\000120.5\0--stems\0dir\0-o\0mix.flac"sv,
         "--midi\0x.mid\0--import\0005=kick.wav\0--import\00031=/tmp/s.aif\0--rate\00044100\0--block\000256"
         "\0--output\0o.wav"sv,
         "--bars\0004\0--save-kit\0k.qrnkit\0--segment\00099"sv, "-h\0--rate\0x"sv});

    for (const auto& seed : InputRegressionSeeds::all)
        write(root.getChildFile(seed.folder), seed.name, seed.bytes.data(), seed.bytes.size());
    return 0;
}

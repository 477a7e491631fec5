#include "kits/SfzKitFolder.h"

#include <cmath>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/MachineConstants.h"
#include "engine/MidiNoteMap.h"
#include "engine/PadName.h"
#include "engine/PlayRange.h"
#include "memory/MemoryLayout.h"
#include "persistence/SafeFileName.h"
#include "persistence/WholeFile.h"

namespace ostravel
{
namespace
{
constexpr int kWavBits = 16;
// A 12-bit value in the top 12 of the 32 bits the writer takes: x 16 in the 16-bit file.
constexpr int kMemoryValueShift = 32 - 12;
// SFZ's quietest volume, for a level of 0.
constexpr double kSilentVolume = -144.0;
constexpr int kCentsPerSemitone = 100;
// The longest name a folder may have on the common file systems, in bytes.
constexpr size_t kLongestFolderName = 255;

juce::String number(double value)
{
    auto text = juce::String(value, 6);
    // Plain decimals without trailing zeros: 0.5, -1.938200 -> -1.9382.
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text == "-0" ? juce::String("0") : text;
}

// A pad's name as an SFZ value: a value ends at a line break, a header, a comment or the next
// "name=", and leading and trailing spaces are trimmed, so none of those may be in it.
juce::String sfzValue(const juce::String& name)
{
    juce::String value;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        value += c < 32 || c == 127 ? juce::juce_wchar(' ')
                 : c == '<'         ? juce::juce_wchar('(')
                 : c == '>'         ? juce::juce_wchar(')')
                 : c == '='         ? juce::juce_wchar('-')
                                    : c;
    }
    while (value.contains("//"))
        value = value.replace("//", "/");
    return value.trim();
}

juce::String regionOf(const SfzPad& pad)
{
    const auto& settings = pad.settings;
    const int n = static_cast<int>(pad.samples.size());
    const auto range = computePlayRange(settings.start, settings.end, settings.loop, n);
    const int note = kFirstPadNote + pad.slot;

    // Whole semitones and the cents left, both toward zero: 5.5 -> +5 and 50 cents.
    const int cents = static_cast<int>(std::lround(static_cast<double>(settings.tune) * kCentsPerSemitone));
    const int transpose = cents / kCentsPerSemitone;
    // 0 dB is the default level, as a region without `volume` and the kit reader take it.
    const double volume = settings.level > 0.0f ? 20.0 * std::log10(static_cast<double>(settings.level) /
                                                                    static_cast<double>(PadSettings{}.level))
                                                : kSilentVolume;
    const auto label = sfzValue(pad.name);

    juce::String text;
    text << "// " << padName(pad.slot) << " " << label << ": decay " << number(settings.decay)
         << " s, output " << (settings.output + 1) << "\n";
    text << "<region>\n";
    text << "sample=" << sfzSampleFileName(pad.slot, pad.name) << "\n";
    if (label.isNotEmpty())
        text << "region_label=" << label << "\n";
    text << "key=" << note << "\n";
    text << "volume=" << number(volume) << "\n";
    text << "transpose=" << transpose << "\n";
    text << "tune=" << (cents - transpose * kCentsPerSemitone) << "\n";
    text << "offset=" << range.start << "\n";
    text << "end=" << (range.end - 1) << "\n";
    if (range.loopLength > 0)
    {
        // The voice repeats the last loopLength samples it plays: at the range's end forwards,
        // at its start in reverse.
        const int loopStart = settings.reverse ? range.start : range.end - range.loopLength;
        text << "loop_mode=loop_continuous\n";
        text << "loop_start=" << loopStart << "\n";
        text << "loop_end=" << (loopStart + range.loopLength - 1) << "\n";
    }
    else
        text << "loop_mode=one_shot\n";
    if (settings.reverse)
        text << "direction=reverse\n";
    // The output itself (counted from 0, as SFZ counts outputs), and one pad at a time on it.
    text << "output=" << settings.output << "\n";
    text << "group=" << (settings.output + 1) << "\n";
    text << "off_by=" << (settings.output + 1) << "\n";
    return text;
}

bool isFolderName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/') &&
           !name.containsChar('\\') && name.getNumBytesAsUTF8() <= kLongestFolderName;
}

} // namespace

juce::String sfzSampleFileName(int slot, const juce::String& name)
{
    // No "=" either: in the .sfz, " b=" inside the name would start an opcode.
    return safeFileName(padName(slot) + " " + name.replaceCharacter('=', '-'), padName(slot)) + ".wav";
}

juce::String sfzText(const std::vector<SfzPad>& pads)
{
    juce::String text;
    const auto rate = juce::String(static_cast<int>(kMemoryRate));
    text << "// An Ostravel kit: " << static_cast<int>(pads.size()) << " pads, each sample the memory's own\n"
         << "// 12-bit values at " << rate << " Hz (x 16 in 16-bit WAV). volume=0 is the pad's default\n"
         << "// level (" << number(static_cast<double>(PadSettings{}.level))
         << "); region_label is the pad's name.\n"
         << "// What SFZ cannot carry:\n"
         << "// - the instrument plays its 12-bit memory at " << rate << " Hz without interpolation,\n"
         << "//   stepping through the samples at the pad's pitch; an SFZ player resamples and\n"
         << "//   interpolates;\n"
         << "// - the output filters: the dynamic filters of outputs 1 and 2 and the fixed low-passes of\n"
         << "//   outputs 3 to 6, as set on the panel;\n"
         << "// - each pad's decay (the fade to -60 dB over its decay time; 2.5 s holds the level),\n"
         << "//   noted above each region;\n"
         << "// - the outputs: each plays one pad at a time, written here as a choke group per output\n"
         << "//   (group and off_by are the output's number; output counts them from 0).\n\n";
    for (const auto& pad : pads)
        text << regionOf(pad) << "\n";
    return text;
}

juce::MemoryBlock memoryWavOf(const std::vector<int16_t>& samples)
{
    juce::MemoryBlock file;
    auto stream = std::make_unique<juce::MemoryOutputStream>(file, false);
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), kMemoryRate, 1, kWavBits, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now

    std::vector<int> wide(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        wide[i] = static_cast<int>(static_cast<unsigned>(samples[i]) << kMemoryValueShift);
    const int* channels[] = {wide.data(), nullptr};
    const bool written = writer->write(channels, static_cast<int>(wide.size()));
    writer.reset(); // completes the header
    return written ? file : juce::MemoryBlock();
}

SfzFolder sfzFolderFiles(const std::vector<SfzPad>& pads, const juce::String& folderName)
{
    SfzFolder folder;
    if (pads.empty())
        folder.refusal = KitExportOutcome::Kind::emptyKit;
    else if (!isFolderName(folderName))
        folder.refusal = KitExportOutcome::Kind::badName;
    if (folder.refusal != KitExportOutcome::Kind::exported)
        return folder;

    for (const auto& pad : pads)
    {
        auto wav = memoryWavOf(pad.samples);
        if (wav.getSize() == 0)
        {
            folder.refusal = KitExportOutcome::Kind::unwritable;
            folder.files.clear();
            return folder;
        }
        folder.files.push_back({sfzSampleFileName(pad.slot, pad.name), std::move(wav)});
    }
    const auto text = sfzText(pads).toStdString();
    folder.files.push_back(
        {safeFileName(folderName, "kit") + ".sfz", juce::MemoryBlock(text.data(), text.size())});
    return folder;
}

KitExportOutcome::Kind writeSfzFolder(const std::vector<SfzPad>& pads, const juce::File& target,
                                      const WholeFileWriter& write)
{
    const auto folder = sfzFolderFiles(pads, target.getFileName());
    if (folder.refusal != KitExportOutcome::Kind::exported)
        return folder.refusal;
    switch (writeNewFolder(target, folder.files, write))
    {
        case NewFolderWrite::written:
            return KitExportOutcome::Kind::exported;
        case NewFolderWrite::exists:
            return KitExportOutcome::Kind::folderExists;
        case NewFolderWrite::unwritable:
            return KitExportOutcome::Kind::unwritable;
    }
    return KitExportOutcome::Kind::unwritable;
}
} // namespace ostravel

// Feeds arbitrary command lines to the renderer's argument parser: the input is split at zero
// bytes into arguments. The parser only reads the arguments (no file is opened or written
// here); whatever it accepts is within the renderer's limits, and it never crashes.
#include <cstdint>

#include <juce_core/juce_core.h>

#include "RenderOptions.h"
#include "engine/MachineConstants.h"

using namespace ostravel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A command line reaches the renderer as zero-terminated strings; the framework takes them
    // as UTF-8, so other byte sequences are not inputs the parser sees.
    juce::StringArray arguments;
    const auto* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i < size && data[i] != 0)
            continue;
        const auto length = static_cast<int>(i - start);
        if (!juce::CharPointer_UTF8::isValidString(text + start, length))
            return -1;
        arguments.add(juce::String::fromUTF8(text + start, length));
        start = i + 1;
    }

    // A directory that is never created: relative paths are only joined to it.
    const auto parsed = parseRenderArguments(arguments, juce::File("/nonexistent/ostravel-fuzz"));
    if (!parsed.ok())
        return 0;

    const auto& options = parsed.options;
    if (options.segment && (*options.segment < 0 || *options.segment > RenderLimits::highestSegment))
        __builtin_trap();
    if (options.bars && (*options.bars < RenderLimits::fewestBars || *options.bars > RenderLimits::mostBars))
        __builtin_trap();
    if (options.tempo &&
        !(*options.tempo >= RenderLimits::slowestTempo && *options.tempo <= RenderLimits::fastestTempo))
        __builtin_trap();
    if (options.sampleRate < RenderLimits::lowestRate || options.sampleRate > RenderLimits::highestRate)
        __builtin_trap();
    if (options.blockSize < RenderLimits::smallestBlock || options.blockSize > RenderLimits::largestBlock)
        __builtin_trap();
    for (const auto& request : options.imports)
        if (request.slot < 0 || request.slot >= kSlotCount)
            __builtin_trap();
    return 0;
}

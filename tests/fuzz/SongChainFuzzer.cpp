// Feeds arbitrary text to the song chain's reader. Whatever is typed, the chain read is never
// empty, holds at most 64 segment numbers in 0..99, and its text form reads back as the same
// chain: the kit stores the chain as that text, so it must survive a save.
#include <cstdint>

#include <juce_core/juce_core.h>

#include "sequencer/SongChain.h"

using namespace ostravel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The chain reaches the reader from a text box or a parsed document, always valid UTF-8.
    const auto* text = reinterpret_cast<const char*>(data);
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return -1;

    const auto chain = SongChain::parse(juce::String::fromUTF8(text, static_cast<int>(size)));
    if (chain.empty() || chain.size() > static_cast<size_t>(SongChain::maxEntries))
        __builtin_trap();
    for (const auto segment : chain)
        if (segment < 0 || segment > kHighestSegment)
            __builtin_trap();

    const auto formatted = SongChain::format(chain);
    const auto again = SongChain::parse(formatted);
    if (again != chain || SongChain::format(again) != formatted)
        __builtin_trap(); // the stored text reads back as another chain
    return 0;
}

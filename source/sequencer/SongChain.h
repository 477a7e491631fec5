#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "sequencer/Segment.h"

namespace ostravel
{
// The song: the segment numbers the sequencer plays one after the other. The user types it as
// text and the kit stores it as text, so the text form is the chain's canonical form.
namespace SongChain
{
inline constexpr int maxEntries = 64;

// Reads a chain from text. Tokens are separated by commas, blanks and semicolons; a token made
// only of the digits 0-9 is a segment number (above 99 it becomes 99), every other token
// (empty, signed, decimal, letters, tabs or line breaks inside) is dropped without a message.
// At most 64 entries are read. The result is never empty: no valid number gives the chain "0".
std::vector<int> parse(const juce::String& text);

// The entries in decimal joined with ", ", e.g. "0, 1, 1, 2".
juce::String format(const std::vector<int>& chain);
} // namespace SongChain
} // namespace ostravel

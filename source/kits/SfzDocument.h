#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The text of an SFZ file, read into its regions: the subset drum kits use. Headers <control>,
// <global>, <master>, <group> and <region>, each level inheriting the opcodes of the levels
// above it; `#define $NAME value` and `#include "file"`; line and block comments. Opcodes of
// other headers and opcodes the kit reader does not know are counted, not kept.
struct SfzRegion
{
    std::map<juce::String, juce::String> opcodes; // the region's own and every inherited one
    int line = 0;
};

struct SfzDocument
{
    enum class Outcome
    {
        read,
        damaged // `line` (of `file`): broken syntax, a failed #include or #include nesting too deep
    };
    Outcome outcome = Outcome::read;
    int line = 0;
    juce::String detail;
    juce::String defaultPath; // <control>'s default_path
    std::vector<SfzRegion> regions;
    int unknownOpcodes = 0;
};

// The opcodes a region keeps; every other one is ignored and counted.
bool isKnownSfzOpcode(const juce::String& opcode);

// Loads the text of an #include: the path as the file writes it; nothing when it cannot be
// read or may not be (it leads out of the kit's folder).
using SfzIncludeLoader = std::function<std::optional<juce::String>(const juce::String& path)>;

SfzDocument readSfzDocument(const juce::String& text, const SfzIncludeLoader& loadInclude);

// A key as an SFZ file writes it: a MIDI number, or a note name such as c4 (60), f#2 or eb-1.
std::optional<int> parseSfzKey(const juce::String& value);
} // namespace ostravel

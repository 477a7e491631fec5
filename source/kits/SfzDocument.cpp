/*
 * Reads SFZ text into a document of regions, each holding its opcodes after inheritance, and turns
 * SFZ key values into note numbers. readSfzDocument runs one SfzParser, which walks the text
 * character by character and calls itself for each #include, so definitions, the current header
 * and the open region carry over between files. Opcodes are collected per header level, and a
 * region is merged with its outer levels only when the next header or the end of the text closes
 * it. The first damage stops the parse, and the document then keeps no regions.
 */
#include "kits/SfzDocument.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ostravel
{
namespace
{
// Deeper #include nesting than this is taken as a loop.
constexpr int kDeepestInclude = 16;

// The header that the opcodes being read belong to; `none` holds until the first header.
enum class Level
{
    none,
    control,
    global,
    master,
    group,
    region,
    other // a header the kit reader has no use for: its opcodes are ignored
};

// Expects the header without its brackets and compares it exactly; a name outside the table is not
// an error but becomes `other`.
Level levelOf(const juce::String& header)
{
    static const std::array<std::pair<const char*, Level>, 5> levels{{{"control", Level::control},
                                                                      {"global", Level::global},
                                                                      {"master", Level::master},
                                                                      {"group", Level::group},
                                                                      {"region", Level::region}}};
    for (const auto& [name, level] : levels)
        if (header == name)
            return level;
    return Level::other;
}

// `$` counts as part of a name so that a defined variable can stand inside an opcode's name.
bool isNameCharacter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_' || c == '$';
}

using Opcodes = std::map<juce::String, juce::String>;

// The text as UTF-32: the parser reads it character by character, and a juce::String finds its
// n-th character by walking from the start.
class SfzText
{
public:
    explicit SfzText(const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            chars.push_back(p.getAndAdvance());
        // The framework's conversions read the character at a range's end: it must be there.
        chars.push_back(0);
    }

    // Leaves out the closing zero that the constructor adds.
    int length() const noexcept { return static_cast<int>(chars.size()) - 1; }

    // 0 outside the text.
    juce::juce_wchar operator[](int i) const noexcept
    {
        return i >= 0 && i < length() ? chars[static_cast<size_t>(i)] : 0;
    }

    // Takes the characters from start up to but not including end. Out-of-range bounds are clamped
    // and an end before the start gives empty text, so the -1 of a failed indexOf can be passed
    // in.
    juce::String substring(int start, int end) const
    {
        start = std::clamp(start, 0, length());
        end = std::clamp(end, start, length());
        return juce::String(juce::CharPointer_UTF32(chars.data() + start),
                            juce::CharPointer_UTF32(chars.data() + end));
    }

    // The first place at or after `from` where `needle` (ASCII) starts, or -1.
    int indexOf(int from, const char* needle) const noexcept
    {
        const auto size = static_cast<int>(std::strlen(needle));
        for (int i = std::max(from, 0); i + size <= length(); ++i)
        {
            int k = 0;
            while (k < size && chars[static_cast<size_t>(i + k)] == static_cast<juce::juce_wchar>(needle[k]))
                ++k;
            if (k == size)
                return i;
        }
        return -1;
    }

private:
    std::vector<juce::juce_wchar> chars;
};

// Holds what must outlive one file's parse: definitions, header levels and the open region. It
// keeps references to the document and the loader, so both must live longer than the parser.
class SfzParser
{
public:
    SfzParser(SfzDocument& result, const SfzIncludeLoader& loader)
        : document(result)
        , loadInclude(loader)
    {
    }

    // Parses one file's text; false once the document is damaged.
    bool parse(const juce::String& source, int depth)
    {
        const SfzText text(source);
        const auto length = text.length();
        int position = 0;
        // Lines are counted per file, so damage inside an included file is reported with that
        // file's own line number.
        int line = 1;
        const auto at = [&](int i) { return text[i]; };
        // Records the first damage only, at the current line, and returns false so that a caller
        // can return its result directly.
        const auto damaged = [&](const juce::String& what)
        {
            if (document.outcome == SfzDocument::Outcome::read)
            {
                document.outcome = SfzDocument::Outcome::damaged;
                document.line = line;
                document.detail = what;
            }
            return false;
        };

        // Each branch either moves `position` forward or returns, which is what ends the loop.
        while (position < length)
        {
            const auto c = at(position);
            if (c == '\n')
            {
                ++line;
                ++position;
            }
            else if (juce::CharacterFunctions::isWhitespace(c))
                ++position;
            else if (c == '/' && at(position + 1) == '/')
            {
                // Stops on the line break instead of passing it, so that the branch above counts
                // the line.
                while (position < length && at(position) != '\n')
                    ++position;
            }
            else if (c == '/' && at(position + 1) == '*')
            {
                const auto end = text.indexOf(position + 2, "*/");
                if (end < 0)
                    return damaged("a comment that never ends");
                // The comment is skipped in one step, so its line breaks are counted here. When it
                // never ends, the damage is reported at the line where it began.
                line += text.substring(position, end).retainCharacters("\n").length();
                position = end + 2;
            }
            else if (c == '<')
            {
                // Without a ">" the end is -1 and the header comes out empty. Only lower-case
                // letters and "_" pass: "<curve>" is accepted and its opcodes ignored, while
                // "<Region>" is damage.
                const auto end = text.indexOf(position, ">");
                const auto header = text.substring(position + 1, end);
                if (end < 0 || header.isEmpty() || !header.containsOnly("abcdefghijklmnopqrstuvwxyz_"))
                    return damaged("a broken header");
                enter(levelOf(header), line);
                position = end + 1;
            }
            else if (c == '#')
            {
                // A directive takes the rest of its line; the line break stays for the main loop
                // to count.
                auto end = position + 1;
                while (end < length && at(end) != '\n')
                    ++end;
                const auto directive = text.substring(position + 1, end).trim();
                position = end;
                if (directive.startsWith("define"))
                {
                    // The name ends at the first space or tab and the rest is the value, which may
                    // be empty: "#define $KEY 36" gives "$KEY" and "36". A lone "$" is refused.
                    const auto rest = directive.substring(6).trim();
                    const auto name = rest.upToFirstOccurrenceOf(" ", false, false)
                                          .upToFirstOccurrenceOf("\t", false, false);
                    if (!name.startsWithChar('$') || name.length() < 2)
                        return damaged("a broken #define");
                    define(name, rest.substring(name.length()).trim());
                }
                else if (directive.startsWith("include"))
                {
                    const auto quoted = directive.substring(7).trim();
                    if (quoted.length() < 2 || !quoted.startsWithChar('"') || !quoted.endsWithChar('"'))
                        return damaged("a broken #include");
                    // The quotes come off first, then the definitions made so far are applied, so
                    // a path can hold a variable.
                    const auto path = substitute(quoted.substring(1, quoted.length() - 1));
                    // The first file has depth 0, so a file at depth 16 is still read but may not
                    // include another.
                    if (depth >= kDeepestInclude)
                        return damaged("#include nested too deep");
                    // An empty loader counts as a file that cannot be read.
                    const auto included = loadInclude ? loadInclude(path) : std::nullopt;
                    if (!included.has_value())
                        return damaged("#include \"" + path + "\" cannot be read");
                    // The included text continues in the same state: its opcodes can add to a
                    // region opened before the #include, and its definitions hold afterwards. Its
                    // damage is already recorded, so only false is passed on.
                    if (!parse(*included, depth + 1))
                        return false;
                }
                else
                    return damaged("an unknown directive");
            }
            else if (isNameCharacter(c))
            {
                auto end = position;
                while (end < length && isNameCharacter(at(end)))
                    ++end;
                if (at(end) != '=')
                    return damaged("text that is no opcode");
                const auto name = substitute(text.substring(position, end));
                const auto valueStart = end + 1;
                // Values may contain spaces, so the end has to be searched for: in "sample=Kick
                // 1.wav key=36" the value is "Kick 1.wav".
                const auto valueEnd = endOfValue(text, valueStart);
                set(name, substitute(text.substring(valueStart, valueEnd).trim()));
                position = valueEnd;
            }
            else
                return damaged("text that is no opcode");
        }
        return true;
    }

    // The last region has no header after it to close it. This is called once after the outermost
    // text, not after each include, as a region may go on past an included file.
    void finish() { closeRegion(); }

private:
    // A value runs to the end of its line, a comment, a header or the next "name=".
    static int endOfValue(const SfzText& text, int start)
    {
        const auto length = text.length();
        for (int i = start; i < length; ++i)
        {
            const auto c = text[i];
            if (c == '\n' || c == '\r' || c == '<' || (c == '/' && i + 1 < length && text[i + 1] == '/'))
                return i;
            // A next name can begin only after white space, so an "=" inside a word does not end
            // the value.
            if (!juce::CharacterFunctions::isWhitespace(c))
                continue;
            auto j = i + 1;
            while (j < length && (text[j] == ' ' || text[j] == '\t'))
                ++j;
            auto k = j;
            while (k < length && isNameCharacter(text[k]))
                ++k;
            // In "Kick 1.wav key=36" the space before "1" is passed over, because the name
            // characters stop at "."; the space before "key" ends the value, because "=" follows
            // directly.
            if (k > j && k < length && text[k] == '=')
                return i;
        }
        return length;
    }

    // One pass over the value: a replacement is not searched again, so definitions that name
    // each other cannot grow a value without end.
    juce::String substitute(const juce::String& value) const
    {
        if (!value.containsChar('$') || defines.empty())
            return value;
        juce::String result;
        for (auto p = value.getCharPointer(); !p.isEmpty();)
        {
            const auto match =
                p.operator*() != '$'
                    ? defines.end()
                    : std::find_if(defines.begin(), defines.end(),
                                   [&](const auto& d) {
                                       // Compares only as many characters as the defined name has,
                                       // so text may follow it directly: with $KICK as 36,
                                       // "$KICK3" becomes "363". A "$" that starts no defined name
                                       // is copied as it is.
                                       return p.compareUpTo(d.first.getCharPointer(), d.first.length()) == 0;
                                   });
            if (match == defines.end())
            {
                result += p.getAndAdvance();
                continue;
            }
            result += match->second;
            p += match->first.length();
        }
        return result;
    }

    // A name defined again takes the new value in its old place. Text read earlier keeps the old
    // one, since values are substituted as they are read.
    void define(const juce::String& name, const juce::String& value)
    {
        const auto same =
            std::find_if(defines.begin(), defines.end(), [&](const auto& d) { return d.first == name; });
        if (same != defines.end())
        {
            same->second = value;
            return;
        }
        // Inserting before the first shorter name keeps the list ordered from long to short, which
        // substitute relies on to find the longest match first.
        const auto place = std::find_if(defines.begin(), defines.end(),
                                        [&](const auto& d) { return d.first.length() < name.length(); });
        defines.insert(place, {name, value});
    }

    void enter(Level level, int line)
    {
        // Must come before the levels are cleared: the open region still inherits from them.
        closeRegion();
        current = level;
        switch (level)
        {
            case Level::control:
                control.clear();
                break;
            case Level::global:
                // A new header also ends the levels nested in it, so a group's opcodes do not leak
                // into regions under the next <global> or <master>.
                global.clear();
                master.clear();
                group.clear();
                break;
            case Level::master:
                master.clear();
                group.clear();
                break;
            case Level::group:
                group.clear();
                break;
            case Level::region:
                region = SfzRegion{};
                region->line = line;
                break;
            case Level::none:
            case Level::other:
                break;
        }
    }

    // Merges the open region and hands it to the document; does nothing when none is open.
    void closeRegion()
    {
        if (!region.has_value())
            return;
        // The region's own opcodes win over the group's, the group's over the master's, and so on.
        auto merged = global;
        // Runs from the outer level to the inner one, each overwriting the last: volume=-6 in the
        // group and volume=0 in the region leave 0.
        for (const auto* level : {&master, &group, &region->opcodes})
            for (const auto& [name, value] : *level)
                merged[name] = value;
        region->opcodes = std::move(merged);
        document.regions.push_back(std::move(*region));
        // Keeps the next header or finish() from adding the same region again.
        region.reset();
    }

    // Files one opcode under the current header; a repeated name keeps the later value.
    void set(const juce::String& name, const juce::String& value)
    {
        if (current == Level::control && name == "default_path")
        {
            document.defaultPath = value;
            return;
        }
        // Counts opcodes the reader makes no use of, including known ones that stand before the
        // first header or under an ignored one.
        if (current == Level::none || current == Level::other || current == Level::control ||
            !isKnownSfzOpcode(name))
        {
            ++document.unknownOpcodes;
            return;
        }
        // The last branch is reached only at region level, where enter() has opened a region, so
        // `region` holds a value.
        auto& target = current == Level::global   ? global
                       : current == Level::master ? master
                       : current == Level::group  ? group
                                                  : region->opcodes;
        target[name] = value;
    }

    SfzDocument& document;
    const SfzIncludeLoader& loadInclude;
    // Longest names first, so that $KICK2 is not read as $KICK followed by 2.
    std::vector<std::pair<juce::String, juce::String>> defines;
    Level current = Level::none;
    Opcodes control, global, master, group;
    std::optional<SfzRegion> region;
};
} // namespace

// Names must match exactly, including their case.
bool isKnownSfzOpcode(const juce::String& opcode)
{
    static const juce::StringArray known{
        "sample",         "key",       "lokey",     "hikey",        "pitch_keycenter",
        "pitch_keytrack", "lovel",     "hivel",     "offset",       "end",
        "volume",         "tune",      "transpose", "group",        "off_by",
        "seq_position",   "lorand",    "trigger",   "region_label", "group_label",
        "output",         "direction", "loop_mode", "loop_start",   "loop_end"};
    return known.contains(opcode);
}

// Regions read before the damage are dropped, so a caller gets the whole text's regions or none.
SfzDocument readSfzDocument(const juce::String& text, const SfzIncludeLoader& loadInclude)
{
    SfzDocument document;
    SfzParser parser(document, loadInclude);
    if (parser.parse(text, 0))
        parser.finish();
    else
        document.regions.clear();
    return document;
}

// Takes a plain number or a note name in either case, and gives nothing for other text. The result
// is not limited to a note range; that is left to the caller.
std::optional<int> parseSfzKey(const juce::String& value)
{
    const auto trimmed = value.trim().toLowerCase();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.containsOnly("-0123456789"))
    {
        // Four characters at most, with a minus sign only in front: "-1" is read, "1-2" is not.
        if (trimmed.length() > 4 || trimmed.lastIndexOfChar('-') > 0)
            return std::nullopt;
        return trimmed.getIntValue();
    }
    // A note name: letter, an optional sharp or flat, an octave (c4 = 60, c-1 = 0).
    static const std::array<int, 7> semitones{9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    const auto letter = trimmed[0];
    if (letter < 'a' || letter > 'g')
        return std::nullopt;
    // The table starts at "a" but counts semitones from c, as octaves begin there.
    int note = semitones[static_cast<size_t>(letter - 'a')];
    int rest = 1;
    // The first letter is already taken, so a "b" here is a flat: "bb2" is 11 - 1 = 10, then (2 +
    // 1) * 12 + 10 = 46.
    if (trimmed[rest] == '#')
        ++note, ++rest;
    else if (trimmed[rest] == 'b')
        --note, ++rest;
    // The octave is required, so "c" alone gives nothing.
    const auto octave = trimmed.substring(rest);
    if (octave.isEmpty() || octave.length() > 3 || !octave.containsOnly("-0123456789") ||
        octave.lastIndexOfChar('-') > 0 || octave == "-")
        return std::nullopt;
    // Octave -1 starts at note 0, hence the + 1: "f#3" gives (3 + 1) * 12 + 6 = 54.
    return (octave.getIntValue() + 1) * 12 + note;
}
} // namespace ostravel

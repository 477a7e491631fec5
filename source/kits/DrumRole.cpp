/*
 * Works out what kind of drum a sound is, either from the words of its name or from its General
 * MIDI note, and groups the kinds into families. A name is first cut into lower-case words, which
 * are then compared whole against lists of known words, one kind after another. The first list
 * that matches decides, so the order of the tests is part of the result. Nothing is shared between
 * calls, and a name or note that fits no kind gives an empty result rather than DrumRole::other.
 */
#include "kits/DrumRole.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ostravel
{
namespace
{
// The words of a name in lower case: split at anything but letters and digits, between letters
// and digits, and where a lower-case letter is followed by an upper-case one.
std::vector<juce::String> wordsOf(const juce::String& name)
{
    std::vector<juce::String> words;
    juce::String word;
    // Zero means that no letter or digit stands directly before the current character: at the
    // start of the name and after each separator.
    juce::juce_wchar previous = 0;
    const auto finish = [&]
    {
        // Separators in a row, as in "Tom - Hi", end a word that is already empty; the check keeps
        // empty strings out of the list.
        if (word.isNotEmpty())
            words.push_back(word.toLowerCase());
        word.clear();
    };
    for (const auto c : name)
    {
        const bool letter = juce::CharacterFunctions::isLetter(c);
        const bool digit = juce::CharacterFunctions::isDigit(c);
        // The word ends before the character is added, so the character that reveals a boundary
        // starts the next word: "Snare1" gives "snare" and "1". Two capitals in a row are no
        // boundary, so "BDKick" stays the single word "bdkick".
        if (!letter && !digit)
            finish();
        else if (previous != 0 && (juce::CharacterFunctions::isDigit(previous) != digit ||
                                   (juce::CharacterFunctions::isLowerCase(previous) &&
                                    juce::CharacterFunctions::isUpperCase(c))))
            finish();
        if (letter || digit)
            word += c;
        previous = letter || digit ? c : 0;
    }
    // The loop ends a word only on meeting a later character, so the last one is still pending
    // here.
    finish();
    return words;
}

// The words of one name in their original order, which only firstOf depends on.
struct Words
{
    std::vector<juce::String> list;

    bool has(std::initializer_list<const char*> any) const
    {
        return std::any_of(
            list.begin(), list.end(),
            [&](const juce::String& word)
            { return std::any_of(any.begin(), any.end(), [&](const char* w) { return word == w; }); });
    }

    // The first word that starts with `prefix` and goes on with one of `rests` ("tomhi").
    bool hasJoined(const char* prefix, std::initializer_list<const char*> rests) const
    {
        // The remainder must equal one of the rests exactly: "tomhi" matches "tom" with "hi",
        // while "tom" alone or "tomhigher" does not.
        return std::any_of(list.begin(), list.end(),
                           [&](const juce::String& word)
                           {
                               return word.startsWith(prefix) &&
                                      std::any_of(
                                          rests.begin(), rests.end(),
                                          [&](const char* rest)
                                          { return word.substring(juce::String(prefix).length()) == rest; });
                           });
    }

    // Of `a` and `b`, the one whose word comes first in the name.
    DrumRole firstOf(std::initializer_list<const char*> a, DrumRole roleA,
                     std::initializer_list<const char*> b, DrumRole roleB) const
    {
        for (const auto& word : list)
        {
            if (std::any_of(a.begin(), a.end(), [&](const char* w) { return word == w; }))
                return roleA;
            if (std::any_of(b.begin(), b.end(), [&](const char* w) { return word == w; }))
                return roleB;
        }
        // Reached only when the name holds no word of either list; cymbalRole rules that out by
        // testing for both words first.
        return roleA;
    }
};

DrumRole hatRole(const Words& words)
{
    // A half-open hat rings less than an open one and more than a closed one: a hat of its own.
    if (words.has({"semi", "semiopen", "half", "halfopen", "swish", "choke", "choked"}))
        return DrumRole::hat;
    // Tested after the half-open words because "Half Open Hat" also contains "open" and would
    // otherwise count as fully open.
    if (words.has({"ohh", "open", "opened", "op"}))
        return DrumRole::openHat;
    if (words.has({"pedal", "pd", "ped", "foot"}))
        return DrumRole::pedalHat;
    if (words.has({"chh", "closed", "close", "cl"}))
        return DrumRole::closedHat;
    return DrumRole::hat;
}

std::optional<DrumRole> cymbalRole(const Words& words)
{
    // Either word may come with the other, so position decides: "Crash Ride" is a crash and "Ride
    // Crash" a ride.
    if (words.has({"ride", "crash"}))
        return words.firstOf({"ride"}, DrumRole::ride, {"crash"}, DrumRole::crash);
    if (words.has({"splash"}))
        return DrumRole::splash;
    if (words.has({"china"}))
        return DrumRole::china;
    // The general words come last, so that "Splash Cymbal" is a splash and only a cymbal of no
    // stated kind ends here.
    if (words.has({"cymbal", "cymbals", "cym"}))
        return DrumRole::cymbal;
    return std::nullopt;
}

std::optional<DrumRole> tomRole(const Words& words)
{
    const bool low = words.has({"low", "lo", "floor"}) || words.hasJoined("tom", {"low", "lo", "floor"});
    const bool mid = words.has({"mid", "middle"}) || words.hasJoined("tom", {"mid", "middle"});
    const bool high = words.has({"hi", "high"}) || words.hasJoined("tom", {"hi", "high"});
    // A pitch word alone does not make a tom: "Low Conga" sets `low` but returns nothing here,
    // which lets roleFromName go on to the conga test.
    if (!words.has({"tom", "toms", "floortom"}) &&
        !words.hasJoined("tom", {"low", "lo", "mid", "hi", "high"}))
        return std::nullopt;
    // Low wins over mid and mid over high when a name states several, so "Low Mid Tom" is a low
    // tom.
    return low ? DrumRole::lowTom : mid ? DrumRole::midTom : high ? DrumRole::highTom : DrumRole::tom;
}
} // namespace

DrumFamily familyOf(DrumRole role) noexcept
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a role added later without a family.
    switch (role)
    {
        case DrumRole::kick:
            return DrumFamily::kick;
        case DrumRole::snare:
            return DrumFamily::snare;
        case DrumRole::closedHat:
        case DrumRole::pedalHat:
        case DrumRole::openHat:
        case DrumRole::hat:
            return DrumFamily::hat;
        case DrumRole::ride:
        case DrumRole::crash:
        case DrumRole::splash:
        case DrumRole::china:
        case DrumRole::cymbal:
            return DrumFamily::cymbal;
        case DrumRole::lowTom:
        case DrumRole::midTom:
        case DrumRole::highTom:
        case DrumRole::tom:
            return DrumFamily::tom;
        case DrumRole::clap:
        case DrumRole::rim:
        case DrumRole::shaker:
        case DrumRole::cowbell:
        case DrumRole::conga:
        case DrumRole::percussion:
        case DrumRole::other:
            break;
    }
    return DrumFamily::other;
}

std::optional<DrumRole> roleFromName(const juce::String& name)
{
    const Words words{wordsOf(name)};
    // A cajon stands in for a kit: its bass is the kick, its slap the snare.
    const bool cajon = words.has({"cajon"});
    // "bass" by itself is not enough, since it may name another instrument; it needs "drum" beside
    // it or a cajon. Being tested first, a kick word wins over any other: "Snare Kick" is a kick.
    if (words.has({"kick", "kik", "bd", "bassdrum", "kickdrum"}) ||
        (words.has({"bass"}) && words.has({"drum"})) || (cajon && words.has({"thump", "bass"})))
        return DrumRole::kick;
    // "Snare Rimshot" is a snare played on its rim; a rim click without the snare's name is a rim.
    if (words.has({"snare", "sd", "snr"}) || (cajon && words.has({"slap"})))
        return DrumRole::snare;
    if (words.has({"hat", "hats", "hihat", "hh", "ohh", "chh", "hhat"}))
        return hatRole(words);
    // An empty result means no cymbal word was found, and the search moves on to the next kind.
    if (const auto cymbal = cymbalRole(words))
        return cymbal;
    if (const auto tom = tomRole(words))
        return tom;
    if (words.has({"clap", "claps", "handclap", "snap", "snaps"}))
        return DrumRole::clap;
    if (words.has({"rim", "rimshot", "rimclick", "stick", "sidestick"}))
        return DrumRole::rim;
    if (words.has({"shaker", "shakers", "shake", "maraca", "maracas", "cabasa"}))
        return DrumRole::shaker;
    if (words.has({"cowbell"}) || (words.has({"cow"}) && words.has({"bell"})))
        return DrumRole::cowbell;
    if (words.has({"conga", "congas", "tumba", "quinto"}))
        return DrumRole::conga;
    // A cajon whose name has no stroke word matched above, such as plain "Cajon", ends up here as
    // percussion.
    if (words.has({"tambourine", "tamb",      "tambo",   "clave",    "claves", "agogo",   "bongo",
                   "bongos",     "woodblock", "block",   "triangle", "guiro",  "timbale", "timbales",
                   "whistle",    "vibraslap", "djembe",  "cajon",    "cuica",  "perc",    "percussion",
                   "dunun",      "dununba",   "sangban", "kenkeni"}))
        return DrumRole::percussion;
    return std::nullopt;
}

std::optional<DrumRole> roleFromGeneralMidiNote(int note) noexcept
{
    // Notes with a role of their own are picked out first. The six tom notes fall in pairs from
    // low to high, so 45 counts as a mid tom although General MIDI calls it a low one.
    switch (note)
    {
        case 35:
        case 36:
            return DrumRole::kick;
        case 37:
            return DrumRole::rim;
        case 38:
        case 40:
            return DrumRole::snare;
        case 39:
            return DrumRole::clap;
        case 41:
        case 43:
            return DrumRole::lowTom;
        case 45:
        case 47:
            return DrumRole::midTom;
        case 48:
        case 50:
            return DrumRole::highTom;
        case 42:
            return DrumRole::closedHat;
        case 44:
            return DrumRole::pedalHat;
        case 46:
            return DrumRole::openHat;
        case 49:
        case 57:
            return DrumRole::crash;
        case 51:
        case 53: // the ride's bell
        case 59:
            return DrumRole::ride;
        case 52:
            return DrumRole::china;
        case 55:
            return DrumRole::splash;
        case 56:
            return DrumRole::cowbell;
        case 62:
        case 63:
        case 64:
            return DrumRole::conga;
        case 69:
        case 70:
            return DrumRole::shaker;
        default:
            break;
    }
    // Takes what the switch left over: 60 is percussion, while 62 has already returned as a conga.
    // Together they give every note from 35 to 81 a role; 34, 82 and a note of -1 give nothing.
    if (note == 54 || note == 58 || (note >= 60 && note <= 81))
        return DrumRole::percussion;
    return std::nullopt;
}
} // namespace ostravel

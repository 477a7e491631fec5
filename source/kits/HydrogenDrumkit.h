#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace ostravel
{
// The text of a Hydrogen drumkit.xml, read into what a pad needs: every instrument in document
// order with the one sample a full-velocity hit plays. Reads every generation of the file:
// instruments with a `filename` of their own, with `layer`s, and with `instrumentComponent`s
// holding `layer`s; tags with or without a namespace prefix.
struct HydrogenInstrument
{
    juce::String name;
    juce::String sampleFile; // as the kit writes it; empty when the instrument has no sound
    double gain = 1.0;       // the instrument's volume times the chosen layer's gain
    double pitch = 0.0;      // semitones: the instrument's pitch offset plus the layer's pitch
    int muteGroup = -1;      // >= 0: the instruments of one group cut each other off
    int midiNote = -1;       // the note the instrument sends and answers to, 0..127; -1: none
};

struct HydrogenDrumkit
{
    enum class Outcome
    {
        read,
        damaged, // not well-formed XML
        notAKit  // well-formed, but no drumkit_info
    };
    Outcome outcome = Outcome::damaged;
    juce::String name;
    std::vector<HydrogenInstrument> instruments;
};

HydrogenDrumkit readHydrogenDrumkit(const juce::String& xmlText);
} // namespace ostravel

#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace ostravel
{
// What an instrument of a kit is to a drummer, read from what the kit says about it: its name,
// the General MIDI note it gives it, the mute group it puts it in. The pads and outputs of an
// opened kit are laid out by it (KitLayout.h).
enum class DrumRole
{
    kick,
    snare,
    closedHat,
    pedalHat,
    openHat,
    hat, // a hat sound neither closed, pedal nor open: half-open, choked, a swish
    ride,
    crash,
    splash,
    china,
    cymbal,
    lowTom, // low and floor toms
    midTom,
    highTom,
    tom, // a tom of no stated pitch
    clap,
    rim, // rim clicks and side sticks
    shaker,
    cowbell,
    conga,
    percussion, // other hand and small percussion: tambourine, clave, agogo, bongo, woodblock...
    other
};

// The roles a rule about outputs names together: kicks, snares, hats, cymbals, toms, the rest.
enum class DrumFamily
{
    kick,
    snare,
    tom,
    hat,
    cymbal,
    other
};

inline constexpr int kDrumFamilyCount = 6;

DrumFamily familyOf(DrumRole role) noexcept;

// The role an instrument's name states, or nothing when no word of it names one. Words are
// whole ("BD", not the letters inside "abduct"), split at spaces, punctuation, digits and
// lower-to-upper case changes ("BassDrum", "Snare1", "tomhi2").
std::optional<DrumRole> roleFromName(const juce::String& name);

// The role of a General MIDI percussion note (35..81), or nothing outside them.
std::optional<DrumRole> roleFromGeneralMidiNote(int note) noexcept;
} // namespace ostravel

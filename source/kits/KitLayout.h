#pragma once

#include <array>
#include <cstdint>

#include "kits/ForeignKit.h"

namespace ostravel
{
// Where an opened kit's sounds go, so that the demo beat and a drummer's habits play on it, and
// so that no hit cuts off a drum it should sound with (the pads on one output cut each other).
//
// Pads: A1 kick, A2 snare, A3 closed hat, A4 open hat, A5 clap, A6 low tom, A7 rim or stick, A8
// shaker or other percussion, where the kit has them; then the kit's other sounds in its own
// order on the pads left.
//
// Outputs (1-2 sweep a filter down after every hit, 3-4 are 7 kHz low-passes, 5-6 10 kHz, 7-8
// open): kicks 1, snares 3, toms 5-6, hats 7, cymbals 8, so that no kick shares an output with a
// snare, hat or cymbal, no snare with a hat or cymbal, no hat with a cymbal, and no hat or cymbal
// sits behind the sweeping filter. All hats of the kit share one output (a closed or pedal hat
// cuts the open one, as a drummer's foot does) unless the kit puts them in mute groups of their
// own, each group then on one output; the sounds of one mute group keep sharing one output. The
// rest go where they cut the fewest of the others.
//
// A kit that routes every one of its sounds to an output itself (an SFZ kit with an `output` on
// every region) has been laid out by its maker: it keeps its keys and outputs.
struct KitLayoutSummary
{
    bool byRole = false; // false: the kit kept its own pads and outputs
    // Of each family: how many pads hold one, and the outputs they play on (bit k: output k + 1).
    std::array<int, kDrumFamilyCount> pads{};
    std::array<uint8_t, kDrumFamilyCount> outputs{};
};

// Gives every pad its role (KitRoles.h), then moves the pads and sets their outputs as above.
KitLayoutSummary layOutByRole(ForeignKit& kit);
} // namespace ostravel

#pragma once

#include "kits/ForeignKit.h"

namespace ostravel
{
// Gives every pad of a kit its role from what the kit says: the name first; where the name
// names none, the General MIDI note the kit gives the sound, when no other sound of the kit has
// that note (kits that give every instrument the same note say nothing by it); where neither
// does, a sound the kit mutes together with hats is a hat. Everything else is "other".
void assignDrumRoles(ForeignKit& kit);
} // namespace ostravel

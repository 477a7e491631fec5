/*
 * Gives each filled pad of a kit a drum role in two passes over the pads. The first settles a role
 * from the pad's name or its note; the second looks at mute groups, and has to come later because
 * it reads the roles the first one gave.
 */
#include "kits/KitRoles.h"

#include <algorithm>

namespace ostravel
{
namespace
{
// The count includes the asking pad itself, so exactly one means no other pad has this note.
bool noteIsOwn(const ForeignKit& kit, int note)
{
    return note >= 0 &&
           std::count_if(kit.pads.begin(), kit.pads.end(),
                         [&](const auto& pad) { return pad.has_value() && pad->note == note; }) == 1;
}
} // namespace

void assignDrumRoles(ForeignKit& kit)
{
    // Remembers which roles rest on a name or note, so that the second pass leaves those alone.
    std::array<bool, kSlotCount> stated{};
    for (size_t slot = 0; slot < kit.pads.size(); ++slot)
    {
        auto& pad = kit.pads[slot];
        if (!pad.has_value())
            continue;
        auto role = roleFromName(pad->name);
        if (!role.has_value() && noteIsOwn(kit, pad->note))
            role = roleFromGeneralMidiNote(pad->note);
        pad->role = role.value_or(DrumRole::other);
        stated[slot] = role.has_value();
    }
    for (size_t slot = 0; slot < kit.pads.size(); ++slot)
    {
        auto& pad = kit.pads[slot];
        if (!pad.has_value() || stated[slot] || pad->chokeGroup < 0)
            continue;
        const bool mutedWithHats = std::any_of(kit.pads.begin(), kit.pads.end(),
                                               [&](const auto& other)
                                               {
                                                   return other.has_value() &&
                                                          other->chokeGroup == pad->chokeGroup &&
                                                          familyOf(other->role) == DrumFamily::hat;
                                               });
        if (mutedWithHats)
            pad->role = DrumRole::hat;
    }
}
} // namespace ostravel

#pragma once

#include "engine/MachineConstants.h"

namespace ostravel
{
// What the instrument reads from MIDI: note-ons of notes 36..67 play pad slots 0..31, and the
// All Sound Off and All Notes Off controllers silence every voice.
inline constexpr int kFirstPadNote = 36;
inline constexpr int kLastPadNote = kFirstPadNote + kSlotCount - 1; // 67
// The channel the instrument writes its notes on (it reads every channel).
inline constexpr int kDrumChannel = 10;
inline constexpr int kAllSoundOffController = 120;
inline constexpr int kAllNotesOffController = 123;
} // namespace ostravel

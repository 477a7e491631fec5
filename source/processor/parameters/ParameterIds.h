#pragma once

#include <array>

#include "engine/MachineConstants.h"

namespace ostravel
{
// Parameter IDs are part of every saved kit and of the host's automation data: never rename them.
namespace ParameterIds
{
inline constexpr const char* master = "master";
inline constexpr const char* input = "input";
inline constexpr const char* tempo = "tempo";
inline constexpr const char* pattern = "pattern";
inline constexpr const char* swing = "swing";
inline constexpr const char* sync = "sync";
inline constexpr const char* song = "song";
inline constexpr const char* dynamics = "dynamics";
inline constexpr const char* filters = "filters";
inline constexpr const char* directRaw = "directRaw";
inline constexpr const char* allocate = "allocate";
inline constexpr const char* cutoff = "cutoff";
inline constexpr const char* resonance = "resonance";
inline constexpr const char* fdecay = "fdecay";
inline constexpr const char* speed = "speed";

inline constexpr int globalCount = 15;
inline constexpr int membersPerPad = 8;
inline constexpr int totalCount = globalCount + kSlotCount * membersPerPad; // 271

// The eight members of every pad, in the order of their ID suffixes below.
enum class PadMember
{
    level,
    tune,
    decay,
    out,
    start,
    end,
    loop,
    reverse
};

inline constexpr std::array<const char*, membersPerPad> padSuffixes{"level", "tune", "decay", "out",
                                                                    "start", "end",  "loop",  "reverse"};
inline constexpr std::array<const char*, membersPerPad> padNameSuffixes{
    "Level", "Tune", "Decay", "Output", "Start", "End", "Loop length", "Reverse"};
} // namespace ParameterIds
} // namespace ostravel

#pragma once

#include <cstdint>

namespace ostravel
{
// The random choices of a segment's cells: whether a step plays in a pass, and how far each hit
// moves in time and velocity. Each is a function of where it falls alone (the segment's seed,
// the pad, the step, which pass of the segment this is, which repeat of the step), so that a
// render, a locate or a restore plays the same choices with no history kept and nothing
// allocated.
namespace StepChoice
{
enum class Purpose : uint32_t
{
    chance = 1,
    time = 2,
    velocity = 3
};

// 64 well-mixed bits of the place.
uint64_t hash(int seed, int pad, int step, int64_t pass, int repeat, Purpose purpose) noexcept;

// Whether a step of `chance` percent (1..100) plays in that pass.
bool plays(int chance, int seed, int pad, int step, int64_t pass) noexcept;

// A value in [-1, 1) for the spread of a hit's time or velocity.
double spread(int seed, int pad, int step, int64_t pass, int repeat, Purpose purpose) noexcept;
} // namespace StepChoice
} // namespace ostravel

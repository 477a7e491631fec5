#pragma once

#include <vector>

namespace ostravel
{
// A Euclidean rhythm: `hits` hits over `steps` steps, spread as evenly as possible, the first
// step always a hit, then the whole pattern turned `rotation` steps later (the hit on step 0
// moves to step `rotation`, and what falls off the end comes round to the start). 5 over 16
// gives x..x..x..x..x...., 3 over 8 turned by one gives .x..x..x. Hits are clamped to 0..steps;
// a rotation of any size, negative too, is taken modulo the steps. Empty for steps below 1.
std::vector<bool> euclideanRhythm(int hits, int steps, int rotation = 0);
} // namespace ostravel

#pragma once

namespace ostravel
{
// How the engine works its arithmetic out. Both forms compute the same sound; they differ in
// the order of the operations and in the work they skip.
// - fast: what the instrument plays with. The dynamic filters run in the short-chain
//   arrangement (ShortChainLadder.h) with sweep gains shared between hits, a filter at rest on a
//   silent input is not run (it would give +0 and stay at rest), and while everything is at rest
//   the callback only moves the clocks.
// - plain: the arithmetic exactly as it is written, sample by sample: each dynamic filter's exp
//   and tan every host sample, its ladder in the written order (DynamicFilter.h), no shortcut
//   when idle. The reference the tests and the benchmark hold the fast form against: within
//   1e-6 on outputs 1-2 and the Mix, identical on outputs 3-8.
enum class RenderingForm
{
    fast,
    plain
};
} // namespace ostravel

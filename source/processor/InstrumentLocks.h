#pragma once

#include <juce_core/juce_core.h>

#include "processor/AudioHoldOff.h"

namespace ostravel
{
// The locks every part of the instrument shares, in the order they are taken (LockOrder.h):
// the edit history's `editOrder` (EditHistory), then `stateOrder`, then the framework's
// callback lock.
// - `callback`: the framework's callback lock, held by the audio callback around each block;
//   every other thread takes it only for a short copy or swap.
// - `stateOrder`: saves and restores, from any threads, one at a time (never taken by the audio
//   thread): a restore's kit and its parameters land together, and a save never copies one
//   restore's kit with another's parameters. Every edit holds it from its commit to the end of
//   its announcement. The slots change only with it held.
// - `audioHoldOff`: set by a command between its change under the lock and its parameter
//   notifications; the audio callback outputs silence meanwhile.
struct InstrumentLocks
{
    explicit InstrumentLocks(const juce::CriticalSection& callbackLock) noexcept
        : callback(callbackLock)
    {
    }

    const juce::CriticalSection& callback;
    juce::CriticalSection stateOrder;
    AudioHoldOff audioHoldOff;

    JUCE_DECLARE_NON_COPYABLE(InstrumentLocks)
};
} // namespace ostravel

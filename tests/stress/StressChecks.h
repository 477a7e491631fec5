#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "processor/Quarnel.h"
#include "support/MemoryInvariants.h"
#include "support/QuarnelTestAccess.h"

// The sample memory's invariants as the processor holds them now, read under its callback lock
// from any thread but the audio thread; empty when they hold.
inline std::string kitInvariantViolation(Quarnel& processor)
{
    const juce::ScopedLock lock(processor.getCallbackLock());
    return memoryInvariantViolation(QuarnelTestAccess::engine(processor));
}

// What one thread of the stress program expects: each failure is printed when it happens and
// fails the run at the end.
class StressChecks
{
public:
    void expect(bool condition, const char* message)
    {
        if (!condition)
        {
            std::fprintf(stderr, "FAILED: %s\n", message);
            failure.store(true);
        }
    }

    void checkInvariants(Quarnel& processor, const char* when)
    {
        const auto problem = kitInvariantViolation(processor);
        expect(problem.empty(), (juce::String(when) + ": " + problem).toRawUTF8());
    }

    bool failed() const { return failure.load(); }

private:
    std::atomic<bool> failure{false};
};

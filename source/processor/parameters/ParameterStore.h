#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/PadSettings.h"
#include "persistence/StateReader.h"
#include "processor/parameters/ParameterRefs.h"

namespace ostravel
{
// The instrument's parameters as the instrument sees them: the raw values the audio thread
// reads (`refs`), a count of pad parameter changes that tells it when to read the pads again,
// the gestures its commands and its history send, and the whole set as a tree for a save and a
// restore. The plug-in backs it with the framework's parameter tree, so that the host sees
// every gesture; an instrument with no host around it (a test, an offline render) with a plain
// store of its own.
//
// Threads: the raw values and the count on any thread, the audio thread included (atomics, no
// lock); everything else on any thread but the audio thread.
class ParameterStore
{
public:
    virtual ~ParameterStore() = default;

    // Every parameter's raw value, resolved once.
    const ParameterRefs& refs() const noexcept { return rawValues; }
    // One pad's parameters read through `refs`: no strings, no look-ups, safe on any thread.
    PadSettings padSettings(int slot) const noexcept;
    // Bumped after any pad parameter has changed (its new raw value is stored first).
    const std::atomic<std::uint32_t>& padChanges() const noexcept { return padChangeCount; }

    // A change from the program, as one gesture; an unknown ID does nothing.
    virtual void setWithGesture(const juce::String& id, float plainValue) = 0;
    // The plain value, or 0 for an unknown ID.
    virtual float value(const juce::String& id) const = 0;
    // The normalised value the history records, none for an unknown ID; and a move back to one,
    // as a gesture of its own, only when the parameter holds another value.
    virtual std::optional<float> normalisedValue(const juce::String& id) const = 0;
    virtual void moveToNormalised(const juce::String& id, float normalised) = 0;

    // What a restore checks a document's parameters against.
    virtual ParameterCatalogue catalogue() const = 0;
    // Every parameter as the state document stores it ("QuarnelState" with a "PARAM" per
    // parameter), and the installation of such a tree: a parameter the tree leaves out keeps
    // the value it has.
    virtual juce::ValueTree copyState() = 0;
    virtual void replaceState(juce::ValueTree state) = 0;

    ParameterStore(const ParameterStore&) = delete;
    ParameterStore& operator=(const ParameterStore&) = delete;

protected:
    ParameterStore() = default;
    // Called by the store once its parameters exist.
    void resolveRefs(const ParameterRefs::Resolver& resolver) { rawValues = ParameterRefs(resolver); }
    // Called by the store after it has stored a pad parameter's new raw value.
    void notePadChange() noexcept { padChangeCount.fetch_add(1); }

private:
    ParameterRefs rawValues;
    std::atomic<std::uint32_t> padChangeCount{0};
};
} // namespace ostravel

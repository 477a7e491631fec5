#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/parameters/ParameterStore.h"

namespace ostravel
{
// The parameter store of an instrument with no host around it (a test, an offline render, a
// pad's bounce): the plug-in's own parameters, kept as the framework's parameter tree keeps them
// (each raw value the plain value its parameter holds, the state tree with a "PARAM" per
// parameter in the order of their IDs), so that a state saved here is the same document the
// plug-in saves, and a document restored here leaves every parameter where the plug-in's would
// be. There is no host: a gesture only sets the value.
class PlainParameterStore final : public ParameterStore
{
public:
    PlainParameterStore();
    ~PlainParameterStore() override;

    void setWithGesture(const juce::String& id, float plainValue) override;
    float value(const juce::String& id) const override;
    std::optional<float> normalisedValue(const juce::String& id) const override;
    void moveToNormalised(const juce::String& id, float normalised) override;
    ParameterCatalogue catalogue() const override;
    juce::ValueTree copyState() override;
    void replaceState(juce::ValueTree state) override;

private:
    class Entry;

    Entry* find(const juce::String& id) const;
    // The state tree's entries connected to the parameters, as the framework's tree does when
    // it is given a new state: each entry's value set, an entry added for any parameter without.
    void connectEntries();
    // Every raw value that changed written into its entry.
    void flush();

    juce::CriticalSection stateChanging;
    std::vector<std::unique_ptr<Entry>> entries; // in the hosts' order
    std::map<juce::String, Entry*> byId;         // in the order of their IDs
    juce::ValueTree state;

    JUCE_DECLARE_NON_COPYABLE(PlainParameterStore)
};
} // namespace ostravel

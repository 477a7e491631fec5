/*
 * Runs the instrument's parameters without a host. Each parameter sits in an Entry that listens to
 * it: a set goes to the parameter, whose callback updates the raw atomic, reports the change and
 * marks the entry, and a later flush writes marked values into the state tree. Saving flushes and
 * then copies the tree; restoring swaps the tree and reconnects every entry to its child. The
 * entries must exist before the refs are resolved, because the refs point at their atomics.
 */
#include "processor/parameters/PlainParameterStore.h"

#include "processor/parameters/ParameterCatalogues.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
namespace
{
const juce::Identifier kValueType{"PARAM"};
const juce::Identifier kId{"id"};
const juce::Identifier kValue{"value"};
} // namespace

// One parameter with its raw (plain) value, which follows every change of the parameter, and
// its entry in the state tree.
class PlainParameterStore::Entry final : private juce::AudioProcessorParameter::Listener
{
public:
    // Members are initialised in declaration order, so `raw` can already read `parameter`, which
    // has taken over `made` by then.
    Entry(std::unique_ptr<juce::RangedAudioParameter> made, std::function<void()> onChange)
        : parameter(std::move(made))
        , changed(std::move(onChange))
        // As the framework's tree: the default's plain value, not snapped to the steps.
        , raw(parameter->convertFrom0to1(parameter->getDefaultValue()))
    {
        parameter->addListener(this);
    }
    ~Entry() override { parameter->removeListener(this); }

    // A value equal to the raw one is not sent, so reconnecting an unchanged parameter notifies
    // nobody.
    void setPlainValue(float plainValue)
    {
        if (plainValue != raw.load())
            parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }

    // Returns whether the entry was marked. The mark is cleared before `raw` is read, so a change
    // arriving in between marks the entry again and the next flush picks it up.
    bool flushTo(const juce::Identifier& key)
    {
        auto expected = true;
        if (!needsUpdate.compare_exchange_strong(expected, false))
            return false;
        if (const auto* property = tree.getPropertyPointer(key))
        {
            if (static_cast<float>(*property) != raw.load())
                tree.setProperty(key, raw.load(), nullptr);
        }
        else
        {
            tree.setProperty(key, raw.load(), nullptr);
        }
        return true;
    }

    const std::unique_ptr<juce::RangedAudioParameter> parameter;
    const std::function<void()> changed;
    std::atomic<float> raw;
    juce::ValueTree tree;

private:
    void parameterValueChanged(int, float) override
    {
        const float now = parameter->convertFrom0to1(parameter->getValue());
        // A repeated value is ignored, except on the first callback: `changeUnreported` starts
        // true, so that one is reported even when it equals the default already in `raw`.
        if (raw.load() == now && !changeUnreported)
            return;
        // Stored before the callback runs, so whoever sees the pad count rise reads the new value.
        raw.store(now);
        if (changed)
            changed();
        changeUnreported = false;
        needsUpdate.store(true);
    }
    void parameterGestureChanged(int, bool) override {}

    // Starts true so that the first flush writes the entry even if its parameter never changed.
    std::atomic<bool> needsUpdate{true};
    bool changeUnreported = true;
};

PlainParameterStore::PlainParameterStore()
{
    // The pad parameters' changes are counted for the audio thread (ParameterStore::padChanges).
    juce::StringArray padIds;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int member = 0; member < ParameterIds::membersPerPad; ++member)
            padIds.add(padParameterId(slot, static_cast<ParameterIds::PadMember>(member)));
    for (auto& parameter : createParameters())
    {
        // The ID is read here because the parameter is moved into its entry below.
        const auto id = parameter->paramID;
        const bool isPad = padIds.contains(id);
        entries.push_back(std::make_unique<Entry>(std::move(parameter),
                                                  isPad ? std::function<void()>([this] { notePadChange(); })
                                                        : std::function<void()>()));
        byId.emplace(id, entries.back().get());
    }
    // The entries live on the heap behind unique pointers, so the addresses handed out here stay
    // valid for the life of the store.
    resolveRefs(
        [this](const juce::String& id) -> std::atomic<float>*
        {
            auto* entry = find(id);
            return entry != nullptr ? &entry->raw : nullptr;
        });
    state = juce::ValueTree("QuarnelState");
    // The state is still empty, so this appends a child for every parameter and sets it to its
    // default.
    connectEntries();
}

PlainParameterStore::~PlainParameterStore() = default;

PlainParameterStore::Entry* PlainParameterStore::find(const juce::String& id) const
{
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

void PlainParameterStore::connectEntries()
{
    // Old children are dropped first; an entry still without a valid tree after the next loop is
    // one the state does not cover.
    for (auto& [id, entry] : byId)
        entry->tree = juce::ValueTree();
    // A child whose ID matches no parameter is left in the tree as it is.
    for (auto child : state)
        if (auto* entry = find(child.getProperty(kId).toString()))
        {
            entry->tree = child;
            // A child without a value property counts as holding the default.
            entry->setPlainValue(static_cast<float>(child.getProperty(
                kValue, entry->parameter->convertFrom0to1(entry->parameter->getDefaultValue()))));
        }
    // The map is walked in ID order, so added children are appended in that order too.
    for (auto& [id, entry] : byId)
        if (!entry->tree.isValid())
        {
            entry->tree = juce::ValueTree(kValueType);
            entry->tree.setProperty(kId, id, nullptr);
            state.appendChild(entry->tree, nullptr);
            // A parameter the new state leaves out goes back to its default, as in the tree.
            entry->setPlainValue(entry->parameter->convertFrom0to1(entry->parameter->getDefaultValue()));
        }
    flush();
}

void PlainParameterStore::flush()
{
    for (auto& [id, entry] : byId)
        entry->flushTo(kValue);
}

void PlainParameterStore::setWithGesture(const juce::String& id, float plainValue)
{
    if (auto* entry = find(id))
        entry->parameter->setValueNotifyingHost(entry->parameter->convertTo0to1(plainValue));
}

float PlainParameterStore::value(const juce::String& id) const
{
    if (const auto* entry = find(id))
        return entry->raw.load();
    return 0.0f;
}

std::optional<float> PlainParameterStore::normalisedValue(const juce::String& id) const
{
    if (const auto* entry = find(id))
        return entry->parameter->getValue();
    return std::nullopt;
}

void PlainParameterStore::moveToNormalised(const juce::String& id, float normalised)
{
    // Moving to the value already held sends no notification.
    auto* entry = find(id);
    if (entry == nullptr || entry->parameter->getValue() == normalised)
        return;
    entry->parameter->setValueNotifyingHost(normalised);
}

ParameterCatalogue PlainParameterStore::catalogue() const
{
    return catalogueOf(
        [this](const juce::String& id) -> const juce::RangedAudioParameter*
        {
            const auto* entry = find(id);
            return entry != nullptr ? entry->parameter.get() : nullptr;
        });
}

juce::ValueTree PlainParameterStore::copyState()
{
    const juce::ScopedLock lock(stateChanging);
    // Values reach the tree only in a flush, so without this one the copy could hold old values.
    flush();
    return state.createCopy();
}

void PlainParameterStore::replaceState(juce::ValueTree newState)
{
    // Missing parameters get entries with their current raw values first; otherwise connectEntries
    // would reset them to their defaults.
    addEntriesForMissingParameters(newState,
                                   [this](const auto& visit)
                                   {
                                       for (const auto& entry : entries)
                                           visit(entry->parameter->paramID, entry->raw);
                                   });
    const juce::ScopedLock lock(stateChanging);
    state = newState;
    connectEntries();
}
} // namespace ostravel

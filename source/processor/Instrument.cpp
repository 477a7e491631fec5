#include "processor/Instrument.h"

#include "engine/Rounding.h"
#include "processor/history/EditHistory.h"

namespace ostravel
{
Instrument::Instrument(juce::AudioProcessorValueTreeState& parameterTree, const juce::CriticalSection& lock,
                       EditHistory& editHistory, RenderingForm form)
    : parameters(parameterTree)
    , callbackLock(lock)
    , history(editHistory)
    , refs(parameterTree)
{
    kit.engine().rendering = form; // the kit keeps it through every exchange of its engine
    buildDemoKit();
}

Instrument::~Instrument() = default;

void Instrument::prepare(double newSampleRate)
{
    // The engine and the clock are rewritten here. Not every wrapper holds the callback lock
    // around this call (the standalone player holds only its own), so take it: a message-thread
    // command holding it must never see the engine change under it.
    const OrderedLock lock(callbackLock, LockRank::callback);
    sampleRate.store(newSampleRate);
    kit.engine().prepareEngine(newSampleRate);

    sequencer.resetClock();
    capture.prepare(newSampleRate);

    masterGain.reset(newSampleRate, 0.02);
    masterDecibels = refs.master->load();
    masterGain.setCurrentAndTargetValue(juce::Decibels::decibelsToGain(masterDecibels));
}

void Instrument::setDirectOutputChannels(const std::array<int, kVoiceCount>& channels)
{
    const OrderedLock lock(callbackLock, LockRank::callback);
    directChannels = channels;
}

void Instrument::setParameterWithGesture(const juce::String& parameterId, float plainValue)
{
    auto* parameter = parameters.getParameter(parameterId);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    parameter->endChangeGesture();
}

float Instrument::getParameterValue(const juce::String& parameterId) const
{
    if (auto* value = parameters.getRawParameterValue(parameterId))
        return value->load();
    return 0.0f;
}

PadSettings Instrument::readPadSettings(int slot) const noexcept
{
    const auto& pad = refs.pads[static_cast<size_t>(juce::jlimit(0, kSlotCount - 1, slot))];
    PadSettings settings;
    settings.level = pad.level->load();
    settings.tune = pad.tune->load();
    settings.decay = pad.decay->load();
    settings.output = roundHalfEven(pad.out->load()) - 1;
    settings.start = pad.start->load();
    settings.end = pad.end->load();
    settings.loop = pad.loop->load();
    settings.reverse = pad.reverse->load() > 0.5f;
    return settings;
}

bool Instrument::edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
                      const std::function<void()>& announce)
{
    return history.edit(*this, label, parts, commit, announce);
}

UndoOutcome Instrument::undoEdit()
{
    return history.undo(*this);
}

UndoOutcome Instrument::redoEdit()
{
    return history.redo(*this);
}

size_t Instrument::undoableEdits() const
{
    return history.undoCount();
}

size_t Instrument::redoableEdits() const
{
    return history.redoCount();
}

void Instrument::closeEndedRecordPass()
{
    history.closeEndedRecordPass(*this);
}
} // namespace ostravel

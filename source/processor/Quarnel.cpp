#include "processor/Quarnel.h"

#include <cmath>

#include "engine/Rounding.h"
#include "processor/BusLayout.h"
#include "processor/EditorFactory.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
Quarnel::Quarnel()
    : juce::AudioProcessor(makeBusesProperties())
    , parameters(*this, nullptr, "QuarnelState", createParameterLayout())
    , refs(parameters)
{
    // Inside the standalone application the side input is the only way to reach the capture
    // path, so it starts enabled there; plug-in hosts decide for themselves.
    if (wrapperType == wrapperType_Standalone)
        if (auto* input = getBus(true, 0))
            input->enable(true);
    locateDirectOutputs();

    buildDemoKit();
    // Finished captures and ended REC passes are settled on the message thread whether or not
    // a panel is open.
    startTimerHz(10);
}

Quarnel::~Quarnel()
{
    stopTimer();
}

const juce::String Quarnel::getName() const
{
    return "Ostravel";
}

void Quarnel::prepareToPlay(double newSampleRate, int /*maximumBlockSize*/)
{
    // The engine and the clock are rewritten here. Not every wrapper holds the callback lock
    // around this call (the standalone player holds only its own), so take it: a message-thread
    // command holding it must never see the engine change under it.
    const OrderedLock lock(getCallbackLock(), LockRank::callback);
    sampleRate.store(newSampleRate);
    kit.engine().prepareEngine(newSampleRate);

    sequencer.resetClock();
    capture.prepare(newSampleRate);

    masterGain.reset(newSampleRate, 0.02);
    masterDecibels = refs.master->load();
    masterGain.setCurrentAndTargetValue(juce::Decibels::decibelsToGain(masterDecibels));
    locateDirectOutputs();
}

void Quarnel::processorLayoutsChanged()
{
    locateDirectOutputs();
}

void Quarnel::locateDirectOutputs()
{
    std::array<int, kVoiceCount> channels{};
    for (int k = 1; k <= kVoiceCount; ++k)
        channels[static_cast<size_t>(k - 1)] =
            getChannelCountOfBus(false, k) < 1 ? -1 : getChannelIndexInProcessBlockBuffer(false, k, 0);
    const OrderedLock lock(getCallbackLock(), LockRank::callback);
    directChannels = channels;
}

void Quarnel::releaseResources() {}

double Quarnel::getTailLengthSeconds() const
{
    return 5.0;
}

bool Quarnel::acceptsMidi() const
{
    return true;
}

bool Quarnel::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* Quarnel::createEditor()
{
    return createQuarnelEditor(*this);
}

bool Quarnel::hasEditor() const
{
    return true;
}

int Quarnel::getNumPrograms()
{
    return 1;
}

int Quarnel::getCurrentProgram()
{
    return 0;
}

void Quarnel::setCurrentProgram(int /*index*/) {}

const juce::String Quarnel::getProgramName(int /*index*/)
{
    return "User kit";
}

void Quarnel::changeProgramName(int /*index*/, const juce::String& /*newName*/) {}

bool Quarnel::isBusesLayoutSupported(const BusesLayout& layout) const
{
    return isSupportedBusLayout(layout);
}

void Quarnel::setParameterWithGesture(const juce::String& parameterId, float plainValue)
{
    auto* parameter = parameters.getParameter(parameterId);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    parameter->endChangeGesture();
}

float Quarnel::getParameterValue(const juce::String& parameterId) const
{
    if (auto* value = parameters.getRawParameterValue(parameterId))
        return value->load();
    return 0.0f;
}

PadSettings Quarnel::readPadSettings(int slot) const noexcept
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
} // namespace ostravel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostravel::Quarnel();
}

#include "processor/Quarnel.h"

#include "processor/BusLayout.h"
#include "processor/EditorFactory.h"
#include "processor/OfflinePlay.h"
#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
Quarnel::Quarnel()
    : juce::AudioProcessor(makeBusesProperties())
    , parameters(*this, nullptr, "QuarnelState", createParameterLayout())
    , owned(parameterStore, getCallbackLock(), history)
{
    // Inside the standalone application the side input is the only way to reach the capture
    // path, so it starts enabled there; plug-in hosts decide for themselves.
    if (wrapperType == wrapperType_Standalone)
        if (auto* input = getBus(true, 0))
            input->enable(true);
    locateDirectOutputs();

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
    owned.audio().prepare(newSampleRate);
    locateDirectOutputs();
    // The framework's plug-in clients make room in the MIDI buffer they hand each block for the
    // notes it hands back; its standalone player makes none.
    if (wrapperType == wrapperType_Standalone)
        playerMidiRoom.prepare(getCallbackLock());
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
    owned.audio().setDirectOutputChannels(channels);
}

void Quarnel::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The framework holds this lock around every callback already, so this only fails when
    // someone calls in without it while a message-thread operation changes the sample memory,
    // the segments or the voices. Then the block is silent and nothing else happens: queued
    // pad hits stay where they are, and the block's MIDI is played no more than it is handed back.
    const juce::ScopedTryLock lock(getCallbackLock());
    if (!lock.isLocked())
    {
        buffer.clear();
        midi.clear();
        return;
    }
    playerMidiRoom.handOver(midi);

    auto input = getBusBuffer(buffer, true, 0);
    const int inputChannels = getTotalNumInputChannels() > 0 ? input.getNumChannels() : 0;
    AudioBlock block{buffer, std::move(input), inputChannels, getBusBuffer(buffer, false, 0),
                     midi,   getPlayHead()};
    owned.audio().renderBlock(block);
}

void Quarnel::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The audio exactly as the framework's own bypass leaves it; it would hand the block's MIDI
    // input back as it came, which the instrument never does.
    juce::AudioProcessor::processBlockBypassed(buffer, midi);

    // The lock as in processBlock: without it, nothing is handed back and the notes end later.
    const juce::ScopedTryLock lock(getCallbackLock());
    if (!lock.isLocked())
    {
        midi.clear();
        return;
    }
    playerMidiRoom.handOver(midi);
    owned.audio().bypassBlock(midi, buffer.getNumSamples());
}

void Quarnel::releaseResources() {}

double Quarnel::getTailLengthSeconds() const
{
    return RenderTiming::tailLimitSeconds;
}

bool Quarnel::acceptsMidi() const
{
    return true;
}

bool Quarnel::producesMidi() const
{
    // The notes it plays, for the host to record or to play another instrument with.
    return true;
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

void Quarnel::getStateInformation(juce::MemoryBlock& destination)
{
    owned.files().saveState(destination);
}

void Quarnel::setStateInformation(const void* data, int sizeInBytes)
{
    // A negative size is no document at all.
    if (sizeInBytes > 0)
        owned.files().restoreState(data, static_cast<size_t>(sizeInBytes));
}

void Quarnel::timerCallback()
{
    owned.capture().settleFinishedWork();
}
} // namespace ostravel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostravel::Quarnel();
}

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "persistence/StateBlock.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "persistence/StateReader.h"
#include "persistence/WholeFile.h"
#include "processor/Instrument.h"
#include "processor/StateCapture.h"
#include "processor/history/EditHistory.h"
#include "processor/parameters/ParameterLayout.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
namespace
{
ParameterCatalogue catalogueOf(const juce::AudioProcessorValueTreeState& parameters)
{
    ParameterCatalogue catalogue;
    catalogue.isParameter = [&parameters](const juce::String& id)
    { return parameters.getParameter(id) != nullptr; };
    // The framework stores a value through its normalised form and reads it back the same way;
    // the value a parameter settles on is where that round trip stops moving (one or two
    // trips for every range here).
    catalogue.settledValue = [&parameters](const juce::String& id, float value)
    {
        const auto* parameter = parameters.getParameter(id);
        for (int trip = 0; trip < 4; ++trip)
        {
            const float next = parameter->convertFrom0to1(parameter->convertTo0to1(value));
            if (next == value)
                break;
            value = next;
        }
        return value;
    };
    catalogue.defaultValue = [&parameters](const juce::String& id)
    {
        const auto* parameter = parameters.getParameter(id);
        return parameter->convertFrom0to1(parameter->getDefaultValue());
    };
    for (int slot = 0; slot < kSlotCount; ++slot)
        catalogue.reverseIds[static_cast<size_t>(slot)] =
            padParameterId(slot, ParameterIds::PadMember::reverse);
    return catalogue;
}

// The framework's replaceState resets a parameter that has no entry in the new tree to its
// default. A restore keeps such a parameter's current value instead: it gets an entry here,
// whose value is filled in just before the tree is installed.
struct KeptParameter
{
    juce::ValueTree entry;
    std::atomic<float>* value;
};

std::vector<KeptParameter> addEntriesForMissingParameters(juce::AudioProcessorValueTreeState& parameters,
                                                          juce::ValueTree& tree)
{
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasProperty("id"))
            present.insert(child.getProperty("id").toString());

    std::vector<KeptParameter> kept;
    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId == nullptr || present.count(withId->paramID) != 0)
            continue;

        juce::ValueTree entry("PARAM");
        entry.setProperty("id", withId->paramID, nullptr);
        tree.appendChild(entry, nullptr);
        kept.push_back({entry, parameters.getRawParameterValue(withId->paramID)});
    }
    return kept;
}
} // namespace

StateCapture::StateCapture()
    : snapshot(std::make_unique<StateSnapshot>())
    , samples(static_cast<size_t>(kZoneCount) * static_cast<size_t>(kZoneCapacity))
{
    // The snapshot and the samples are written as they are made (value-initialised); the chain's
    // room is written once here.
    chain.resize(static_cast<size_t>(SongChain::maxEntries));
    chain.clear();
}

bool StateCapture::copySlots(const SampleKit& kit) noexcept
{
    samplesNeeded = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        samplesNeeded += kit.slot(slot).samples.size();
    if (samplesNeeded > samples.size())
        return false;

    size_t offset = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto& source = kit.slot(slot);
        std::copy(source.samples.begin(), source.samples.end(),
                  samples.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += source.samples.size();
        lengths[static_cast<size_t>(slot)] = source.samples.size();
        auto& target = snapshot->slots[static_cast<size_t>(slot)];
        target.name = source.name; // shares the text: a reference count, no copy
        target.zone = source.zone;
    }
    snapshot->kitName = kit.name();
    return true;
}

bool StateCapture::copySequences(const Sequencer& sequencer, int bank, int selectedPad) noexcept
{
    chainNeeded = sequencer.songChain().size();
    if (chainNeeded > chain.capacity())
        return false;
    for (int segment = 0; segment < kSegmentCount; ++segment)
        snapshot->segments[static_cast<size_t>(segment)] = sequencer.segment(segment);
    chain.assign(sequencer.songChain().begin(), sequencer.songChain().end());
    snapshot->bank = bank;
    snapshot->selected = selectedPad;
    return true;
}

void StateCapture::makeRoom()
{
    if (samplesNeeded > samples.size())
        samples.resize(samplesNeeded);
    if (chainNeeded > chain.capacity())
    {
        chain.resize(chainNeeded);
        chain.clear();
    }
}

std::unique_ptr<StateSnapshot> StateCapture::take()
{
    size_t offset = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto length = lengths[static_cast<size_t>(slot)];
        snapshot->slots[static_cast<size_t>(slot)].sampleBytes =
            StateSnapshot::sampleBytesOf(samples.data() + offset, length);
        offset += length;
    }
    snapshot->chainText = SongChain::format(chain);
    return std::move(snapshot);
}

void Instrument::saveState(juce::MemoryBlock& destination) const
{
    // Only the copy of the sequences holds the audio callback off, and it goes into room made
    // before the lock (StateCapture): under it, nothing is allocated, freed or touched for the
    // first time. The slots change only under stateOrder and the audio thread only reads them,
    // so their samples are copied with stateOrder held, before the lock. The parameter tree has
    // its own lock and the audio thread never writes a parameter, so its copy (a flush and a
    // deep copy of some 270 values) is taken before, and the encoding runs after. Every copy is
    // taken between two changes of the kit (stateOrder), so they belong together.
    StateCapture stateCopy;
    juce::ValueTree parameterCopy;
    {
        const OrderedLock order(stateOrder, LockRank::stateOrder);
        parameterCopy = parameters.copyState();
        while (!stateCopy.copySlots(kit))
            stateCopy.makeRoom();
        for (;;)
        {
            {
                const OrderedLock lock(callbackLock, LockRank::callback);
                if (stateCopy.copySequences(sequencer, selection.bank(), selection.pad()))
                    break;
            }
            stateCopy.makeRoom();
        }
    }
    auto snapshot = stateCopy.take();
    snapshot->parameters = std::move(parameterCopy);
    juce::AudioProcessor::copyXmlToBinary(*buildStateDocument(*snapshot), destination);
}

bool Instrument::restoreState(const void* data, size_t sizeInBytes)
{
    return history.restore(*this, data, sizeInBytes);
}

bool Instrument::installState(const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    // Parsing and every check run without the lock, on temporaries only.
    auto restored = readStateBlock(data, sizeInBytes, catalogueOf(parameters));
    if (restored == nullptr)
        return false;

    auto kept = addEntriesForMissingParameters(parameters, restored->parameters);
    // The segments go in by exchanging two pointers under the lock: they are copied to the heap
    // here, and the previous ones leave with this store after the lock.
    auto segments = std::make_unique<SegmentStore>(restored->segments);
    // Another save or restore may be under way on another thread: the whole installation, the
    // kit and then the parameter tree, happens before the next one starts.
    const OrderedLock order(stateOrder, LockRank::stateOrder);
    changeKit(
        [&]
        {
            sequencer.stopTransport();
            capture.abandon();

            // The new slots come in with a freshly reset engine, so every voice stops; the old
            // sample buffers leave with the temporary and are released after the lock.
            kit.exchange(restored->engine, sampleRate.load());
            kit.swapName(restored->kitName);
            sequencer.swapSegments(segments);
            // What parseSongChain does, with the text already parsed before the lock.
            sequencer.swapSongChain(restored->songChain);

            selection.selectBank(restored->bank);
            selection.selectPad(restored->selected);
            selection.selectMode(PadPlayMode::normal);
            return true;
        },
        [&]
        {
            // Installing the parameter tree notifies every parameter's listeners: the host's
            // and the editor's.
            for (auto& parameter : kept)
                parameter.entry.setProperty("value", parameter.value->load(), nullptr);
            parameters.replaceState(restored->parameters);
            statusLine.set("Kit and sequences restored; all samples are embedded.");
        });
    return true;
}

KitFileOutcome Instrument::saveKit(const juce::File& target) const
{
    juce::MemoryBlock block;
    saveState(block);
    KitFileOutcome outcome;
    outcome.file = target;
    outcome.kind =
        writeFileReplacing(target, block) ? KitFileOutcome::Kind::saved : KitFileOutcome::Kind::unwritable;
    return outcome;
}

KitFileOutcome Instrument::openKit(const juce::File& source)
{
    KitFileOutcome outcome;
    outcome.file = source;
    juce::MemoryBlock block;
    if (!readFileUpTo(source, StateLimits::maxBlockBytes, block))
        return outcome;
    if (unwrapStateBlock(block.getData(), block.getSize()) == nullptr)
        return outcome;
    if (history.openKit(*this, std::move(block)))
        outcome.kind = KitFileOutcome::Kind::opened;
    return outcome;
}
} // namespace ostravel

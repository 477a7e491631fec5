#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "persistence/StateBlock.h"
#include "persistence/StateDocument.h"
#include "persistence/StateLimits.h"
#include "persistence/StateReader.h"
#include "persistence/WholeFile.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/audio/BlockRenderer.h"
#include "processor/capture/InputCapture.h"
#include "processor/files/StateCapture.h"
#include "processor/files/StateFiles.h"
#include "processor/history/Edits.h"
#include "processor/kit/Kit.h"
#include "processor/panel/PanelState.h"
#include "processor/parameters/ParameterStore.h"
#include "processor/sequences/Sequences.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
StateCapture::StateCapture(size_t expectedSamples, size_t expectedSegments)
    : snapshot(std::make_unique<StateSnapshot>())
    , samples(expectedSamples)
{
    snapshot->segments.makeRoom(expectedSegments);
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
    if (!snapshot->segments.copyAll([&](int index) -> const Segment& { return sequencer.segment(index); }))
        return false;
    chain.assign(sequencer.songChain().begin(), sequencer.songChain().end());
    snapshot->bank = bank;
    snapshot->selected = selectedPad;
    return true;
}

void StateCapture::makeRoom()
{
    snapshot->segments.makeRoomForAll();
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
    // The samples are in the snapshot now: their room goes before the document is written.
    std::vector<int16_t>().swap(samples);
    return std::move(snapshot);
}

StateFiles::StateFiles(ParameterStore& parameterStore, InstrumentLocks& instrumentLocks,
                       Edits& instrumentEdits, Kit& instrumentKit, Sequences& instrumentSequences,
                       InputCapture& instrumentCapture, PanelState& instrumentPanel,
                       BlockRenderer& blockRenderer)
    : parameters(parameterStore)
    , locks(instrumentLocks)
    , edits(instrumentEdits)
    , kit(instrumentKit)
    , sequences(instrumentSequences)
    , capture(instrumentCapture)
    , panel(instrumentPanel)
    , renderer(blockRenderer)
{
}

void StateFiles::saveState(juce::MemoryBlock& destination) const
{
    // Only the copy of the sequences holds the audio callback off, and it goes into room made
    // before the lock (StateCapture): under it, nothing is allocated, freed or touched for the
    // first time. The slots change only under stateOrder and the audio thread only reads them,
    // so their samples are copied with stateOrder held, before the lock. The parameter tree has
    // its own lock and the audio thread never writes a parameter, so its copy (a flush and a
    // deep copy of some 270 values) is taken before, and the encoding runs after. Every copy is
    // taken between two changes of the kit (stateOrder), so they belong together.
    StateCapture stateCopy(samplesLastSaved.load(), segmentsLastSaved.load());
    juce::ValueTree parameterCopy;
    {
        const OrderedLock order(locks.stateOrder, LockRank::stateOrder);
        parameterCopy = parameters.copyState();
        while (!stateCopy.copySlots(kit.sampleKit()))
            stateCopy.makeRoom();
        for (;;)
        {
            {
                const OrderedLock lock(locks.callback, LockRank::callback);
                if (stateCopy.copySequences(sequences.sequencer(), panel.currentBank(), panel.selectedPad()))
                    break;
            }
            stateCopy.makeRoom();
        }
    }
    samplesLastSaved.store(stateCopy.samplesCopied());
    segmentsLastSaved.store(stateCopy.segmentsCopied());
    auto snapshot = stateCopy.take();
    snapshot->parameters = std::move(parameterCopy);
    writeStateBlock(*snapshot, destination);
}

bool StateFiles::restoreState(const void* data, size_t sizeInBytes)
{
    return edits.restore(data, sizeInBytes);
}

void StateFiles::restoreState(std::unique_ptr<RestoredState> state)
{
    edits.restore(std::move(state));
}

bool StateFiles::installState(const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    // Parsing and every check run without the lock, on temporaries only.
    auto restored = readStateBlock(data, sizeInBytes, parameters.catalogue());
    if (restored == nullptr)
        return false;
    installRestoredState(*restored);
    return true;
}

void StateFiles::installRestoredState(RestoredState& restored)
{
    // The segments go in by exchanging two pointers under the lock: they are copied to the heap
    // here, and the previous ones leave with this store after the lock.
    auto segments = std::make_unique<SegmentStore>(restored.segments);
    // Another save or restore may be under way on another thread: the whole installation, the
    // kit and then the parameter tree, happens before the next one starts.
    const OrderedLock order(locks.stateOrder, LockRank::stateOrder);
    // The one way to change the kit outside the history. The new kit is installed under the
    // callback lock; after the lock is released the parameter values that go with it are sent
    // to the host and the editor, with the audio callback held off (silent, as when the lock is
    // busy) until that is done, so no block plays the new kit with old pad settings and the
    // audio thread never waits for a listener. The old buffers leave with `restored` (its
    // owner's) and `segments` after the lock.
    AudioHoldOff::Scope holdOff;
    {
        const OrderedLock lock(locks.callback, LockRank::callback);
        auto& sequencer = sequences.sequencer();
        sequencer.stopTransport();
        capture.recorder().abandon();

        // The new slots come in with a freshly reset engine, so every voice stops; the old
        // sample buffers leave with the temporary and are released after the lock.
        kit.sampleKit().exchange(restored.engine, renderer.currentSampleRate());
        renderer.endSoundingNotes();
        kit.sampleKit().swapName(restored.kitName);
        sequencer.swapSegments(segments);
        // What parseSongChain does, with the text already parsed before the lock.
        sequencer.swapSongChain(restored.songChain);

        panel.selectBank(restored.bank);
        panel.selectPad(restored.selected);
        panel.selectPadMode(static_cast<int>(PadPlayMode::normal));
        holdOff = AudioHoldOff::Scope(locks.audioHoldOff);
    }
    // Installing the parameters notifies every parameter's listeners: the host's and the
    // editor's.
    parameters.replaceState(restored.parameters);
    panel.setStatusText("Kit and sequences restored; all samples are embedded.");
}

KitFileOutcome StateFiles::saveKit(const juce::File& target) const
{
    juce::MemoryBlock block;
    saveState(block);
    KitFileOutcome outcome;
    outcome.file = target;
    outcome.kind =
        writeFileReplacing(target, block) ? KitFileOutcome::Kind::saved : KitFileOutcome::Kind::unwritable;
    return outcome;
}

KitFileOutcome StateFiles::openKit(const juce::File& source)
{
    KitFileOutcome outcome;
    outcome.file = source;
    juce::MemoryBlock block;
    if (!readFileUpTo(source, StateLimits::maxBlockBytes, block))
        return outcome;
    if (unwrapStateBlock(block.getData(), block.getSize()) == nullptr)
        return outcome;
    if (edits.openKit(std::move(block)))
        outcome.kind = KitFileOutcome::Kind::opened;
    return outcome;
}
} // namespace ostravel

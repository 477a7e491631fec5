#include <algorithm>
#include <utility>
#include <vector>

#include "processor/history/EditHistory.h"

#include "memory/SampleKit.h"
#include "memory/WrittenRoom.h"
#include "processor/InstrumentLocks.h"
#include "processor/LockOrder.h"
#include "processor/parameters/ParameterStore.h"
#include "sequencer/SongChain.h"

namespace ostravel
{
namespace
{
bool isSlot(int slot)
{
    return slot >= 0 && slot < kSlotCount;
}
} // namespace

EditHistory::EditHistory(size_t stepLimit, size_t byteLimit)
    : stacks(stepLimit, byteLimit)
{
}

bool EditHistory::edit(EditTarget& target, const juce::String& label, const EditParts& parts,
                       const std::function<bool()>& commit, const std::function<void()>& announce)
{
    auto& pads = target.pads;
    auto& sequences = target.sequences;
    auto& parameters = target.parameters;
    const OrderedLock order(editOrder, LockRank::editOrder);

    // Room for every part's before and after, and for a running REC pass, made before the lock.
    EditStep pass = roomForRecordedPass();
    EditStep step;
    step.label = label;
    for (const int slot : parts.pads)
    {
        if (!isSlot(slot))
            continue;
        EditStep::PadEdit pad;
        pad.slot = slot;
        pad.before.slot.samples = roomForOneSample();
        pad.after.slot.samples = roomForOneSample();
        pad.before.playRegion = pads.playRegion(slot);
        step.pads.push_back(std::move(pad));
    }
    for (const int segment : parts.segments)
        step.segments.push_back({juce::jlimit(0, kHighestSegment, segment), {}, {}});
    if (parts.songChain)
    {
        step.chain.emplace();
        step.chain->before = writtenRoom<int>(SongChain::maxEntries);
        step.chain->after = writtenRoom<int>(SongChain::maxEntries);
    }
    for (const auto& id : parts.parameters)
        if (const auto normalised = parameters.normalisedValue(id))
            step.parameters.push_back({id, *normalised, 0.0f});
    if (parts.kitName)
        step.kitName.emplace();

    // A save taken at any moment sees the kit and the parameters that go with it: before this
    // edit, or after it and its announcement, never between.
    const OrderedLock state(target.locks.stateOrder, LockRank::stateOrder);
    // The slots change only under `stateOrder` (and the callback lock), and the audio thread
    // only reads them, so the pads' samples are copied here and after the lock, not in it.
    for (auto& pad : step.pads)
        pads.copySlotInto(pad.slot, pad.before.slot);
    AudioHoldOff::Scope holdOff;
    bool changed = false;
    {
        const OrderedLock lock(target.locks.callback, LockRank::callback);
        // Whatever a pass of REC recorded before this edit comes first in the history.
        takeRecordedPassLocked(target, pass, false);
        for (auto& segment : step.segments)
            segment.before = sequences.segmentAsIs(segment.index);
        if (step.chain)
            step.chain->before.assign(sequences.songChainAsIs().begin(), sequences.songChainAsIs().end());
        if (step.kitName)
            step.kitName->before = pads.kitNameAsIs(); // shares the text: a reference count, no copy

        changed = commit();
        if (changed)
        {
            for (auto& segment : step.segments)
                segment.after = sequences.segmentAsIs(segment.index);
            if (step.chain)
                step.chain->after.assign(sequences.songChainAsIs().begin(), sequences.songChainAsIs().end());
            if (step.kitName)
                step.kitName->after = pads.kitNameAsIs();
            holdOff = AudioHoldOff::Scope(target.locks.audioHoldOff);
        }
    }
    recordPass(std::move(pass));
    if (!changed)
        return false;

    announce();
    holdOff.release();

    // The slots as the commit left them, copied once the audio callback plays again: nothing
    // else changes them while `stateOrder` is held.
    for (auto& pad : step.pads)
        pads.copySlotInto(pad.slot, pad.after.slot);

    for (auto& pad : step.pads)
        pad.after.playRegion = pads.playRegion(pad.slot);
    for (auto& parameter : step.parameters)
        parameter.after = parameters.normalisedValue(parameter.id).value_or(parameter.before);
    keepChangedParts(step);
    if (!step.pads.empty() || !step.segments.empty() || step.chain || !step.parameters.empty() ||
        step.kitName)
        stacks.record(std::move(step));
    return true;
}

bool EditHistory::recordParameterGesture(EditTarget& target, const juce::String& label,
                                         ParameterChange change, bool joinsNewest)
{
    const OrderedLock order(editOrder, LockRank::editOrder);
    // What a REC pass recorded during the gesture came before its end.
    takeRecordedPass(target, false);
    // After an undo the newest step is an older one, not the gesture's: the gesture goes on as
    // an edit of its own.
    if (joinsNewest && stacks.redoCount() == 0)
        if (auto newest = stacks.takeUndo())
        {
            const bool same = newest->label == label && newest->pads.empty() && newest->segments.empty() &&
                              !newest->chain && !newest->kitName && !newest->kit &&
                              newest->parameters.size() == 1 && newest->parameters.front().id == change.id;
            if (same)
                change.before = newest->parameters.front().before;
            else
                stacks.putBack(std::move(*newest), true);
        }
    if (change.before == change.after)
        return false;
    EditStep step;
    step.label = label;
    step.parameters.push_back(change);
    stacks.record(std::move(step));
    return true;
}

void EditHistory::keepChangedParts(EditStep& step)
{
    std::erase_if(step.pads, [](const EditStep::PadEdit& pad) { return pad.before == pad.after; });
    for (auto& pad : step.pads)
    {
        // Only as long as the samples: the history holds many of these.
        pad.before.slot.samples.shrink_to_fit();
        pad.after.slot.samples.shrink_to_fit();
    }
    std::erase_if(step.segments,
                  [](const EditStep::SegmentEdit& segment) { return segment.before == segment.after; });
    if (step.chain && step.chain->before == step.chain->after)
        step.chain.reset();
    if (step.chain)
    {
        step.chain->before.shrink_to_fit();
        step.chain->after.shrink_to_fit();
    }
    if (step.kitName && step.kitName->before == step.kitName->after)
        step.kitName.reset();
    // A parameter the edit left as it was stays out of the step, so that taking the edit back
    // never moves it (a later change of it is the user's own).
    std::erase_if(step.parameters, [](const EditStep::ParameterEdit& parameter)
                  { return parameter.before == parameter.after; });
}

EditStep EditHistory::roomForRecordedPass()
{
    EditStep pass;
    pass.label = "REC pass";
    // Room for every segment, written here: the pass is taken inside the lock.
    pass.segments = writtenRoom<EditStep::SegmentEdit>(static_cast<size_t>(kSegmentCount));
    return pass;
}

void EditHistory::takeRecordedPassLocked(EditTarget& target, EditStep& pass, bool onlyIfEnded)
{
    auto& sequences = target.sequences;
    if (!sequences.recordedPassPending() || (onlyIfEnded && sequences.recordPassOpen()))
        return;
    sequences.takeRecordedPass(pass.segments);
}

void EditHistory::recordPass(EditStep pass)
{
    if (pass.segments.empty())
        return;
    pass.segments.shrink_to_fit();
    stacks.record(std::move(pass));
}

void EditHistory::takeRecordedPass(EditTarget& target, bool onlyIfEnded)
{
    if (!target.sequences.recordedPassPending())
        return;
    auto pass = roomForRecordedPass();
    {
        const OrderedLock lock(target.locks.callback, LockRank::callback);
        takeRecordedPassLocked(target, pass, onlyIfEnded);
    }
    recordPass(std::move(pass));
}

void EditHistory::closeEndedRecordPass(EditTarget& target)
{
    if (!target.sequences.recordedPassPending())
        return;
    const OrderedLock order(editOrder, LockRank::editOrder);
    takeRecordedPass(target, true);
}

EditHistory::StepApplied EditHistory::applyStep(EditTarget& target, const EditStep& step, bool undo,
                                                EditStep& arrivedPass)
{
    auto& pads = target.pads;
    auto& sequences = target.sequences;
    auto& parameters = target.parameters;
    if (step.kit)
    {
        const auto& document = undo ? step.kit->before : step.kit->after;
        return target.state.installState(document.getData(), document.getSize()) ? StepApplied::applied
                                                                                 : StepApplied::kitDiffers;
    }

    // Copies made before the lock; whatever the parts held comes back in them and is released
    // after it.
    std::vector<std::vector<int16_t>> samples;
    std::vector<std::vector<int16_t>> emptied(step.pads.size());
    samples.reserve(step.pads.size());
    for (const auto& pad : step.pads)
        samples.push_back((undo ? pad.before : pad.after).slot.samples);
    std::vector<int> chain;
    if (step.chain)
        chain = undo ? step.chain->before : step.chain->after;
    juce::String kitName;
    if (step.kitName)
        kitName = undo ? step.kitName->before : step.kitName->after;

    const OrderedLock state(target.locks.stateOrder, LockRank::stateOrder);
    // The slots change only under `stateOrder` and the audio thread only reads them, so the
    // pads are compared here rather than in the lock; what is found is acted on in it, in the
    // same order as every other check.
    const bool padsDiffer =
        std::any_of(step.pads.begin(), step.pads.end(),
                    [&](const EditStep::PadEdit& pad)
                    { return !pads.slotHolds(pad.slot, (undo ? pad.after : pad.before).slot); });
    AudioHoldOff::Scope holdOff;
    {
        // Every part is checked, then every part applied, in one critical section: the audio
        // thread cannot record a hit between the check and the change.
        const OrderedLock lock(target.locks.callback, LockRank::callback);
        // Hits recorded since the history was brought up to date make the newest edit: an undo
        // takes that one back instead, here and now (its segments as they were before it), so
        // a REC pass that keeps recording can never hold an undo off.
        takeRecordedPassLocked(target, arrivedPass, false);
        if (!arrivedPass.segments.empty())
        {
            if (undo)
                for (const auto& edit : arrivedPass.segments)
                    sequences.putSegment(edit.index, edit.before);
            return StepApplied::passArrived;
        }
        if (padsDiffer)
            return StepApplied::kitDiffers;
        for (const auto& edit : step.segments)
            if (sequences.segmentAsIs(edit.index) != (undo ? edit.after : edit.before))
                return StepApplied::kitDiffers;
        if (step.chain && sequences.songChainAsIs() != (undo ? step.chain->after : step.chain->before))
            return StepApplied::kitDiffers;
        if (step.kitName && pads.kitNameAsIs() != (undo ? step.kitName->after : step.kitName->before))
            return StepApplied::kitDiffers;

        // Every slot is emptied first, so that each one put back finds the room it had.
        for (size_t k = 0; k < step.pads.size(); ++k)
            emptied[k] = pads.emptySlot(step.pads[k].slot);
        for (size_t k = 0; k < step.pads.size(); ++k)
        {
            const auto& wanted = (undo ? step.pads[k].before : step.pads[k].after).slot;
            pads.installSlot(step.pads[k].slot, samples[k], wanted.name, wanted.zone);
        }
        for (const auto& edit : step.segments)
            sequences.putSegment(edit.index, undo ? edit.before : edit.after);
        if (step.chain)
            sequences.putSongChain(chain);
        if (step.kitName)
            pads.swapKitName(kitName);
        holdOff = AudioHoldOff::Scope(target.locks.audioHoldOff);
    }

    for (const auto& pad : step.pads)
        pads.restorePlayRegion(pad.slot, (undo ? pad.before : pad.after).playRegion);
    for (const auto& edit : step.parameters)
        parameters.moveToNormalised(edit.id, undo ? edit.before : edit.after);
    return StepApplied::applied;
}

UndoOutcome EditHistory::takeBack(EditTarget& target, bool undo)
{
    const OrderedLock order(editOrder, LockRank::editOrder);
    takeRecordedPass(target, false);

    UndoOutcome outcome;
    auto step = undo ? stacks.takeUndo() : stacks.takeRedo();
    if (!step)
    {
        outcome.kind = undo ? UndoOutcome::Kind::nothingToUndo : UndoOutcome::Kind::nothingToRedo;
        return outcome;
    }

    auto arrivedPass = roomForRecordedPass();
    const auto applied = applyStep(target, *step, undo, arrivedPass);
    if (applied == StepApplied::kitDiffers)
    {
        // Something changed the kit outside the history: its steps no longer fit what is there.
        stacks.clear();
        outcome.kind = UndoOutcome::Kind::historyCleared;
        return outcome;
    }
    if (applied == StepApplied::passArrived)
    {
        // The step goes back, untouched; the pass is the newest edit (a new edit empties the
        // redo stack), and an undo has just taken it back.
        stacks.putBack(std::move(*step), undo);
        outcome.label = arrivedPass.label;
        recordPass(std::move(arrivedPass));
        if (!undo)
        {
            outcome.kind = UndoOutcome::Kind::nothingToRedo;
            outcome.label = {};
            return outcome;
        }
        stacks.undone(std::move(*stacks.takeUndo()));
        outcome.kind = UndoOutcome::Kind::undone;
        return outcome;
    }

    outcome.kind = undo ? UndoOutcome::Kind::undone : UndoOutcome::Kind::redone;
    outcome.label = step->label;
    if (undo)
        stacks.undone(std::move(*step));
    else
        stacks.redone(std::move(*step));
    return outcome;
}

UndoOutcome EditHistory::undo(EditTarget& target)
{
    return takeBack(target, true);
}

UndoOutcome EditHistory::redo(EditTarget& target)
{
    return takeBack(target, false);
}

size_t EditHistory::undoCount() const
{
    const OrderedLock order(editOrder, LockRank::editOrder);
    return stacks.undoCount();
}

size_t EditHistory::redoCount() const
{
    const OrderedLock order(editOrder, LockRank::editOrder);
    return stacks.redoCount();
}

bool EditHistory::restore(EditTarget& target, const void* data, size_t sizeInBytes)
{
    // The host's restore replaces everything the history's edits were made on.
    const OrderedLock order(editOrder, LockRank::editOrder);
    if (!target.state.installState(data, sizeInBytes))
        return false;
    stacks.clear();
    return true;
}

void EditHistory::restore(EditTarget& target, std::unique_ptr<RestoredState> state)
{
    const OrderedLock order(editOrder, LockRank::editOrder);
    target.state.installRestoredState(*state);
    stacks.clear();
}

bool EditHistory::openKit(EditTarget& target, juce::MemoryBlock document)
{
    // The whole kit is one edit: the state before it as saved, and the file itself, which
    // installs the same state again on redo (a parameter the file leaves out keeps the value it
    // had before, then as now).
    const OrderedLock order(editOrder, LockRank::editOrder);
    takeRecordedPass(target, false);
    EditStep::KitEdit edit;
    target.state.saveState(edit.before);
    if (!target.state.installState(document.getData(), document.getSize()))
        return false;
    edit.after = std::move(document);
    EditStep step;
    step.label = "open kit";
    step.kit = std::move(edit);
    stacks.record(std::move(step));
    return true;
}
} // namespace ostravel

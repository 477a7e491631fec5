/*
 * Records edits of pads and segments as steps that hold the state before and after, and replays
 * them in either direction. Recording copies one side, runs the caller's change, copies the other
 * side and keeps the step only if the two differ. Undo and redo share takeBack, which takes a step
 * from the history and has applyStep write the wanted side; pads, segments and the song chain must
 * first still match the opposite side. Where both locks are needed, editOrder is taken before the
 * callback lock.
 */
#include <utility>
#include <vector>

#include "processor/PadName.h"
#include "processor/ParameterLayout.h"
#include "processor/Quarnel.h"

namespace ostravel
{
namespace
{
// The parameters an edit of a pad's sample moves with it, in the order PadSide keeps them.
constexpr std::array<ParameterIds::PadMember, 3> playRegionMembers{
    ParameterIds::PadMember::start, ParameterIds::PadMember::end, ParameterIds::PadMember::loop};

// A parameter that differs moves back to `normalised` as a gesture of its own, as the edit
// moved it.
void moveBack(juce::RangedAudioParameter* parameter, float normalised)
{
    // A parameter already at the value gets no gesture, so the host is not told of a change that
    // did not happen.
    if (parameter == nullptr || parameter->getValue() == normalised)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalised);
    parameter->endChangeGesture();
}

} // namespace

UndoStep::PadSide Quarnel::copyPadSide(int slot) const
{
    UndoStep::PadSide side;
    side.slot = copySlot(slot);
    // Only as long as the samples: the history holds many of these.
    side.slot.samples.shrink_to_fit();
    for (size_t k = 0; k < playRegionMembers.size(); ++k)
        side.playRegion[k] = parameters.getParameter(padParameterId(slot, playRegionMembers[k]))->getValue();
    return side;
}

void Quarnel::restorePlayRegion(int slot, const std::array<float, 3>& normalised)
{
    for (size_t k = 0; k < playRegionMembers.size(); ++k)
        moveBack(parameters.getParameter(padParameterId(slot, playRegionMembers[k])), normalised[k]);
}

// Returns what the change returned, whether or not a step was recorded. An index outside the slots
// has no pad to copy, so its change runs unrecorded.
bool Quarnel::recordPadEdit(int slot, const juce::String& label, const std::function<bool()>& change)
{
    if (slot < 0 || slot >= kSlotCount)
        return change();

    const juce::ScopedLock order(editOrder);
    // A waiting recording pass becomes a step of its own before the pad is copied, so that it is
    // older than this edit and is undone after it.
    takeRecordedPass(false);
    UndoStep::PadEdit edit;
    edit.slot = slot;
    edit.before = copyPadSide(slot);
    const bool changed = change();
    edit.after = copyPadSide(slot);
    // A change that left the pad as it was adds no step, so undo never appears to do nothing.
    if (edit.after != edit.before)
    {
        UndoStep step;
        step.label = label + " " + padName(slot);
        step.pads.push_back(std::move(edit));
        history.record(std::move(step));
    }
    return changed;
}

void Quarnel::recordSegmentEdit(int segment, const juce::String& label, const std::function<void()>& change)
{
    const juce::ScopedLock order(editOrder);
    takeRecordedPass(false);
    // Clamped so that the copies and the step name an existing segment: -1 is recorded as segment
    // 0.
    const int index = juce::jlimit(0, kHighestSegment, segment);
    UndoStep::SegmentEdit edit;
    edit.index = index;
    edit.before = copySegment(index);
    change();
    edit.after = copySegment(index);
    if (edit.before == edit.after)
        return;

    UndoStep step;
    step.label = label;
    step.segments.push_back(edit);
    history.record(std::move(step));
}

// Turns the segments changed by live recording into one history step; callers hold editOrder. With
// onlyIfEnded a pass still open is left for a later call, otherwise it is taken as it stands.
void Quarnel::takeRecordedPass(bool onlyIfEnded)
{
    if (!sequencer.recordedPassPending())
        return;

    // Room for every segment the pass can have touched, made before the lock.
    UndoStep step;
    step.label = "REC pass";
    step.segments.reserve(static_cast<size_t>(kSegmentCount));
    {
        const juce::ScopedLock lock(getCallbackLock());
        // Asked under the lock, so the audio callback cannot change the answer before the pass is
        // taken.
        if (onlyIfEnded && sequencer.recordPassOpen())
            return;
        sequencer.takeRecordedPass(
            [&step](int index, const Segment& before, const Segment& now)
            {
                // A segment that ended up as it began is left out; if all did, no step is
                // recorded.
                if (before != now)
                    step.segments.push_back({index, before, now});
            });
    }
    if (step.segments.empty())
        return;
    step.segments.shrink_to_fit();
    history.record(std::move(step));
}

void Quarnel::closeEndedRecordPass()
{
    if (!sequencer.recordedPassPending())
        return;
    const juce::ScopedLock order(editOrder);
    takeRecordedPass(true);
}

// Puts the pads back to their before side for an undo, or their after side for a redo.
bool Quarnel::applyPadSides(const std::vector<UndoStep::PadEdit>& pads, bool undo)
{
    // Copies made before the lock; the slots' buffers come back in them and are released after.
    std::vector<std::vector<int16_t>> samples;
    std::vector<std::vector<int16_t>> emptied(pads.size());
    samples.reserve(pads.size());
    for (const auto& pad : pads)
        samples.push_back((undo ? pad.before : pad.after).slot.samples);

    return changeKit(
        [&]
        {
            for (const auto& pad : pads)
            {
                // All pads are compared before any is emptied, so a mismatch leaves every one
                // untouched. Play regions are not compared: moving a start or end since the edit
                // does not block the undo.
                if (kit.slot(pad.slot) != (undo ? pad.after : pad.before).slot)
                    return false;
            }
            // Every slot is emptied first, so that each one put back finds the room it had.
            for (size_t k = 0; k < pads.size(); ++k)
                emptied[k] = kit.clear(pads[k].slot);
            for (size_t k = 0; k < pads.size(); ++k)
            {
                const auto& wanted = (undo ? pads[k].before : pads[k].after).slot;
                kit.install(pads[k].slot, samples[k], wanted.name, wanted.zone);
            }
            return true;
        },
        [&]
        {
            for (const auto& pad : pads)
                restorePlayRegion(pad.slot, (undo ? pad.before : pad.after).playRegion);
        });
}

void Quarnel::restoreParameters(const std::vector<UndoStep::ParameterEdit>& edits, bool undo)
{
    for (const auto& edit : edits)
        moveBack(parameters.getParameter(edit.id), undo ? edit.before : edit.after);
}

bool Quarnel::applyStep(const UndoStep& step, bool undo)
{
    // A step with a whole kit state is restored from that alone; its other parts are not looked
    // at.
    if (step.kit)
        return installState(undo ? step.kit->before.getData() : step.kit->after.getData(),
                            undo ? step.kit->before.getSize() : step.kit->after.getSize());

    if (!step.pads.empty() && !applyPadSides(step.pads, undo))
        return false;

    if (!step.segments.empty())
    {
        const juce::ScopedLock lock(getCallbackLock());
        // Undo expects each segment's after side and writes its before side, redo the reverse. All
        // are checked before the first is replaced.
        for (const auto& edit : step.segments)
            if (sequencer.segment(edit.index) != (undo ? edit.after : edit.before))
                return false;
        for (const auto& edit : step.segments)
            sequencer.replaceSegment(edit.index, undo ? edit.before : edit.after);
    }

    if (step.chain)
    {
        // Copied before the lock; the chain in place comes back in it and is released after.
        auto chain = undo ? step.chain->before : step.chain->after;
        const juce::ScopedLock lock(getCallbackLock());
        if (sequencer.songChain() != (undo ? step.chain->after : step.chain->before))
            return false;
        sequencer.swapSongChain(chain);
    }
    // Parameters move last, so a failed check above returns before any of these has changed.
    restoreParameters(step.parameters, undo);
    return true;
}

juce::String Quarnel::takeBack(bool undo)
{
    const juce::ScopedLock order(editOrder);
    // Hits recorded but not yet in the history become its newest step here, so an undo straight
    // after recording takes back that pass.
    takeRecordedPass(false);

    auto step = undo ? history.takeUndo() : history.takeRedo();
    if (!step)
        return undo ? "Nothing to undo." : "Nothing to redo.";

    if (!applyStep(*step, undo))
    {
        // Something changed the kit outside the history: its steps no longer fit what is there.
        history.clear();
        return "The kit changed outside the undo history; the history is cleared.";
    }

    // Built before the step is moved back into the history, because its label is read here.
    const auto message = (undo ? "Undone: " : "Redone: ") + step->label + ".";
    if (undo)
        history.undone(std::move(*step));
    else
        history.redone(std::move(*step));
    return message;
}

juce::String Quarnel::undoEdit()
{
    return takeBack(true);
}

juce::String Quarnel::redoEdit()
{
    return takeBack(false);
}

size_t Quarnel::undoableEdits() const
{
    const juce::ScopedLock order(editOrder);
    return history.undoCount();
}

size_t Quarnel::redoableEdits() const
{
    const juce::ScopedLock order(editOrder);
    return history.redoCount();
}
} // namespace ostravel

#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

#include "processor/history/EditParts.h"
#include "processor/history/EditStacks.h"
#include "processor/history/EditStep.h"
#include "processor/history/EditTarget.h"
#include "processor/history/UndoOutcome.h"

namespace ostravel
{
// The instrument's undo history: the bounded stacks of edits (EditStacks), the lock that puts
// every recorded edit, undo, redo and restore in one order (`editOrder`), and the transaction
// through which every edit changes an instrument (EditTarget: what its parts offer the
// history).
//
// Threads: any thread but the audio thread; every member takes `editOrder` for its whole run,
// so the steps' buffers are made and released on those threads only. `editOrder` comes before
// the instrument's `stateOrder` and the callback lock (LockOrder.h).
class EditHistory
{
public:
    explicit EditHistory(size_t stepLimit = kHistoryStepLimit, size_t byteLimit = kHistoryByteLimit);

    // The one way an edit changes the instrument, as one transaction: under `editOrder` and the
    // instrument's `stateOrder`, and in one hold of the callback lock, it takes whatever a
    // running REC pass has recorded, copies every part named in `parts`, runs `commit` (which
    // says whether it changed anything) and copies the parts again; then, with the audio
    // callback held off, `announce` sends the parameter values that go with the change. The
    // parts that changed become one step, named `label`. Returns what `commit` returned.
    bool edit(EditTarget& target, const juce::String& label, const EditParts& parts,
              const std::function<bool()>& commit, const std::function<void()>& announce);

    // A parameter the panel moved in one gesture (a drag from press to release, a reset, a
    // click, a choice): already changed, so recorded as it is, one step named `label`, after
    // whatever a running REC pass has recorded. With `joinsNewest` (the clicks of one double
    // click, the ticks of one scroll of the wheel), it joins the newest step when that is the
    // same gesture's on the same parameter and nothing has been undone since, so that the whole
    // counts once. Nothing when the value came back to where it began. True when the gesture's
    // step is the newest edit now, for a later part of the same gesture to join.
    bool recordParameterGesture(EditTarget& target, const juce::String& label, ParameterChange change,
                                bool joinsNewest);

    // Puts the "before" (undo) or the "after" (redo) of the newest step back.
    UndoOutcome undo(EditTarget& target);
    UndoOutcome redo(EditTarget& target);
    size_t undoCount() const;
    size_t redoCount() const;

    // The host's restore of a whole state: installed, then the history is emptied (it described
    // edits of what is gone). False when the document was refused and nothing changed.
    bool restore(EditTarget& target, const void* data, size_t sizeInBytes);
    // The same with a state already read (EditableState::installRestoredState).
    void restore(EditTarget& target, std::unique_ptr<RestoredState> state);
    // OPEN KIT of one of the instrument's own files (`document`, already checked): installed as
    // one step that holds the state before it as saved and the file itself.
    bool openKit(EditTarget& target, juce::MemoryBlock document);
    // Takes the hits of a REC pass that has ended into the history as one edit.
    void closeEndedRecordPass(EditTarget& target);

private:
    enum class StepApplied
    {
        applied,
        kitDiffers, // the kit no longer holds what the step expects: nothing changed
        // A REC pass recorded hits since the history was brought up to date: they are in
        // `arrivedPass`, the step was not applied, and for an undo the pass was taken back.
        passArrived,
    };

    UndoOutcome takeBack(EditTarget& target, bool undo);
    // Puts the "before" (undo) or the "after" (redo) of every part back, checking every part
    // before changing any, in one critical section.
    StepApplied applyStep(EditTarget& target, const EditStep& step, bool undo, EditStep& arrivedPass);
    // Drops from a step every part its edit left as it was.
    static void keepChangedParts(EditStep& step);
    // A REC pass's segments, into room made before the callback lock (`Locked`: lock held);
    // with `onlyIfEnded`, only once the pass is over. `recordPass` adds a non-empty one to the
    // stacks; `takeRecordedPass` does all three (editOrder held).
    static EditStep roomForRecordedPass();
    static void takeRecordedPassLocked(EditTarget& target, EditStep& pass, bool onlyIfEnded);
    void recordPass(EditStep pass);
    void takeRecordedPass(EditTarget& target, bool onlyIfEnded);

    juce::CriticalSection editOrder;
    EditStacks stacks;
};
} // namespace ostravel

/*
 * Binds one instrument's target to the edit history, so callers can edit, undo, redo, restore or
 * open a kit without naming it. Calls go straight through to EditHistory, which takes its own
 * lock; nothing is locked or checked here. Results come back unchanged.
 */
#include "processor/history/Edits.h"

#include <utility>

#include "processor/parameters/ParameterLayout.h"

namespace ostravel
{
Edits::Edits(EditHistory& editHistory, const EditTarget& editTarget) noexcept
    : history(editHistory)
    , target(editTarget)
{
}

bool Edits::edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
                 const std::function<void()>& announce)
{
    return history.edit(target, label, parts, commit, announce);
}

UndoOutcome Edits::undoEdit()
{
    return history.undo(target);
}

UndoOutcome Edits::redoEdit()
{
    return history.redo(target);
}

bool Edits::recordPanelGesture(const ParameterChange& change, bool joinsNewest)
{
    // The step's label is made from the parameter's ID, so the caller passes no text.
    return history.recordParameterGesture(target, parameterEditLabel(change.id), change, joinsNewest);
}

size_t Edits::undoableEdits() const
{
    return history.undoCount();
}

size_t Edits::redoableEdits() const
{
    return history.redoCount();
}

void Edits::closeEndedRecordPass()
{
    history.closeEndedRecordPass(target);
}

bool Edits::restore(const void* data, size_t sizeInBytes)
{
    return history.restore(target, data, sizeInBytes);
}

void Edits::restore(std::unique_ptr<RestoredState> state)
{
    // Ownership moves on to the history, so the state must not be used here afterwards.
    history.restore(target, std::move(state));
}

bool Edits::openKit(juce::MemoryBlock document)
{
    return history.openKit(target, std::move(document));
}
} // namespace ostravel

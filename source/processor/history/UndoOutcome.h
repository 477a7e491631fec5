#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// What an undo or a redo did, and the edit it took back or made again. The words are made in
// OutcomeMessages.cpp ("Undone: delete B3.").
struct UndoOutcome
{
    enum class Kind
    {
        undone,
        redone,
        nothingToUndo,
        nothingToRedo,
        // The kit changed outside the history, so its steps no longer fit what is there: the
        // history is emptied and nothing was changed.
        historyCleared,
    };

    Kind kind = Kind::nothingToUndo;
    juce::String label; // the edit, for undone and redone

    bool applied() const noexcept { return kind == Kind::undone || kind == Kind::redone; }
    juce::String message() const;
};
} // namespace ostravel

/*
 * Keeps edits on an undo and a redo deque, newest at the back, which share one step limit and one
 * byte total. A step taken from either is in neither, and uncounted, until undone or redone pushes
 * it onto the opposite deque. A new record empties redo.
 */
#include "processor/UndoHistory.h"

#include <utility>

namespace ostravel
{
UndoHistory::UndoHistory(size_t steps, size_t byteCount)
    : stepLimit(steps)
    , byteLimit(byteCount)
{
}

void UndoHistory::record(UndoStep step)
{
    // Subtract while the steps still exist; clearing alone would leave their bytes counted.
    for (const auto& dropped : redoSteps)
        bytes -= dropped.heldBytes();
    redoSteps.clear();
    push(undoSteps, std::move(step));
}

std::optional<UndoStep> UndoHistory::takeUndo()
{
    return takeNewest(undoSteps);
}

std::optional<UndoStep> UndoHistory::takeRedo()
{
    return takeNewest(redoSteps);
}

void UndoHistory::undone(UndoStep step)
{
    push(redoSteps, std::move(step));
}

void UndoHistory::redone(UndoStep step)
{
    push(undoSteps, std::move(step));
}

void UndoHistory::push(std::deque<UndoStep>& stack, UndoStep step)
{
    // Measured before the move can empty the step.
    bytes += step.heldBytes();
    stack.push_back(std::move(step));
    dropOldestBeyondLimits();
}

std::optional<UndoStep> UndoHistory::takeNewest(std::deque<UndoStep>& stack)
{
    if (stack.empty())
        return std::nullopt;
    auto step = std::move(stack.back());
    stack.pop_back();
    bytes -= step.heldBytes();
    return step;
}

void UndoHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    bytes = 0;
}

void UndoHistory::dropOldestBeyondLimits()
{
    // The oldest edit is the front of the undo stack; once that is empty, the edit that would be
    // redone last (the front of the redo stack).
    while (!undoSteps.empty() || !redoSteps.empty())
    {
        // With a byte limit of 100, steps of 60 and 50 drop the 60; a lone 120 drops itself, even
        // if just pushed.
        if (undoSteps.size() + redoSteps.size() <= stepLimit && bytes <= byteLimit)
            return;
        auto& oldest = undoSteps.empty() ? redoSteps : undoSteps;
        bytes -= oldest.front().heldBytes();
        oldest.pop_front();
    }
}
} // namespace ostravel

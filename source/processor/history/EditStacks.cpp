/*
 * Keeps undo and redo steps in two deques that share one byte total and one pair of limits. A
 * taken step belongs to neither stack until the caller returns it through undone, redone or
 * putBack. Every push ends by trimming the oldest steps.
 */
#include "processor/history/EditStacks.h"

#include <utility>

namespace ostravel
{
EditStacks::EditStacks(size_t steps, size_t byteCount)
    : stepLimit(steps)
    , byteLimit(byteCount)
{
}

void EditStacks::record(EditStep step)
{
    // Uncounted before the push, or its limit check would drop undo steps to make room for these.
    for (const auto& dropped : redoSteps)
        bytes -= dropped.heldBytes();
    redoSteps.clear();
    push(undoSteps, std::move(step));
}

std::optional<EditStep> EditStacks::takeUndo()
{
    return takeNewest(undoSteps);
}

std::optional<EditStep> EditStacks::takeRedo()
{
    return takeNewest(redoSteps);
}

void EditStacks::undone(EditStep step)
{
    push(redoSteps, std::move(step));
}

void EditStacks::redone(EditStep step)
{
    push(undoSteps, std::move(step));
}

void EditStacks::putBack(EditStep step, bool fromUndo)
{
    // Not through record, which would empty the redo stack.
    push(fromUndo ? undoSteps : redoSteps, std::move(step));
}

void EditStacks::push(std::deque<EditStep>& stack, EditStep step)
{
    bytes += step.heldBytes();
    stack.push_back(std::move(step));
    dropOldestBeyondLimits();
}

std::optional<EditStep> EditStacks::takeNewest(std::deque<EditStep>& stack)
{
    if (stack.empty())
        return std::nullopt;
    auto step = std::move(stack.back());
    stack.pop_back();
    // Must equal what push added, or the unsigned total drifts.
    bytes -= step.heldBytes();
    return step;
}

void EditStacks::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    bytes = 0;
}

void EditStacks::dropOldestBeyondLimits()
{
    // The oldest edit is the front of the undo stack; once that is empty, the edit that would be
    // redone last (the front of the redo stack).
    while (!undoSteps.empty() || !redoSteps.empty())
    {
        // With a limit of 100, a 101st step drops one; a step larger than byteLimit ends up
        // dropped itself, after all others.
        if (undoSteps.size() + redoSteps.size() <= stepLimit && bytes <= byteLimit)
            return;
        auto& oldest = undoSteps.empty() ? redoSteps : undoSteps;
        bytes -= oldest.front().heldBytes();
        oldest.pop_front();
    }
}
} // namespace ostravel

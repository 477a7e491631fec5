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
    for (const auto& dropped : redoSteps)
        bytes -= dropped.heldBytes();
    redoSteps.clear();
    bytes += step.heldBytes();
    undoSteps.push_back(std::move(step));
    dropOldestBeyondLimits();
}

std::optional<UndoStep> UndoHistory::takeUndo()
{
    if (undoSteps.empty())
        return std::nullopt;
    auto step = std::move(undoSteps.back());
    undoSteps.pop_back();
    bytes -= step.heldBytes();
    return step;
}

std::optional<UndoStep> UndoHistory::takeRedo()
{
    if (redoSteps.empty())
        return std::nullopt;
    auto step = std::move(redoSteps.back());
    redoSteps.pop_back();
    bytes -= step.heldBytes();
    return step;
}

void UndoHistory::undone(UndoStep step)
{
    bytes += step.heldBytes();
    redoSteps.push_back(std::move(step));
    dropOldestBeyondLimits();
}

void UndoHistory::redone(UndoStep step)
{
    bytes += step.heldBytes();
    undoSteps.push_back(std::move(step));
    dropOldestBeyondLimits();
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
        if (undoSteps.size() + redoSteps.size() <= stepLimit && bytes <= byteLimit)
            return;
        auto& oldest = undoSteps.empty() ? redoSteps : undoSteps;
        bytes -= oldest.front().heldBytes();
        oldest.pop_front();
    }
}
} // namespace ostravel

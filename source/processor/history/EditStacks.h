#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "processor/history/EditStep.h"

namespace ostravel
{
// How much the undo history keeps: the last 100 edits, or 32 MB of what they hold, whichever is
// less.
inline constexpr size_t kHistoryStepLimit = 100;
inline constexpr size_t kHistoryByteLimit = size_t{32} * 1024 * 1024;

// The bounded history of edits: a stack to undo and a stack to redo. A new edit empties the redo
// stack; beyond either limit the oldest edits are dropped first, counting both stacks.
//
// Threads: a plain container, not synchronised; its owner serialises every use (never from the
// audio thread, so the steps' buffers are made and released elsewhere).
class EditStacks
{
public:
    explicit EditStacks(size_t stepLimit = kHistoryStepLimit, size_t byteLimit = kHistoryByteLimit);

    // A new edit: the redo stack is emptied, and the oldest edits dropped to keep the limits.
    void record(EditStep step);
    // The newest edit to undo (or to redo), taken off its stack; none when the stack is empty.
    std::optional<EditStep> takeUndo();
    std::optional<EditStep> takeRedo();
    // An undone edit goes onto the redo stack, a redone one back onto the undo stack.
    void undone(EditStep step);
    void redone(EditStep step);
    // A step taken but not applied goes back onto the stack it came from (`fromUndo`: the undo
    // stack), as it was.
    void putBack(EditStep step, bool fromUndo);
    void clear();

    size_t undoCount() const noexcept { return undoSteps.size(); }
    size_t redoCount() const noexcept { return redoSteps.size(); }
    size_t heldBytes() const noexcept { return bytes; }

private:
    // Onto the top of a stack, counted; and off it.
    void push(std::deque<EditStep>& stack, EditStep step);
    std::optional<EditStep> takeNewest(std::deque<EditStep>& stack);
    void dropOldestBeyondLimits();

    size_t stepLimit;
    size_t byteLimit;
    std::deque<EditStep> undoSteps; // newest at the back
    std::deque<EditStep> redoSteps; // next to redo at the back
    size_t bytes = 0;
};
} // namespace ostravel

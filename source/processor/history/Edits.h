#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

#include "processor/history/EditHistory.h"

namespace ostravel
{
// One instrument's edits: every command of its parts that changes the kit goes through `edit`,
// and the panel's UNDO and REDO through `undoEdit` and `redoEdit`. The history it records into
// is handed in (the processor owns it, so it outlives the editor; a test may share one between
// two instruments); what it edits is what the instrument's parts offer (EditTarget).
//
// Threads: any thread but the audio thread (EditHistory).
class Edits
{
public:
    Edits(EditHistory& history, const EditTarget& target) noexcept;

    // One edit as one transaction (EditHistory::edit).
    bool edit(const juce::String& label, const EditParts& parts, const std::function<bool()>& commit,
              const std::function<void()>& announce);

    // The instrument's own edits (steps, REC passes, CLEAR SEG, bars, the song chain, imports,
    // captures, DELETE, COMMIT TRIM, OPEN KIT, chops, MIDI files read into a segment, and each
    // gesture of the panel on a parameter) can be undone and redone. Parameters moved by the
    // host (automation, its own controls) are the host's to undo; a state restored by the host
    // empties the history.
    UndoOutcome undoEdit();
    UndoOutcome redoEdit();
    // One gesture of the panel on parameter `change.id`, already made: one edit named after the
    // parameter ("A3 tune"), nothing when it ended where it began; `joinsNewest` for the later
    // clicks of a double click and the later ticks of a scroll; true when its step is the newest
    // edit (EditHistory::recordParameterGesture).
    bool recordPanelGesture(const ParameterChange& change, bool joinsNewest = false);
    size_t undoableEdits() const;
    size_t redoableEdits() const;
    // Takes the hits of a REC pass that has ended (REC off or the clock stopped) into the
    // history as one edit; an edit, undo or redo takes whatever a pass has recorded so far in
    // its own critical section, so the history stays in order.
    void closeEndedRecordPass();

    // The host's restore (the history emptied) and OPEN KIT of the instrument's own file (one
    // step), as EditHistory::restore and EditHistory::openKit.
    bool restore(const void* data, size_t sizeInBytes);
    void restore(std::unique_ptr<RestoredState> state);
    bool openKit(juce::MemoryBlock document);

private:
    EditHistory& history;
    EditTarget target;
};
} // namespace ostravel

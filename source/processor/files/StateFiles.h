#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

#include "persistence/StateReader.h"
#include "processor/KitFileOutcome.h"
#include "processor/history/EditTarget.h"

namespace ostravel
{
class BlockRenderer;
class Edits;
class InputCapture;
class Kit;
class PanelState;
class ParameterStore;
class Sequences;
struct InstrumentLocks;

// The instrument's state as one document: the host's save and restore, and the instrument's own
// kit files (SAVE KIT, OPEN KIT). A save copies the kit, the sequences and the parameters at one
// moment; a restore installs a checked document whole or not at all.
//
// It offers the edit history the whole state (EditableState), for OPEN KIT's steps and the
// host's restore.
//
// Threads: any thread but the audio thread; saves and restores run one at a time under
// `stateOrder`.
class StateFiles final : public EditableState
{
public:
    StateFiles(ParameterStore& parameters, InstrumentLocks& locks, Edits& edits, Kit& kit,
               Sequences& sequences, InputCapture& capture, PanelState& panel, BlockRenderer& renderer);

    // The whole state as a document block: the kit, the sequences and the parameters, copied at
    // one moment.
    void saveState(juce::MemoryBlock& destination) const override;
    // Restores a state document as the host does; true when it was accepted and installed,
    // false when it was refused and nothing changed. The history is emptied.
    bool restoreState(const void* data, size_t sizeInBytes);
    // The same restore of a state already read: by the persistence layer's reader, or made to
    // its rules (every zone in budget, an empty slot in no zone), as a test makes an exact kit
    // from the parts' copies. The history is emptied.
    void restoreState(std::unique_ptr<RestoredState> state);
    // The instrument's own kit files: the saved state, opened as one edit.
    KitFileOutcome saveKit(const juce::File& target) const;
    KitFileOutcome openKit(const juce::File& source);

private:
    // Installs a state document: the host's restore and OPEN KIT differ only in what they do
    // with the history.
    bool installState(const void* data, size_t sizeInBytes) override;
    void installRestoredState(RestoredState& state) override;

    ParameterStore& parameters;
    InstrumentLocks& locks;
    Edits& edits;
    Kit& kit;
    Sequences& sequences;
    InputCapture& capture;
    PanelState& panel;
    BlockRenderer& renderer;
    // The samples the last save copied, the room the next one makes before its locks.
    mutable std::atomic<size_t> samplesLastSaved{0};
    mutable std::atomic<size_t> segmentsLastSaved{0}; // segments that were not empty
};
} // namespace ostravel

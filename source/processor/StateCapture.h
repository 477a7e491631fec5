#pragma once

#include <memory>

#include "memory/SampleKit.h"
#include "persistence/StateSnapshot.h"
#include "sequencer/Sequencer.h"

namespace ostravel
{
// Copies what a document holds of the kit: the slots (the samples already in document byte
// order), the segments, the chain text, bank and selection; the parameter tree is the caller's
// to add. The caller holds the callback lock, so the copy is one consistent moment.
std::unique_ptr<StateSnapshot> captureStateSnapshot(const SampleKit& kit, const Sequencer& sequencer,
                                                    int bank, int selectedPad);
} // namespace ostravel

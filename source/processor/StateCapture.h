#pragma once

#include <memory>

#include "persistence/StateSnapshot.h"

class Quarnel;

// Copies everything a document holds out of the processor: the parameter tree, the slots (the
// samples already in document byte order), the segments, the chain text, bank and selection.
// The caller holds the processor's callback lock, so the copy is one consistent moment.
std::unique_ptr<StateSnapshot> captureStateSnapshot(Quarnel& processor);

#pragma once

#include <memory>

#include "persistence/StateSnapshot.h"

class Quarnel;

// Copies what a document holds of the kit out of the processor: the slots (the samples already
// in document byte order), the segments, the chain text, bank and selection; the parameter tree
// is the caller's to add. The caller holds the processor's callback lock, so the copy is one
// consistent moment.
std::unique_ptr<StateSnapshot> captureStateSnapshot(Quarnel& processor);

/*
 * Saving leaves the host's block untouched; restoring ignores its input and clears stateRestored.
 */
#include "processor/Quarnel.h"

void Quarnel::getStateInformation(juce::MemoryBlock& /*destination*/) {}

void Quarnel::setStateInformation(const void* /*data*/, int /*sizeInBytes*/)
{
    stateRestored = false;
}

/*
 * Answers a zone usage query by handing `engine` to the free function.
 */
#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"

int Quarnel::zoneUsage(int zone, int excludedSlot) const
{
    return ::zoneUsage(engine, zone, excludedSlot);
}

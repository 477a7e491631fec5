#include "sequencer/DemoSegment.h"

#include "sequencer/EmptySegment.h"

namespace ostravel
{
void resetSegmentsWithDemo(SegmentStore& segments) noexcept
{
    // A new instrument's store is empty already: writing all hundred segments anew would be most
    // of its sequencer's construction, so only a segment that differs is written.
    for (auto& segment : segments)
        if (!isEmptySegment(segment))
            segment = kEmptySegment;

    auto& demo = segments[0];
    for (int step : {0, 6, 8, 14})
        demo.cell(0, step) = 120; // kick
    for (int step : {4, 12})
        demo.cell(1, step) = 115; // snare
    for (int step : {0, 4, 8, 12})
        demo.cell(2, step) = 100; // closed hat on the beats
    for (int step : {2, 6, 10, 14})
        demo.cell(2, step) = 75; // and softer between them
    demo.cell(3, 15) = 80;       // open hat at the end of the bar
}
} // namespace ostravel

#pragma once

#include "editor/PanelGeometry.h"
#include "processor/panel/EditorSnapshot.h"

namespace ostravel
{
// What the painted panel shows: the processor's panel snapshot as the last refresh took it, and
// the step grid's page (1..4), which places the playing-step mark.
struct PanelView
{
    EditorSnapshot::Panel panel{PanelGeometry::waveformColumns};
    int barPage = 1;
};
} // namespace ostravel

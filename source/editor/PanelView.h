#pragma once

#include "editor/PadLights.h"
#include "editor/PanelGeometry.h"
#include "processor/panel/EditorSnapshot.h"

namespace ostravel
{
// What the painted panel shows: the processor's panel snapshot as the last refresh took it, the
// step grid's page (1..4), which places the playing-step mark, and the pads lit because they
// sound (from that snapshot and the one before it).
struct PanelView
{
    EditorSnapshot::Panel panel{PanelGeometry::waveformColumns};
    int barPage = 1;
    PadLights padsLit{};
};
} // namespace ostravel

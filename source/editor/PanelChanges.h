#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/PanelView.h"

namespace ostravel
{
// The areas of the panel, in design units, where the painting of `next` differs from that of
// `shown`: for each live element whose drawing changed, the smallest rectangles that hold both
// its old and its new drawing (a meter that grew: only the part it grew by). Empty when nothing
// changed. The refresh repaints exactly these.
juce::RectangleList<int> changedPanelAreas(const PanelView& shown, const PanelView& next);
} // namespace ostravel

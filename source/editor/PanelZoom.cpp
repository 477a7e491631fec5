/*
 * Turns any zoom figure into one of the fixed steps, so that whatever is loaded, saved or stepped
 * from lies on the list.
 */
#include "editor/PanelZoom.h"

#include <cmath>

#include "editor/UserSettings.h"

namespace ostravel
{
namespace PanelZoom
{
namespace
{
const juce::String zoomKey{"panelZoom"};

int indexOf(float zoom) noexcept
{
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(steps.size()); ++i)
        if (std::abs(steps[static_cast<size_t>(i)] - zoom) <
            std::abs(steps[static_cast<size_t>(nearest)] - zoom))
            nearest = i;
    return nearest;
}
} // namespace

float nearestStep(float zoom) noexcept
{
    // Infinity and NaN make every comparison in indexOf false, which would pick 0.75.
    if (!std::isfinite(zoom))
        return standard;
    return steps[static_cast<size_t>(indexOf(zoom))];
}

float stepFrom(float zoom, int direction) noexcept
{
    // Stepping up from 1.3 snaps to 1.25 at index 2 first, then gives 1.5.
    const int index = juce::jlimit(0, static_cast<int>(steps.size()) - 1,
                                   indexOf(nearestStep(zoom)) + (direction > 0   ? 1
                                                                 : direction < 0 ? -1
                                                                                 : 0));
    return steps[static_cast<size_t>(index)];
}

float load()
{
    return nearestStep(UserSettings::read(zoomKey, juce::String(standard)).getFloatValue());
}

void save(float zoom)
{
    UserSettings::write(zoomKey, juce::String(nearestStep(zoom)));
}
} // namespace PanelZoom
} // namespace ostravel

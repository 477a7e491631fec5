#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// Whether the standalone application has an audio device to play through, for its status line:
// without one the instrument is silent and its sequencer stands still, and the user has to pick
// a device (JACK or ALSA) in the window's settings.
struct AudioDeviceStatus
{
    enum class Kind
    {
        none,   // no device could be opened, or the open one went away
        opened, // a device is open again after there was none
    };

    Kind kind = Kind::none;
    juce::String deviceName; // the device opened

    // The status line's words for it.
    juce::String message() const;
};
} // namespace ostravel

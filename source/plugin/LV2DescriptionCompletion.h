#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostravel
{
// Puts right what the framework's LV2 description writer gets wrong for hosts, in the three
// files it has just written into `bundle`, from the processor they describe (with every bus
// enabled, as the framework's LV2 client runs it):
// - dsp.ttl: each audio port is named after its bus ("Mix L", "Channel 3", "Sample input R")
//   instead of "Audio In 1" or "Audio Out 3", keeping its symbol and port group; each labelled
//   point of a parameter lies at the parameter's own value (the writer puts it at the
//   normalised value, under a range in plain units); the event ports are "MIDI in" and "MIDI
//   out" instead of "In" and "Out"; the plug-in is also a doap:Project, the
//   class that its maintainer and release belong to;
// - ui.ttl: ui:noUserResize is no extension data and opts:interface no feature;
// - manifest.ttl: the property that the preset's state is stored under is defined.
// Returns what could not be completed (a file of another shape than the writer's), or an
// empty string when everything is in place.
juce::String completeLV2Description(const juce::File& bundle, const juce::AudioProcessor& processor);
} // namespace ostravel

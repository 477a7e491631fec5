#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// The user's own settings for every panel they open (the zoom, the kits opened last): one file
// of the instrument's own in the user's configuration folder (on Linux $XDG_CONFIG_HOME, else
// ~/.config), never in a kit or a host's state. Message thread only.
namespace UserSettings
{
// A value as text, or `fallback` when the file or the key is missing.
juce::String read(const juce::String& key, const juce::String& fallback = {});
// Writes a value; a settings file that cannot be written is left as it was.
void write(const juce::String& key, const juce::String& value);
} // namespace UserSettings
} // namespace ostravel

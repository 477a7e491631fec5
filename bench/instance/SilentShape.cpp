/*
 * Hands the host a new do-nothing processor, which the host owns.
 */
#include "instance/SilentShape.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostravel::SilentShape();
}

// The LV2 library's entry point: the framework's LV2 client, with two things put right on the
// way through.
//
// Unconnected inputs. The framework's client copies every audio input port into its buffer at
// the start of each block, connected or not, and a host may leave a port unconnected (the
// framework's own LV2 hosting connects the ports of a bus it has switched off to nothing): the
// copy from a null buffer crashed the host. Here an input port that is not connected, or
// connected to nothing, reads shared silence instead. Output ports need nothing: the client
// writes only the ones connected to a buffer.
//
// The description. The framework's helper program writes the bundle's description by asking
// the library for the client's recall extension; the one handed out here lets the client write
// its files and then completes them (LV2DescriptionCompletion).
//
// The framework's own lv2_descriptor is compiled under another name (cmake/LV2EntryPoint.cmake)
// and stays local to the library; the instances it makes are handed to the host as they are,
// since the client's editor reaches its instance through the host's instance-access feature.

#include <cstring>
#include <iostream>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <juce_audio_processors/juce_audio_processors.h>
// After the processors module, which it builds on without including it.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include "plugin/LV2DescriptionCompletion.h"
#include "plugin/SharedSilence.h"
#include "processor/Quarnel.h"

extern "C" const LV2_Descriptor* OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR(uint32_t index);

namespace ostravel
{
namespace
{
// The framework's helper program looks the client's description writer up under this URI.
constexpr const char* kTurtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

// The layout of the recall extension, as the framework's client and helper program share it.
struct TurtleRecall
{
    int (*doRecall)(const char* libraryPath);
};

const LV2_Descriptor& framework()
{
    static const LV2_Descriptor* const descriptor = OSTRAVEL_FRAMEWORK_LV2_DESCRIPTOR(0);
    return *descriptor;
}

// The client runs the processor with every bus enabled and numbers its audio ports inputs
// first, so ports 0 to this count - 1 are the audio inputs.
uint32_t audioInputPortCount()
{
    static const uint32_t count = []
    {
        int channels = 0;
        for (const auto& bus : Quarnel::makeBusesProperties().inputLayouts)
            channels += bus.defaultLayout.size();
        return static_cast<uint32_t>(channels);
    }();
    return count;
}

template <typename Data>
Data featureData(const LV2_Feature* const* features, const char* uri)
{
    for (auto feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return static_cast<Data>((*feature)->data);
    return nullptr;
}

// The longest block the host promises (the options feature's buf-size:maxBlockLength), or 0.
size_t maxBlockLength(const LV2_Feature* const* features)
{
    const auto* map = featureData<const LV2_URID_Map*>(features, LV2_URID__map);
    const auto* options = featureData<const LV2_Options_Option*>(features, LV2_OPTIONS__options);
    if (map == nullptr || options == nullptr)
        return 0;
    const auto urid = [map](const char* uri) { return map->map(map->handle, uri); };
    const LV2_URID key = urid(LV2_BUF_SIZE__maxBlockLength);
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if (option->key != key || option->value == nullptr)
            continue;
        if (option->type == urid(LV2_ATOM__Int) && option->size == sizeof(int32_t))
            return static_cast<size_t>(std::max(0, *static_cast<const int32_t*>(option->value)));
        if (option->type == urid(LV2_ATOM__Long) && option->size == sizeof(int64_t))
            return static_cast<size_t>(std::max<int64_t>(0, *static_cast<const int64_t*>(option->value)));
        if (option->type == urid(LV2_ATOM__Float) && option->size == sizeof(float))
            return static_cast<size_t>(std::max(0.0f, *static_cast<const float*>(option->value)));
        if (option->type == urid(LV2_ATOM__Double) && option->size == sizeof(double))
            return static_cast<size_t>(std::max(0.0, *static_cast<const double*>(option->value)));
    }
    return 0;
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features)
{
    LV2_Handle instance = framework().instantiate(&framework(), sampleRate, bundlePath, features);
    if (instance == nullptr)
        return nullptr;
    // Every input reads silence until the host connects it.
    SharedSilence::reserve(maxBlockLength(features));
    for (uint32_t port = 0; port < audioInputPortCount(); ++port)
        framework().connect_port(instance, port, SharedSilence::zeros());
    return instance;
}

// On the audio thread: a pointer chosen, nothing allocated.
void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    if (data == nullptr && port < audioInputPortCount())
        data = SharedSilence::zeros();
    framework().connect_port(instance, port, data);
}

int writeDescription(const char* libraryPath)
{
    const auto* frameworks = static_cast<const TurtleRecall*>(framework().extension_data(kTurtleRecallUri));
    if (frameworks == nullptr || frameworks->doRecall == nullptr)
        return 1;
    // Held across the client's writer, whose own initialiser then nests in this one.
    const juce::ScopedJuceInitialiser_GUI initialised;
    if (const int result = frameworks->doRecall(libraryPath); result != 0)
        return result;

    // The same processor the client describes: made as the client makes it, every bus enabled.
    const auto processor = juce::createPluginFilterOfType(juce::AudioProcessor::wrapperType_LV2);
    processor->enableAllBuses();
    const auto library =
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(libraryPath));
    if (const auto problems = completeLV2Description(library.getParentDirectory(), *processor);
        problems.isNotEmpty())
    {
        std::cerr << problems << '\n';
        return 1;
    }
    return 0;
}

const void* extensionData(const char* uri)
{
    static const TurtleRecall recall{writeDescription};
    if (std::strcmp(uri, kTurtleRecallUri) == 0)
        return &recall;
    return framework().extension_data(uri);
}
} // namespace
} // namespace ostravel

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2_Descriptor descriptor{
        ostravel::framework().URI,      ostravel::instantiate,     ostravel::connectPort,
        ostravel::framework().activate, ostravel::framework().run, ostravel::framework().deactivate,
        ostravel::framework().cleanup,  ostravel::extensionData,
    };
    return &descriptor;
}

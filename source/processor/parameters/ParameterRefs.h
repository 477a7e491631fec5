#pragma once

#include <array>
#include <atomic>
#include <functional>

#include <juce_core/juce_core.h>

#include "processor/parameters/ParameterIds.h"

namespace ostravel
{
// Whether a switch parameter's raw value reads as on.
inline bool isOn(const std::atomic<float>* raw) noexcept
{
    return raw->load() > 0.5f;
}

// Every parameter's raw value, resolved once when the parameters are made. The audio thread
// reads through these pointers only: it never builds an ID string or searches the tree.
struct ParameterRefs
{
    struct Pad
    {
        std::atomic<float>* level = nullptr;
        std::atomic<float>* tune = nullptr;
        std::atomic<float>* decay = nullptr;
        std::atomic<float>* out = nullptr;
        std::atomic<float>* start = nullptr;
        std::atomic<float>* end = nullptr;
        std::atomic<float>* loop = nullptr;
        std::atomic<float>* reverse = nullptr;
    };

    // The raw value of the parameter with an ID.
    using Resolver = std::function<std::atomic<float>*(const juce::String& id)>;

    ParameterRefs() = default;
    explicit ParameterRefs(const Resolver& resolve);

    std::atomic<float>* master = nullptr;
    std::atomic<float>* input = nullptr;
    std::atomic<float>* tempo = nullptr;
    std::atomic<float>* pattern = nullptr;
    std::atomic<float>* swing = nullptr;
    std::atomic<float>* sync = nullptr;
    std::atomic<float>* song = nullptr;
    std::atomic<float>* dynamics = nullptr;
    std::atomic<float>* filters = nullptr;
    std::atomic<float>* directRaw = nullptr;
    std::atomic<float>* allocate = nullptr;
    std::atomic<float>* cutoff = nullptr;
    std::atomic<float>* resonance = nullptr;
    std::atomic<float>* fdecay = nullptr;
    std::atomic<float>* speed = nullptr;

    std::array<Pad, kSlotCount> pads;
};
} // namespace ostravel

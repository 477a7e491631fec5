#pragma once

#include <array>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/parameters/ParameterIds.h"

namespace ostravel
{
// Whether a switch parameter's raw value reads as on.
inline bool isOn(const std::atomic<float>* raw) noexcept
{
    return raw->load() > 0.5f;
}

// Every parameter's raw value, resolved once when the processor is built. The audio thread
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

    explicit ParameterRefs(juce::AudioProcessorValueTreeState& state);

    std::atomic<float>* master;
    std::atomic<float>* input;
    std::atomic<float>* tempo;
    std::atomic<float>* pattern;
    std::atomic<float>* swing;
    std::atomic<float>* sync;
    std::atomic<float>* song;
    std::atomic<float>* dynamics;
    std::atomic<float>* filters;
    std::atomic<float>* directRaw;
    std::atomic<float>* allocate;
    std::atomic<float>* cutoff;
    std::atomic<float>* resonance;
    std::atomic<float>* fdecay;
    std::atomic<float>* speed;

    std::array<Pad, kSlotCount> pads;
};
} // namespace ostravel

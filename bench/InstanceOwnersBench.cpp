#include <juce_events/juce_events.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "alloc/AllocationCounter.h"
#include "engine/SoundEngine.h"
#include "instance/SilentShape.h"
#include "memory/CaptureRecorder.h"
#include "memory/DemoKit.h"
#include "memory/DemoSoundTable.h"
#include "memory/MemoryFormat.h"
#include "memory/SampleKit.h"
#include "processor/Quarnel.h"
#include "processor/history/EditHistory.h"
#include "support/ManualPlayHead.h"

// Where an instance's start and its blocks go, owner by owner, inside one process: the processor
// time, the heap allocations and the memory each owner takes when it is made on its own, and the
// same for the whole processor, its first block, an idle block and a playing block (the demo beat
// at 64-sample blocks). InstanceCostBench gives the host's view of the same costs.
//
//   InstanceOwnersBench
using namespace ostravel;

namespace
{
constexpr int kRepeats = 7;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

// Bytes the allocator hands out at the moment (small blocks and mapped ones).
double heapMiB()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Cost
{
    double microseconds = 0.0;      // median thread CPU time of one making
    double firstMicroseconds = 0.0; // of the first one
    long allocations = 0;           // of the first making
    double heap = 0.0;              // MiB held while the made thing lives
    double resident = 0.0;          // MiB of resident memory it added
};

// `make` builds the owner and hands back something holding it; the first one is kept while its
// memory is read.
template <typename Make>
Cost costOf(Make make)
{
    Cost cost;
    const double heapBefore = heapMiB();
    const double residentBefore = residentMiB();
    AllocationCounter::arm();
    double start = threadCpuSeconds();
    auto kept = make();
    std::vector<double> times{threadCpuSeconds() - start};
    cost.allocations = AllocationCounter::disarm().allocations;
    cost.heap = heapMiB() - heapBefore;
    cost.resident = residentMiB() - residentBefore;
    for (int r = 1; r < kRepeats; ++r)
    {
        start = threadCpuSeconds();
        auto again = make();
        times.push_back(threadCpuSeconds() - start);
    }
    cost.firstMicroseconds = 1e6 * times.front();
    std::sort(times.begin(), times.end());
    cost.microseconds = 1e6 * times[times.size() / 2];
    return cost;
}

void print(const char* owner, const Cost& cost)
{
    std::printf("%-48s %10.1f %8ld %10.3f %10.3f\n", owner, cost.microseconds, cost.allocations, cost.heap,
                cost.resident);
}

// Blocks of 64 samples: thread CPU time per block over `count` blocks, the allocations of all of
// them, and the resident memory they added.
Cost blocksOf(Quarnel& processor, ManualPlayHead& head, int count)
{
    juce::AudioBuffer<float> buffer(
        std::max(processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 64);
    // Room for the notes the instrument sends out, as a host's buffer has: the blocks count only
    // the instrument's own allocations.
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    Cost cost;
    const double residentBefore = residentMiB();
    AllocationCounter::arm();
    const double start = threadCpuSeconds();
    for (int b = 0; b < count; ++b)
    {
        buffer.clear();
        midi.clear(); // what the block before handed back is the host's, not this block's input
        processor.processBlock(buffer, midi);
        if (head.playing)
            head.advance(64);
    }
    cost.microseconds = 1e6 * (threadCpuSeconds() - start) / count;
    cost.allocations = AllocationCounter::disarm().allocations;
    cost.resident = residentMiB() - residentBefore;
    return cost;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;

    std::printf("%-48s %10s %8s %10s %10s\n", "owner (made on its own)", "cpu us", "allocs", "heap MiB",
                "rss MiB");
    // The synthesis and the conversion now run only when the table is written (tools/demo-sounds).
    print("demo kit: read from the table (each instance)", costOf([] { return readDemoSoundTable(); }));
    print("demo kit: synthesis of the eight sounds (table)", costOf([] { return synthesizeDemoSounds(); }));
    const auto sounds = synthesizeDemoSounds();
    print("demo kit: conversion into the memory format (table)",
          costOf(
              [&]
              {
                  std::array<std::vector<int16_t>, kDemoSounds.size()> converted;
                  for (size_t s = 0; s < sounds.size(); ++s)
                      converted[s] = convertToMemory(sounds[s], kDemoSourceRate, 1.0, 1.0);
                  return converted;
              }));
    print("parameter tree and buses (the do-nothing shape)",
          costOf([] { return std::make_unique<SilentShape>(); }));
    print("edit history (empty)", costOf([] { return std::make_unique<EditHistory>(); }));
    print("one room written ahead (a zone of samples)", costOf([] { return roomForOneSample(); }));
    print("capture buffer (the recorder)", costOf([] { return std::make_unique<CaptureRecorder>(); }));
    print("engine (slots, voices, filters, tables)", costOf([] { return std::make_unique<SoundEngine>(); }));
    const auto whole = costOf([] { return std::make_unique<Quarnel>(); });
    // The first instance of a process works the demo sounds out; later ones copy them.
    auto first = whole;
    first.microseconds = whole.firstMicroseconds;
    print("the whole processor, the first in the process", first);
    print("the whole processor, each later one (time)", whole);
    {
        // A host reads a new instance's state as it instantiates it (the VST3 hosting does).
        Quarnel fresh;
        print("the host's first save of a new instance", costOf(
                                                             [&]
                                                             {
                                                                 auto block =
                                                                     std::make_unique<juce::MemoryBlock>();
                                                                 fresh.getStateInformation(*block);
                                                                 return block;
                                                             }));
    }

    std::printf("\n%-44s %10s %8s %10s %10s\n", "blocks of 64 samples at 48 kHz", "cpu us", "allocs", "",
                "rss MiB");
    Quarnel processor;
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(100) == "Host sync")
            parameter->setValueNotifyingHost(1.0f);
    ManualPlayHead head;
    head.playing = false;
    processor.setPlayHead(&head);
    processor.prepareToPlay(48000.0, 64);
    print("first block", blocksOf(processor, head, 1));
    print("idle block (mean of 40000)", blocksOf(processor, head, 40000));
    head.playing = true;
    print("playing block, demo beat (mean of 40000)", blocksOf(processor, head, 40000));
    processor.releaseResources();
    return 0;
}

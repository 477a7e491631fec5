#include <benchmark/benchmark.h>

#include <chrono>

#include "kits/ForeignKitLoad.h"
#include "support/JuceBenchmarkMain.h"

using namespace ostravel;

namespace
{
const juce::File kDebianKits("/usr/share/hydrogen/data/drumkits");

std::vector<juce::File> debianKits()
{
    auto folders = kDebianKits.findChildFiles(juce::File::findDirectories, false);
    folders.sort();
    return {folders.begin(), folders.end()};
}

// Runs `open` per iteration and reports its wall time as a share of `budgetSeconds` (below 1:
// within the budget), beside kits opened per second.
template <typename Open>
void measure(benchmark::State& state, double budgetSeconds, int kitsPerIteration, Open&& open)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        open();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["shareOfBudget"] = seconds / iterations / budgetSeconds;
    state.counters["kitsPerSecond"] = kitsPerIteration * iterations / seconds;
}
} // namespace

// The largest kit Debian ships (156 MB in 124 files, 27 instruments): read, decoded through the
// import's conversion, shortened and placed. Budget: one second.
static void OpenLargestDebianKit(benchmark::State& state)
{
    const auto folder = kDebianKits.getChildFile("ForzeeStereo");
    measure(state, 1.0, 1,
            [&]
            {
                auto load = openForeignKit(folder, {});
                if (!load.report.opened())
                    state.SkipWithError("ForzeeStereo did not open");
                benchmark::DoNotOptimize(load.slots[0].samples.data());
            });
}
BENCHMARK(OpenLargestDebianKit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every Debian kit in a row. Budget: three seconds.
static void OpenEveryDebianKit(benchmark::State& state)
{
    const auto kits = debianKits();
    measure(state, 3.0, static_cast<int>(kits.size()),
            [&]
            {
                for (const auto& folder : kits)
                {
                    auto load = openForeignKit(folder, {});
                    if (!load.report.opened())
                        state.SkipWithError("a Debian kit did not open");
                    benchmark::DoNotOptimize(load.slots[0].samples.data());
                }
            });
    state.counters["kits"] = static_cast<double>(kits.size());
}
BENCHMARK(OpenEveryDebianKit)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarksWithJuce(argc, argv);
}

#include "sequencer/StepChoice.h"

namespace ostravel::StepChoice
{
namespace
{
// The finaliser of SplitMix64: every input bit reaches every output bit.
uint64_t mixed(uint64_t x) noexcept
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
} // namespace

uint64_t hash(int seed, int pad, int step, int64_t pass, int repeat, Purpose purpose) noexcept
{
    uint64_t h = mixed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    h = mixed(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(pad)) << 32 | static_cast<uint32_t>(step)));
    h = mixed(h ^ static_cast<uint64_t>(pass));
    h = mixed(h ^
              (static_cast<uint64_t>(static_cast<uint32_t>(repeat)) << 32 | static_cast<uint32_t>(purpose)));
    return h;
}

bool plays(int chance, int seed, int pad, int step, int64_t pass) noexcept
{
    if (chance >= 100)
        return true;
    return static_cast<int>(hash(seed, pad, step, pass, 0, Purpose::chance) % 100u) < chance;
}

double spread(int seed, int pad, int step, int64_t pass, int repeat, Purpose purpose) noexcept
{
    // The top 53 bits as a fraction of 1, exactly representable as a double.
    const double unit =
        static_cast<double>(hash(seed, pad, step, pass, repeat, purpose) >> 11) * (1.0 / 9007199254740992.0);
    return 2.0 * unit - 1.0;
}
} // namespace ostravel::StepChoice

/*
 * Reduces a sample to one lowest and one highest value per column, for drawing its waveform.
 */
#include "processor/panel/EditorSnapshot.h"

#include <algorithm>

namespace ostravel
{
void computeWaveformColumns(const int16_t* samples, int length, EditorSnapshot::WaveformColumns& lowest,
                            EditorSnapshot::WaveformColumns& highest) noexcept
{
    jassert(highest.size() == lowest.size());
    const auto columns = static_cast<int64_t>(std::min(lowest.size(), highest.size()));
    const auto n = static_cast<int64_t>(length);

    for (int64_t i = 0; i < columns; ++i)
    {
        const int64_t first = i * n / columns;
        // At least one sample per column: 2 samples over 4 columns read 0, 0, 1, 1. With no
        // samples the range is empty and the column stays 0.
        const int64_t last = std::min(n, std::max(first + 1, (i + 1) * n / columns));

        // Starting from 0 keeps the zero line inside every column.
        int16_t lo = 0;
        int16_t hi = 0;
        for (int64_t k = first; k < last; ++k)
        {
            lo = std::min(lo, samples[k]);
            hi = std::max(hi, samples[k]);
        }
        lowest[static_cast<size_t>(i)] = lo;
        highest[static_cast<size_t>(i)] = hi;
    }
}
} // namespace ostravel

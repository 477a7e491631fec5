#pragma once

#include <atomic>

#include "engine/PadPlayMode.h"

namespace ostravel
{
// What the panel has selected: the bank its eight pads show, the pad its sliders edit and the
// mode its pads play in. Any thread reads and writes these, without a lock.
class PanelSelection
{
public:
    int bank() const noexcept { return bankValue.load(); }
    int pad() const noexcept { return padValue.load(); }
    PadPlayMode mode() const noexcept { return modeValue.load(); }

    void selectBank(int bank) noexcept { bankValue.store(bank); }
    void selectPad(int slot) noexcept { padValue.store(slot); }
    void selectMode(PadPlayMode mode) noexcept { modeValue.store(mode); }

private:
    std::atomic<int> bankValue{0};
    std::atomic<int> padValue{0};
    std::atomic<PadPlayMode> modeValue{PadPlayMode::normal};
};
} // namespace ostravel

#include "memory/DemoKitInMemory.h"

#include "memory/MemoryFormat.h"

namespace ostravel
{
const std::array<std::vector<int16_t>, kDemoSounds.size()>& demoSoundsInMemory()
{
    // Made by the first caller; a second thread starting an instance meanwhile waits for it.
    static const auto converted = []
    {
        const auto sounds = synthesizeDemoSounds();
        std::array<std::vector<int16_t>, kDemoSounds.size()> memory;
        for (size_t sound = 0; sound < sounds.size(); ++sound)
            memory[sound] = convertToMemory(sounds[sound], kDemoSourceRate, 1.0, 1.0);
        return memory;
    }();
    return converted;
}
} // namespace ostravel

#include "memory/DemoKitInMemory.h"

#include "memory/DemoSoundTable.h"

namespace ostravel
{
const std::array<std::vector<int16_t>, kDemoSounds.size()>& demoSoundsInMemory()
{
    // Read from the table by the first caller; a second thread starting an instance meanwhile
    // waits for it.
    static const auto converted = readDemoSoundTable();
    return converted;
}
} // namespace ostravel

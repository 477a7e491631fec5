#include <cstdio>
#include <vector>

#include "memory/DemoKit.h"
#include "memory/DemoSoundTable.h"
#include "memory/MemoryFormat.h"

// Writes the demo sounds as the memory holds them (synthesized, then converted) into the table
// file the instrument embeds (source/memory/DemoSounds.bin), so that no instance has to work
// them out. Run it after changing the synthesis or the conversion; the unit tests hold every
// instance's sounds to the synthesis, value for value.
//
//   ostravel-demo-sounds FILE
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const auto sounds = ostravel::synthesizeDemoSounds();
    std::array<std::vector<int16_t>, ostravel::kDemoSounds.size()> converted;
    for (size_t sound = 0; sound < sounds.size(); ++sound)
        converted[sound] = ostravel::convertToMemory(sounds[sound], ostravel::kDemoSourceRate, 1.0, 1.0);
    const auto bytes = ostravel::demoSoundTableBytes(converted);
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

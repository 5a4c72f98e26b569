// Sound files lie in the settings folder the user can replace: any bytes must be refused or
// read within the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/SoundPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    util::WavSound sound;
    std::string error;
    if (util::parseWav(bytes, sound, error) && sound.samples.size() > bytes.size())
        __builtin_trap();
    return 0;
}

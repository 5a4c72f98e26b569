// Skin archives come from outside: any bytes must open and load, or be refused, without a
// crash; entries are only keys of the image table, never files.
#include <cstdint>
#include <string>

#include "skin/SkinResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* password : {"", "zelskin"}) {
        CSkinResourceManager store;
        store.LoadZipFromMemory(data, size, password);
        store.GetImage("button_normal");
        store.GetImage("button/button_normal.bmp");
    }
    return 0;
}

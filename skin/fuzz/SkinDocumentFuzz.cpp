// A skin description is written outside the program: any bytes must be read or refused
// without a crash, and nothing they name may be looked for outside the skin folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skin/SkinResourceManager.h"
#include "skin/SkinXmlCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CSkinResourceManager store;
    store.SetSkinFolder("/nonexistent/quorvin-fuzz-skin");
    SkinXmlDocument document;
    document.SetDoc(bytes);
    LoadThemeXml(&store, document, nullptr);
    // Reading a description twice replaces records and items in place.
    LoadThemeXml(&store, document, nullptr);
    store.GetButtonSkin("button");
    store.GetWindowSkin("window");
    store.GetImage("button_normal");
    return 0;
}

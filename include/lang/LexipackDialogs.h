// Dialog templates carried by a module, handed out by id. The templates are returned as
// objects for CDialog::CreateIndirect / InitModalIndirect: the platform's registered-template
// table is one per process, so ids of different modules would meet there.
#pragma once

#include "platform/dialogtemplate.h"
#include "platform/wintypes.h"

#include <cstddef>

namespace lexipack {

struct DialogTable {
    const platform::DialogTemplate* const* entries;
    size_t count;
};

using DialogTableFunction = const DialogTable* (*)();
// A module other than the language library offers templates by exporting this function.
inline constexpr const char* kDialogTableSymbol = "QuorvinDialogTable";

// The template of that id in the module, captions in the interface language; false when the
// module carries none.
bool loadDialogTemplate(HINSTANCE module, unsigned id, platform::DialogTemplate& out);

} // namespace lexipack

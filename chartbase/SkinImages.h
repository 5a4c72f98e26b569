// Class-wide skin images of the drawn widgets: loaded by the first live instance of a widget
// class and released by the last, from folders under the skin folder.
#pragma once

#include <string>

#include "platform/image.h"
#include "util/AppFolder.h"

namespace chartbase {

// The skin folder joined with a sub-folder ("Diagram/Tip/") and a file name.
inline std::string SkinImagePath(const char* folder, const char* file)
{
    return GetSpecialFolder(FOLDER_SKIN) + folder + file;
}

} // namespace chartbase

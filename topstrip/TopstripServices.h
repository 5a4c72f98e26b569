// What the band asks of the rest of the client: the module logger, the configuration sections,
// the main window, the install folder.
#pragma once

#include <string>

#include "journaler/MxLogger.h"

class IMxInterfaceMng;
class IMainWnd;

namespace topstrip {

// The module logger "ZelMenuBar".
CMxLoggerWrapper& logger();
// "Prefstore.QuoteConfig"; null when the configuration service is missing.
IMxInterfaceMng* configuration();
// The registered main window; null before it registers.
IMainWnd* mainWindow();
// A service of the plug-in manager ("Module.Service"); null when it is missing.
void* serviceObject(const char* name);
// A file of the skin's tool-bar folder ("skin/ToolBar/" of the install folder).
std::string toolBarPicture(const std::string& file);
// The install folder with a trailing "/".
std::string installFolder();

} // namespace topstrip

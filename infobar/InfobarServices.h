// What the status bar asks of the rest of the client: the module logger, the configuration,
// the main window, services of the plug-in manager, its pictures.
#pragma once

#include <string>

#include "journaler/MxLogger.h"
#include "platform/dialogtemplate.h"

class IMxInterfaceMng;
class IMainWnd;

namespace infobar {

// The module logger "ZelStatus".
CMxLoggerWrapper& logger();
// "Prefstore.QuoteConfig"; null when the configuration service is missing.
IMxInterfaceMng* configuration();
IMainWnd* mainWindow();
void* serviceObject(const char* name);
// The bars' frame: a child without caption, 330 by 18 dialog units, font 9 "宋体".
platform::DialogTemplate BarTemplate(UINT id, DWORD style);
// A picture of the skin's status-bar folder ("skin/StatusBar/").
std::string statusPicture(const std::string& file);

} // namespace infobar

// What the tools plug-in asks of the rest of the client: its logger, the main window, the
// configuration, texts of the string table.
#pragma once

#include <string>

#include "journaler/MxLogger.h"

class IMainWnd;
class IMxInterfaceMng;

namespace tools {

// The module logger "ZelTools".
CMxLoggerWrapper& logger();
// The registered main window; null before it registers.
IMainWnd* mainWindow();
// "Prefstore.QuoteConfig"; null when the configuration service is missing.
IMxInterfaceMng* configuration();
// A text of the string table, or the fallback.
std::string stringText(int id, const char* group, const char* fallback);
// Synchronous HTTP exchanges that give up after timeoutMs (a slow server cannot hold the
// user-interface thread longer); false on any failure.
bool boundedGet(const std::string& address, std::string& reply, long timeoutMs);
bool boundedPost(const std::string& address, const std::string& body, std::string& reply, long timeoutMs);

} // namespace tools

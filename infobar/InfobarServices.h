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
// Whether a point lies in a rectangle (right and bottom edges outside).
inline bool inside(const RECT& area, POINT point)
{
    return point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
}
// Registers a plain window class of the module's own once (its window procedure the default).
void registerPlainClass(const char* name);
// A picture of the skin's status-bar folder ("skin/StatusBar/").
std::string statusPicture(const std::string& file);
// Each of the module's dialogs tells this hook when it is ready, with its template id (the
// tests drive the modal ones from it); null by default. A dialog posts itself kDialogReady
// (wParam: the template id) at its initialisation, so the hook runs in the modal loop once
// the dialog is built and shown.
constexpr UINT kDialogReady = 0x8000 + 0x312;
using DialogShownHook = void (*)(HWND dialog, UINT templateId);
void setDialogShownHook(DialogShownHook hook);
void notifyDialogShown(HWND dialog, UINT templateId);

} // namespace infobar

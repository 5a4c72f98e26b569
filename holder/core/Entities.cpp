/*
 * Turns an entity name into a window: two names build a heap object, create its child window and
 * return it, and two others run a pop-up and return null. Unknown names are logged and also give
 * null.
 */
#include "Entities.h"

#include <string>

#include "AdPopup.h"
#include "DlgPanehost.h"
#include "HisToolBar.h"
#include "PanehostLog.h"

namespace holder {

IBizWindow* CreateEntity(const char* name, HWND parent)
{
    if (!name)
        return nullptr;
    const std::string entity = name;
    CWnd* parentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
    if (entity == "WndPanehost") {
        auto* holder = new CDlgPanehost(parentWnd, 1);
        // The object exists before its window does, so a failed creation has to delete it here.
        if (!holder->CreateHolder(parentWnd)) {
            delete holder;
            return nullptr;
        }
        return holder;
    }
    if (entity == "WndHisToolBar") {
        auto* bar = new CDialogHisToolBar;
        if (!bar->CreateBar(parentWnd)) {
            delete bar;
            return nullptr;
        }
        return bar;
    }
    if (entity == "AdPopDlg") {
        RunAdvertisingPopups();
        return nullptr;
    }
    if (entity == "NewUserDlg") {
        RunNewUserWelcome();
        return nullptr;
    }
    MXLOG_INFO(logger(), "no window entity '%s'", entity.c_str());
    return nullptr;
}

} // namespace holder

// Dialog templates in our own form: C++ tables compiled into the program, registered by id.
// Sizes and positions are dialog units of the template's font (MapDialogRect); a control of
// width or height 0 is laid out by the dialog manager below the previous one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winctrl.h"

namespace platform {

struct DialogItemTemplate {
    int id = 0;
    std::string className; // "Button", "Static", "Edit", "SysListView32", ... or a registered class
    std::string text;      // GBK
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units; x, y relative to the owner unless DS_CENTER
    std::string caption;              // GBK
    int pointSize = 9;
    std::string faceName = "宋体";
    std::vector<DialogItemTemplate> items;
};

// Registers (or replaces) the template under its id; MAKEINTRESOURCE(id) then names it.
void registerDialogTemplate(const DialogTemplate& dialogTemplate);
// Null when no template has the id.
const DialogTemplate* findDialogTemplate(UINT id);
// A template name as the dialog calls take it: MAKEINTRESOURCE(id) or the text of a number.
const DialogTemplate* findDialogTemplate(LPCSTR name);

// Creation from a template object directly (for templates built at run time).
HWND createDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                              LPARAM initParam);
INT_PTR runDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                              LPARAM initParam);

// The modal loop of a dialog made by createDialogFromTemplate: shows it, runs until EndDialog
// (or the dialog is destroyed, or WM_QUIT, which is posted again and answers IDCANCEL),
// offering each message to preTranslate first, then to IsDialogMessage. Sends the owner
// WM_ENTERIDLE (MSGF_DIALOGBOX) each time the queue runs empty, unless DS_NOIDLEMSG.
INT_PTR runModalDialogLoop(HWND dialog, HWND owner, const std::function<bool(MSG&)>& preTranslate);
// Disables the top-level window of parent for a modal run and answers it (null when there is
// none or it was disabled already); the caller enables it again however the run ends.
HWND disableOwnerForModal(HWND parent);
// Disables the window a modal run over parent was asked from and answers it: the active
// top-level window when parent's top-level window owns it (a box a dialog asks for over the
// main window must hold that dialog still as well); null when there is none. The caller enables
// it again, and makes it active, however the run ends.
HWND disableOpenerForModal(HWND parent);

// Dialog base units of a font (average character width, height in pixels), as MapDialogRect
// uses: x pixels = units * width / 4, y pixels = units * height / 8.
SIZE dialogBaseUnits(HFONT font);

} // namespace platform

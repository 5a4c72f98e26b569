// The dialog manager's record of each dialog window, behind the window's extra bytes.
#pragma once

#include <functional>

#include "platform/dialogtemplate.h"

namespace platform::dialogs {

constexpr int kStateOffset = 24; // after DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
constexpr int kExtraBytes = 32;

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{8, 16};
    bool ended = false;
    INT_PTR result = 0;
    bool modal = false;
    int defaultId = IDOK;
    HWND lastFocus = nullptr;
};

DialogState* dialogState(HWND dialog);
bool isDialog(HWND window);
// The dialog's modal loop: runs until EndDialog (or the dialog is destroyed, or WM_QUIT, which
// is posted again), offering each message to preTranslate first, then IsDialogMessage.
INT_PTR runModalLoop(HWND dialog, HWND owner, const std::function<bool(MSG&)>& preTranslate);
// Disables the owner (the top-level window of parent) and answers it, or null when it was
// already disabled or there is none.
HWND disableOwnerForModal(HWND parent);
// The active top-level window that parent's top-level window owns (null when the active window
// is not such a one), and the same disabled for a modal run.
HWND modalOpener(HWND parent);
HWND disableOpenerForModal(HWND parent);
void logLine(const std::string& gbkText);
// Runs a drawn common dialog with the common-dialog responder: IDOK, IDCANCEL or 0.
int runCommonDialog(const DialogTemplate& shape, HWND owner, DLGPROC procedure, LPARAM state,
                    const std::string& kind);

} // namespace platform::dialogs

// The keyboard wizard's share of a key-down in a window that shows a page: the request is
// prepared (unless the user types into another window, the I-beam cursor showing), the wizard
// is anchored and offered the key. The key then goes on to the window all the same.
// A key the page did not take comes twice: as the page's notice (to the page's own window, a
// child of this one) and as the copy the page hands on to this window. Only the copy is
// offered: offered both times, one "6" typed showed "66" in the wizard.
#pragma once

#include "keyboard/IKeyboard.h"
#include "modhost/IModulePluginMgr.h"

namespace infopop {

inline IKeyboard* keyboardWizard()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<IKeyboard*>(plugins->GetServiceObject(keyboard::kServiceId, nullptr)) : nullptr;
}

inline void offerKeyToWizard(IKeyboard* wizard, KeyboardShowParam& request, HWND window, const MSG* message)
{
    if (!wizard || !message || message->message != WM_KEYDOWN)
        return;
    if (message->hwnd && message->hwnd != window && ::IsChild(window, message->hwnd))
        return; // the page's notice: its copy to this window follows
    const bool typingElsewhere = ::GetFocus() != window && ::GetCursor() == ::LoadCursor(nullptr, IDC_IBEAM);
    if (!typingElsewhere) {
        request.sources = 11;
        request.commandFilter = 3;
    }
    wizard->Show(&request);
    wizard->PreTranslateKey(message, 1);
}

} // namespace infopop

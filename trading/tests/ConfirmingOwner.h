// The owner who sees a withdrawal confirmed: a window that marks an item posted to it
// ("handle" "1") when its message comes, as the owner of a withdraw-and-entrust item does.
#pragma once

#include "platform/winuser.h"
#include "trading/IDataItem.h"

namespace trading {

class ConfirmingOwner {
public:
    ConfirmingOwner()
    {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = "ConfirmingTestOwner";
        RegisterClass(&windowClass);
        m_window = CreateWindowEx(0, "ConfirmingTestOwner", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    ~ConfirmingOwner() { DestroyWindow(m_window); }
    ConfirmingOwner(const ConfirmingOwner&) = delete;
    ConfirmingOwner& operator=(const ConfirmingOwner&) = delete;

    // The item is confirmed once the waiting thread dispatches the message.
    void confirmLater(IDataItem* item) { PostMessage(m_window, kConfirm, 0, reinterpret_cast<LPARAM>(item)); }

private:
    static constexpr UINT kConfirm = WM_USER + 77;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kConfirm) {
            reinterpret_cast<IDataItem*>(lParam)->SetValue("handle", "1");
            return 1;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

} // namespace trading

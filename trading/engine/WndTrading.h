// CWndTrading: the hidden hand-off window "TradingWnd". Work posted to it from network, engine
// and timer threads runs on the UI thread that created it, one message at a time, in the
// order of posting:
//   1025 lParam ITrading: its asynchronous callback;
//   1026 lParam IAccount, 1028 wParam IAccount / lParam event: the account manager's calls;
//   1027 wParam 1 (stock) or 2 (futures), lParam a request with "biz_handle": the entrust
//        answer goes to the live business logic of that handle;
//   1030 lParam IUiThreadCall: its Run.
#pragma once

#include "platform/wintypes.h"

namespace trading {

class CWndTrading {
public:
    CWndTrading() = default;
    ~CWndTrading();
    CWndTrading(const CWndTrading&) = delete;
    CWndTrading& operator=(const CWndTrading&) = delete;

    // Creates the window on the calling thread; false when the window system refused.
    bool Create();
    // Sends WM_CLOSE when the handle is still a window.
    void Close();
    HWND handle() const { return m_handle; }

    // What the window does with a message; 1 for the messages it handles.
    static LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
};

} // namespace trading

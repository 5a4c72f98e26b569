// The listeners of basket notices: callback objects are called at once with the notice;
// windows get it posted, each post holding a reference the window releases after reading.
#pragma once

#include "trading/IBasketTrade.h"

#include <mutex>
#include <vector>

namespace trading {

class CBasketNotifier {
public:
    // The index of the registration; a window or callback is registered once.
    int AddWindow(HWND window, int parameter);
    int AddCallback(INotifyCallback* callback, int parameter);
    void RemoveWindow(HWND window);
    void RemoveCallback(INotifyCallback* callback);
    int GetCount();
    // Sends the notice to every listener and releases the caller's reference; returns the
    // number of listeners reached.
    int Notify(BasketNotice* notice);

private:
    struct Listener {
        HWND window;
        INotifyCallback* callback;
        int parameter;
    };
    std::mutex m_lock;
    std::vector<Listener> m_listeners;
};

} // namespace trading

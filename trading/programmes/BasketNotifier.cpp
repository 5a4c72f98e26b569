/*
 * Keeps window and callback registrations in one locked list and fans each notice out to them.
 * Delivery works on a copy of the list, so registrations can change while a notice is going out.
 * The notice is reference counted and lives until the last window that was posted to has released
 * it.
 */
#include "programmes/BasketNotifier.h"

#include "engine/WindowPost.h"

#include <algorithm>

namespace trading {

int CBasketNotifier::AddWindow(HWND window, int parameter)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A window registered again keeps its first entry and parameter; the new parameter is ignored.
    for (size_t index = 0; index < m_listeners.size(); ++index)
        if (m_listeners[index].window == window && window)
            return static_cast<int>(index);
    m_listeners.push_back({window, nullptr, parameter});
    return static_cast<int>(m_listeners.size()) - 1;
}

int CBasketNotifier::AddCallback(INotifyCallback* callback, int parameter)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t index = 0; index < m_listeners.size(); ++index)
        if (m_listeners[index].callback == callback && callback)
            return static_cast<int>(index);
    m_listeners.push_back({nullptr, callback, parameter});
    return static_cast<int>(m_listeners.size()) - 1;
}

void CBasketNotifier::RemoveWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_listeners, [&](const Listener& listener) { return listener.window && listener.window == window; });
}

void CBasketNotifier::RemoveCallback(INotifyCallback* callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_listeners, [&](const Listener& listener) { return listener.callback && listener.callback == callback; });
}

int CBasketNotifier::GetCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_listeners.size());
}

int CBasketNotifier::Notify(BasketNotice* notice)
{
    if (!notice)
        return 0;
    std::vector<Listener> listeners;
    {
        // The lock covers the copy alone: it is not recursive, so a callback that adds or removes
        // a listener would deadlock if called under it.
        std::lock_guard<std::mutex> guard(m_lock);
        listeners = m_listeners;
    }
    int reached = 0;
    for (const Listener& listener : listeners) {
        if (listener.callback) {
            listener.callback->OnNotify(listener.parameter, reinterpret_cast<LPARAM>(notice));
            ++reached;
            continue;
        }
        // The reference is taken before the post, because the window may read and release the
        // notice before the post returns.
        notice->AddRef();
        if (postToWindow(listener.window, kBasketNoticeMessage, static_cast<WPARAM>(listener.parameter),
                         reinterpret_cast<LPARAM>(notice)))
            ++reached;
        else
            notice->Release();
    }
    // With two windows posted to and neither having read yet, the count goes 1, 2, 3 and ends here
    // at 2.
    notice->Release();
    return reached;
}

} // namespace trading

// A window a panel owns for one account: made on first opening, made anew when the account it
// worked for went, destroyed with its window when closed.
#pragma once

class CWnd;

namespace trading {
class IAccount;
}

namespace brokerlink {

template <class Window> class OwnedWindow {
public:
    // The window for the account, shown; make() makes a new one. Null when it cannot be made.
    template <class Make> Window* open(CWnd* parent, trading::IAccount* account, Make make)
    {
        if (m_window && m_account != account)
            close(); // it worked for an account that went
        if (!m_window) {
            m_window = make();
            m_account = account;
            if (!m_window->CreateWindowOf(parent)) {
                close();
                return nullptr;
            }
        }
        m_window->ShowWindow(SW_SHOW);
        return m_window;
    }
    void close()
    {
        if (m_window && m_window->m_hWnd)
            m_window->DestroyWindow();
        delete m_window;
        m_window = nullptr;
        m_account = nullptr;
    }

private:
    Window* m_window = nullptr;
    trading::IAccount* m_account = nullptr;
};

} // namespace brokerlink

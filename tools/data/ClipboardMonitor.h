// The clipboard monitor: a hidden window told of every clipboard change (the platform's
// clipboard update, so there is no viewer chain to keep); while switched on it reads the text.
// Nothing in the client uses the text yet.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace tools {

class CClipboardMonitor : public CWnd {
public:
    CClipboardMonitor();
    ~CClipboardMonitor() override;

    // Makes the hidden window owned by the main frame; the clipboard is emptied. True when the
    // window exists afterwards.
    bool Create(HWND owner);
    // Switches monitoring; switching on empties the clipboard. Answers the new state.
    bool Toggle();
    bool IsOn() const { return m_on; }
    // The text read at the last change while on, and how many changes were read.
    const std::string& LastText() const { return m_text; }
    int Reads() const { return m_reads; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_on = false;
    std::string m_text;
    int m_reads = 0;
};

} // namespace tools

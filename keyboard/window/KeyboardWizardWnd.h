// The keyboard wizard's pop-up window: the upper-case input box on top, the result table below
// and the search thread. Input changes (1034) wake the thread; its results (1035) rebuild the
// table while it waits; collected characters (1036) reach the input box without punctuation.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "DrawDataList.h"
#include "SearchThread.h"

namespace keyboard {

inline constexpr UINT kMsgInputChanged = 1034;
inline constexpr UINT kMsgResultsReady = 1035;
inline constexpr UINT kMsgShowCollected = 1036;
inline constexpr UINT kMsgLinkage = 2025;
inline constexpr int kInputBoxId = 101;

// Drops the punctuation ranges of a GBK text (converted through UTF-16 and back).
std::string StripSearchPunctuation(const std::string& gbk);

class CKeyboardWizardDlg {
public:
    CKeyboardWizardDlg(KeyboardServices services, IMainWnd* mainWnd);
    // Stops and joins the search thread, handling what it sends meanwhile.
    ~CKeyboardWizardDlg();

    bool Create();
    HWND Hwnd() const { return m_window; }
    HWND InputBox() const { return m_input; }
    CDrawDataList& Table() { return *m_table; }
    SearchThread& Thread() { return *m_thread; }

    void SetShowParam(unsigned sources, int commandFilter, HWND owner);
    void SetPendingText(const std::string& text) { m_thread->SetPendingText(text); }
    std::string InputText() const;
    void SetInputText(const std::string& text);
    // Run after message 1036 put the collected text into the input box (the service forgets it).
    void SetOnCollectedShown(std::function<void()> hook) { m_onCollectedShown = std::move(hook); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK InputProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInputChanged();
    void OnKey(UINT key);

    HWND m_window = nullptr;
    HWND m_input = nullptr;
    WNDPROC m_inputDefault = nullptr;
    HWND m_owner = nullptr;
    std::unique_ptr<CDrawDataList> m_table;
    std::unique_ptr<SearchThread> m_thread;
    std::function<void()> m_onCollectedShown;
};

} // namespace keyboard

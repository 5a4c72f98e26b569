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
#include "holder/IRegionNode.h"
#include "host/IBizWindow.h"
#include "platform/image.h"

namespace keyboard {

inline constexpr UINT kMsgInputChanged = 1034;
inline constexpr UINT kMsgResultsReady = 1035;
inline constexpr UINT kMsgShowCollected = 1036;
inline constexpr UINT kMsgLinkage = 2025;
inline constexpr int kInputBoxId = 101;
inline constexpr int kCloseButtonId = 3000;

// Drops the punctuation ranges of a GBK text (converted through UTF-16 and back).
std::string StripSearchPunctuation(const std::string& gbk);

class CKeyboardWizardDlg : public IRegionNode {
public:
    CKeyboardWizardDlg(KeyboardServices services, IMainWnd* mainWnd);
    // Stops and joins the search thread, handling what it sends meanwhile.
    ~CKeyboardWizardDlg();

    // Makes the window and registers it with the main window for the linkage records it follows:
    // 10011 (watch-list groups changed) and 10012 (a formula added, deleted or changed).
    bool Create();
    HWND Hwnd() const { return m_window; }
    HWND InputBox() const { return m_input; }
    CDrawDataList& Table() { return *m_table; }
    SearchThread& Thread() { return *m_thread; }

    void SetShowParam(unsigned sources, int commandFilter, HWND owner);
    // Owner client coordinates: a click there while the wizard is shown does not hide it.
    void SetAnchorRect(const RECT& anchor) { m_anchor = anchor; }
    HWND CloseButton() const { return m_close; }
    void SetPendingText(const std::string& text) { m_thread->SetPendingText(text); }
    std::string InputText() const;
    void SetInputText(const std::string& text);
    // Empties the input box for a fresh use. A box that still holds text runs the empty-input
    // handling at once, before the caller shows the window; an empty box changes nothing.
    void ClearInput();
    // Run after message 1036 put the collected text into the input box (the service forgets it).
    void SetOnCollectedShown(std::function<void()> hook) { m_onCollectedShown = std::move(hook); }

    // IRegionNode: what the drawn result table asks of its host.
    std::string GetLayerName() override { return {}; }
    HWND GetHostWnd() override { return m_window; }
    int AcceptText(const std::string&) override { return 1; }
    int ZoomRegion(IDrawBase*, int) override { return 1; }
    int InvalidateRegion(const RECT* rect, int erase) override;
    int SetRegionCursor(int) override { return 0; }
    int SetLayerParam(const std::string&, const std::string&) override { return 1; }
    IRequestCollector* CreateRequestCollector() override { return nullptr; }
    int RegisterSubscriptionUnion(const std::string&, void*) override { return 1; }
    void NotifyLayer(UINT, IDrawBaseParam*) override {}
    void SendLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&,
                        int) override {}
    void PostLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&,
                        int) override {}
    void* GetOwnerObject() override { return nullptr; }
    void SetCodeList(const std::vector<common::CodeID>&) override {}
    int GetCodeList(std::vector<common::CodeID>&) override { return 0; }
    int SelectCodeIndex(int, int) override { return 1; }
    int SelectCode(const common::CodeID&, int) override { return 1; }
    void CaptureMouse(ICaptureSink* sink) override;
    void ReleaseMouse() override;
    void UpdateSeparators() override {}

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK InputProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInputChanged();
    void OnKey(UINT key);
    void Paint(HDC dc);
    bool InTable(POINT point) const;

    // What the main window's linkage manager knows of a listener: its window.
    class LinkageListener : public IBizWindow {
    public:
        explicit LinkageListener(CKeyboardWizardDlg& wizard) : m_wizard(wizard) {}
        HWND GetHwnd() override { return m_wizard.m_window; }
        int SetBizContext(IMainWnd*, ILayoutPanel*, IMxParam*) override { return 1; }
        ILayoutPanel* GetBizOwner() override { return nullptr; }

    private:
        CKeyboardWizardDlg& m_wizard;
    };

    IMainWnd* m_mainWnd = nullptr;
    LinkageListener m_listener{*this};
    bool m_listening = false;
    HWND m_window = nullptr;
    HWND m_input = nullptr;
    bool m_clearing = false; // ClearInput handles the change itself
    WNDPROC m_inputDefault = nullptr;
    HWND m_close = nullptr;
    HWND m_owner = nullptr;
    RECT m_anchor{0, 0, 0, 0};
    ICaptureSink* m_captureSink = nullptr;
    HICON m_closeIcon = nullptr;
    HBRUSH m_inputBrush = nullptr;
    platform::CImage m_background, m_inputBackground;
    std::unique_ptr<CDrawDataList> m_table;
    std::unique_ptr<SearchThread> m_thread;
    std::function<void()> m_onCollectedShown;
};

} // namespace keyboard

// Hosted windows for the host's tests: a real window of the platform layer behind IBizWindow
// that records the messages 2024 and 2025 it gets, and a layout view that answers the owner key.
#pragma once

#include <string>
#include <vector>

#include "common/LinkageParam.h"
#include "host/IBizWindow.h"
#include "host/ILayoutWindow.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"

// A layout view that is also its own panel: GetLayoutWindow answers the object itself, so code
// that goes from a window's owner to its layout ends here and reads the key. Each window asked
// about gets the same key, which a test sets directly. The other calls do nothing and answer fixed
// numbers.
class TestLayout : public ILayoutWindow, public ILayoutPanel {
public:
    std::string key;
    ILayoutWindow* GetLayoutWindow() override { return this; }
    int ActivateWindow(IBizWindow*) override { return 0; }
    void TogglePane() override {}
    int OpenLayout(const std::string&, const std::string&, const std::string&, int, int) override { return 0; }
    int ResizeHost(int, int) override { return 0; }
    int AddLinkageListener(int, IBizWindow*) override { return 1; }
    int RemoveLinkageListener(int, IBizWindow*) override { return 1; }
    std::string GetLayoutKeyOf(IBizWindow*) override { return key; }
    int SendLinkage(int, CLinkageParam*, LPARAM, int) override { return 0; }
    int RegisterHotKey(int, int, int, IBizWindow*) override { return 1; }
    int UnregisterHotKey(int, int, IBizWindow*) override { return 1; }
    int GetHostId() override { return 0; }
    int SetHostCaption(const std::string&) override { return 0; }
};

class TestBizWindow : public IBizWindow {
public:
    // What one message 2025 carried, copied out while the record was alive. For a posted copy the
    // pointer serves only to compare addresses; the other fields hold what the record said.
    struct Linkage {
        CLinkageParam* record; // as received (a posted copy is already released)
        int msgType;
        int release;
        std::string owner;
        common::CodeID code;
        LPARAM extra;
        std::vector<std::pair<std::string, std::string>> params;
    };

    explicit TestBizWindow(HWND parent = nullptr, TestLayout* layout = nullptr) : m_layout(layout)
    {
        // The window class is registered with the first object and shared by later ones, since a
        // second registration under the same name would fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = Procedure;
            windowClass.lpszClassName = "HostTestBizWindow";
            RegisterClass(&windowClass);
            registered = true;
        }
        m_hwnd = CreateWindowEx(0, "HostTestBizWindow", "", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10,
                                parent, nullptr, nullptr, nullptr);
        // Procedure finds the object through this value, so messages that arrive during creation
        // go to DefWindowProc.
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    virtual ~TestBizWindow()
    {
        // The test, or the end of the parent window, may already have destroyed the window.
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }

    HWND GetHwnd() override { return m_hwnd; }
    int SetBizContext(IMainWnd*, ILayoutPanel*, IMxParam*) override { return 1; }
    ILayoutPanel* GetBizOwner() override { return m_layout; }

    std::vector<Linkage> linkages;
    std::vector<std::pair<WPARAM, LPARAM>> commands; // 2024

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TestBizWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
        // WM_USER is 1024, so this is message 2025 and the branch below is 2024.
        if (self && message == WM_USER + 1001) {
            auto* record = reinterpret_cast<CLinkageParam*>(wParam);
            // A null record is still noted, with zeros and empty texts, so the test can count the
            // message.
            Linkage got {record, record ? record->GetMsgType() : 0, record ? record->GetRelease() : 0,
                         record ? record->GetOwner() : "", record ? record->GetCodeID() : common::CodeID(),
                         lParam, record ? record->GetParams() : std::vector<std::pair<std::string, std::string>>()};
            self->linkages.push_back(got);
            // Release 1 marks a copy the receiver has to free. It goes last, after the fields are
            // read; a record without the mark stays the sender's.
            if (record && record->GetRelease() == 1)
                record->Release();
            return 0;
        }
        if (self && message == WM_USER + 1000) {
            self->commands.emplace_back(wParam, lParam);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    TestLayout* m_layout = nullptr;
};

// A top-level window holding a formula text editor for the tests, headless and on a display.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editor/ScintillaEdit.h"

namespace formula::test {

// A top-level window holding the editor; it hands the editor's notifications on as the editor
// dialog does and records them.
struct EditorHost {
    // style: more window styles of the editor (its scroll bars).
    explicit EditorHost(DWORD style = 0)
    {
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = &EditorHost::procedure;
            description.lpszClassName = "FormulaEditorHost";
            RegisterClass(&description);
            return "FormulaEditorHost";
        }();
        window = CreateWindowEx(0, name, "formula-editor", WS_POPUP | WS_VISIBLE, 50, 50, 440, 220, nullptr,
                                nullptr, nullptr, this);
        RECT rect{0, 0, 440, 220};
        editor.Create("", WS_CHILD | WS_VISIBLE | style, rect, CWnd::FromHandle(window), 1001);
    }
    ~EditorHost()
    {
        editor.DestroyWindow();
        DestroyWindow(window);
    }
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtr(window, GWLP_USERDATA,
                             LONG_PTR(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        auto* host = reinterpret_cast<EditorHost*>(GetWindowLongPtr(window, GWLP_USERDATA));
        if (message == WM_NOTIFY && host) {
            const auto* record = reinterpret_cast<const MxRichEditNotify*>(lParam);
            host->notifications.push_back({record->header.code, record->position, record->ch});
            if (record->header.code == MXN_CHARADDED)
                host->editor.OnCharAdded(record->ch);
            else if (record->header.code == MXN_DWELLSTART || record->header.code == MXN_DWELLEND)
                host->editor.ShowFunctionTip(record->position, record->header.code == MXN_DWELLSTART);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    struct Notice {
        UINT code;
        int position;
        int ch;
        bool operator==(const Notice&) const = default;
    };

    HWND window = nullptr;
    CScintillaEdit editor;
    std::vector<Notice> notifications;
};

} // namespace formula::test

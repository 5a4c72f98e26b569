// CStringEdit: the in-place editor the text tool opens over the chart. Yellow text on black; it
// widens with its text and narrows back to the text plus 20 pixels (never below 50 once there).
#pragma once

#include "platform/afxwin.h"

#include <functional>
#include <string>

namespace drawing {

class __attribute__((visibility("default"))) CStringEdit : public CEdit {
public:
    static constexpr COLORREF kTextColour = 0x00FFFF;
    static constexpr COLORREF kBackColour = 0x000000;

    CStringEdit();
    ~CStringEdit() override;

    std::string GetValue() const { return m_value; }
    void SetValue(const std::string& text);

    HBRUSH CtlColor(CDC* dc, UINT controlType);
    void OnEnChange();
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    BOOL PreTranslateMessage(MSG* message) override;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Tab, Return and Escape end the edit: they go here instead of the edit control. The call
    // may destroy the editor.
    std::function<void(UINT key, UINT repeat, UINT flags)> endKey;

private:
    std::string m_value;
    HCURSOR m_cursor;
    HBRUSH m_brush = nullptr;
};

} // namespace drawing

// The parameter window: a formula's parameter tip as running text in which each "Param#n"
// placeholder is a small spin edit holding the n-th parameter's value. A changed value is
// written into the parameter at once and the parent hears of it (message 1124).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/NumEdit.h"
#include "language/FormulaParameter.h"
#include "platform/afxwin.h"

namespace formula {

// The message a spin edit sends its parent window, and the parameter window its own, on a
// changed value.
inline constexpr UINT kParamValueChanged = WM_USER + 100;

class CSpinEditWnd : public CWnd, public INumEditOwner {
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    void SetRangeAndValue(double minimum, double maximum, double value, double step, bool wrap);
    void SetValue(double value);
    double GetValue() const;
    void MoveTo(int x, int y);
    void SetEditFont(CFont* font);
    void SetParam(CIndexParam* param) { m_param = param; }
    CIndexParam* GetParam() const { return m_param; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    CNumEdit& Edit() { return m_edit; }
    virtual void OnEditChanged(int code, int controlId);
    void OnNumEditChange(int code, int controlId) override { OnEditChanged(code, controlId); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Arrange(int width, int height);
    CNumSpin m_spin;
    CNumEdit m_edit;
    COLORREF m_textColor = RGB(255, 0, 0);
    CIndexParam* m_param = nullptr;
    std::string m_name;
};

class CParamEditWnd : public CWnd {
public:
    CParamEditWnd();
    ~CParamEditWnd() override;
    BOOL Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id);
    void SetText(const std::string& text, CFormulaParameterList* params);
    void CopyFont(CFont* font);
    void SetShowNote(bool on) { m_showNote = on; }
    void RestoreDefaults();
    // The spins in parameter order (for tests and the dialogs).
    const std::vector<std::unique_ptr<CSpinEditWnd>>& Spins() const { return m_spins; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ScrollPosition() const { return m_scroll; }

    // Tab or Enter typed in one of the spins moves to the next spin (wrapping), before the
    // dialog around takes the key for its own navigation or its default button.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct DrawData {
        std::vector<RECT> rects;
        std::vector<std::string> texts;
    };
    void Paint();
    void ScrollTo(int position);
    bool ValueChanged(const std::string& name);
    bool FocusNextSpin();
    HFONT UsedFont() const;

    std::unique_ptr<CFont> m_font;
    int m_spinWidth = 0, m_rowHeight = 1;
    std::vector<std::unique_ptr<CSpinEditWnd>> m_spins;
    std::vector<DrawData> m_rows;
    int m_totalHeight = 0;
    int m_scroll = 0;
    std::string m_text;
    CFormulaParameterList* m_params = nullptr;
    bool m_showNote = true;
    bool m_laying = false;
};

} // namespace formula

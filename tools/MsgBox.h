// The tools plug-in's own modal message box: the system box's type flags and button ids, laid
// out by its text (300 to 500 pixels wide, lines broken at the width limit), drawn on a white
// upper area over a menu-coloured button band.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kMsgBoxTemplateId = 10001;

class CMsgBox : public CDialog {
public:
    explicit CMsgBox(CWnd* parent = nullptr);
    ~CMsgBox() override;

    // Filled by the caller before DoModal.
    int m_buttonSet = 0; // the low four bits of the type
    HICON m_icon = nullptr;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    std::string m_text; // without carriage returns
    std::string m_caption;

    struct Line {
        std::string text;
        int y = 0;
    };
    // After the initialisation: the shown buttons from the right, the broken lines, the text top.
    const std::vector<CWnd*>& VisibleButtons() const { return m_buttons; }
    const std::vector<Line>& Lines() const { return m_lines; }
    int TextTop() const { return m_textTop; }

    // The buttons of a set, rightmost first.
    static std::vector<int> ButtonIds(int buttonSet);
    // The answer of a button id, or 0 for an id that is not one of the nine.
    static int ButtonResult(int id);

    static constexpr int kMaxWidth = 500;
    static constexpr int kMinWidth = 300;
    static constexpr int kMargin = 30;
    static constexpr int kGap = 10;
    static constexpr int kLineSpacing = 5;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;

private:
    void LayoutControls();
    // Breaks m_text into m_lines within the width; answers the block's width and height.
    CSize BreakLines(CDC& dc, int widthLimit);
    void Draw(CDC& dc);

    std::vector<CWnd*> m_buttons;
    std::vector<Line> m_lines;
    int m_buttonHeight = 0;
    int m_textTop = 0;
};

struct MessageBoxRequest;
// Runs the box for a request of the tools service over the owner (none: no owner): the icon of
// the request's icon bits with its bitmap's size, or no icon when it cannot be made or read.
int runMsgBox(HWND owner, const MessageBoxRequest& request);

} // namespace tools

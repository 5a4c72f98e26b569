// CMessagePromptDialog: the main program's one small box for its own failures: a picture, one
// line of text, a caption naming the kind and an OK button.
#pragma once

#include <memory>
#include <string>

#include "platform/afxwin.h"

namespace Gdiplus {
class Image;
}

class CMessagePromptDialog : public CDialog {
public:
    explicit CMessagePromptDialog(CWnd* parent);
    ~CMessagePromptDialog() override;
    // Runs the box modally until it is closed; the answer is not passed on.
    void ShowPrompt(int kind, const std::string& message);
    // The box without its modal run (tests and pictures).
    BOOL CreateShown(int kind, const std::string& message);
    static const char* CaptionOf(int kind) { return kind == 0 ? "错误" : kind == 1 ? "警告" : "提示"; }

    BOOL OnInitDialog() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawPicture(HDC dc);

    CWnd* m_parent;
    int m_kind = 0;
    std::string m_message;
    std::unique_ptr<Gdiplus::Image> m_picture;
};

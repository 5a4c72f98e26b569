// CScrollFrame: the small top-most frame the news ticker floats in: a sizing frame with no
// task-bar button that the user moves by the ticker's grip and sizes by its edges (a one-line
// ticker only in width).
#pragma once

#include "platform/afxwin.h"

namespace infobar {

class CScrollNewsBar;

class CScrollFrame : public CDialog {
public:
    static constexpr UINT kTemplateId = 105;
    static constexpr int kMinWidth = 250, kMinHeight = 22;

    CScrollFrame() : CDialog(kTemplateId, nullptr) {}
    BOOL CreateFrame(CWnd* owner);
    void SetNewsBar(CScrollNewsBar* news) { m_news = news; }
    // The frame's hit test as it answers it, for a screen point.
    LRESULT HitTest(POINT screen);

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    LRESULT OnNcHitTest(CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    CScrollNewsBar* m_news = nullptr;
};

} // namespace infobar

// CDlgToolBarEx: the tool bar Topstrip shows, horizontally under the menu bar and vertically as
// the "LeftMenuBar" diagram: a begin row and an end row of buttons from the menu-bar document,
// splitting the client by the configured begin size (a fraction up to 1, else pixels). Once
// after creation it downloads the button pictures the document found missing.
//
// The rows are CDlgToolBar windows; this header keeps them opaque so that it can sit beside
// the configuration's headers.
#pragma once

#include <atomic>
#include <memory>
#include <vector>
#include <string>

#include "OwnerLink.h"
#include "platform/afxwin.h"

namespace topstrip {

class CDlgToolBar;

// Where a row ends: a begin size up to 1 is a fraction of the length, a larger one pixels
// (clamped to the length).
int SplitPosition(int start, int end, double beginSize);

// A picture name taken from the end of an address, as a plain file name inside the tool-bar
// folder; empty when it is none ("/", "\\", "..", control characters, checked per GBK character).
std::string SafePictureName(const std::string& address);

class CDlgToolBarEx : public CDialog {
public:
    static constexpr UINT kTemplateId = 1002;

    CDlgToolBarEx(CWnd* parent, int vertical);
    ~CDlgToolBarEx() override;

    BOOL CreateBar(CWnd* parent);
    // The menu frame and its menu bar, for the auto-hide drop-down (the horizontal bar).
    void SetMenuFrameWindows(HWND frame, HWND menuBar);

    int IsVertical() const { return m_vertical; }
    double BeginSize() const { return m_beginSize; }
    CDlgToolBar* BeginBar() const { return m_begin.get(); }
    CDlgToolBar* EndBar() const { return m_end.get(); }

    // Marks the button of that name in both rows and repaints them.
    void MarkButton(const std::string& name);
    // Returns once no paint of either row holds its lock.
    void WaitPaint();

    // Downloads pictures into the tool-bar folder (a pool thread), until `stop` is set.
    static void QueryImages(const std::vector<std::string>& addresses, const std::atomic<bool>& stop);

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    int m_vertical = 0;
    CWnd* m_parent = nullptr;
    double m_beginSize = 0;
    std::unique_ptr<CDlgToolBar> m_begin;
    std::unique_ptr<CDlgToolBar> m_end;
    HWND m_frameWindow = nullptr;
    HWND m_menuBarWindow = nullptr;
    std::shared_ptr<OwnerLink<CDlgToolBarEx>> m_link;
};

} // namespace topstrip

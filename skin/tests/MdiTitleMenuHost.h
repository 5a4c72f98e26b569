// A skinned MDI frame with a title menu bar and one child, for the cases of the maximised child's
// icon and buttons in the bar (headless and on screen): the child answers its own icon and notes
// the system commands it gets.
#pragma once

#include <vector>

#include "platform/afxframe.h"
#include "platform/headless.h"
#include "SquareIcon.h"
#include "platform/winicon.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace skintest {

// The frame object belongs to the case, not to its window.
class MdiHostFrame : public CMDIFrameWnd {
public:
    void PostNcDestroy() override {}
};

class MdiIconChild : public CMDIChildWnd {
public:
    HICON icon = nullptr;
    std::vector<WPARAM>* commands = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETICON)
            return LRESULT(icon);
        if (message == WM_SYSCOMMAND && commands)
            commands->push_back(wParam & 0xFFF0);
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};


// One skinned MDI frame: the menu 文件 视图 帮助 交易 (disabled) and the extra captions, a child
// "分时" maximised in it.
struct MdiMenuFrame {
    MdiHostFrame frame;
    MdiIconChild* child = nullptr;
    HMENU bar = nullptr;
    HICON icon = nullptr;
    std::vector<WPARAM> commands;

    MdiMenuFrame() = default;
    MdiMenuFrame(const MdiMenuFrame&) = delete;
    MdiMenuFrame& operator=(const MdiMenuFrame&) = delete;
    ~MdiMenuFrame() { close(); }
    bool open(const RECT& place, const std::vector<const char*>& extra, bool inCaption)
    {
        if (!frame.Create(nullptr, "行情", WS_OVERLAPPEDWINDOW, CRect(place)))
            return false;
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 101, "打开");
        HMENU view = CreatePopupMenu();
        AppendMenuA(view, MF_STRING, 201, "分时图");
        bar = CreateMenu();
        AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "文件");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(view), "视图");
        AppendMenuA(bar, MF_STRING, 301, "帮助");
        AppendMenuA(bar, MF_STRING | MF_GRAYED, 302, "交易");
        for (const char* text : extra)
            AppendMenuA(bar, MF_STRING, 400, text);
        HWND window = frame.GetSafeHwnd();
        SetMenu(window, bar);
        if (Veneer_SubclassWindowEx(window, kSkinFrame, "window") != 1)
            return false;
        if (inCaption && Veneer_EnableTitleMenuBar(window, TRUE) != 1)
            return false;
        ShowWindow(window, SW_SHOW);
        frame.RecalcLayout();
        icon = quorvin_test::squareIcon(RGB(200, 60, 30));
        child = new MdiIconChild;
        child->icon = icon;
        child->commands = &commands;
        if (!child->Create(nullptr, "分时", WS_CHILD | WS_OVERLAPPEDWINDOW, CRect(10, 10, 150, 100), &frame))
            return false;
        maximise();
        return true;
    }
    void maximise()
    {
        child->MDIMaximize();
        platform::pumpMessages();
        SendMessageA(frame.GetSafeHwnd(), WM_NCHITTEST, 0, 0); // lays the frame out again
    }
    void close()
    {
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        if (IsMenu(bar))
            DestroyMenu(bar);
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
    HWND window() const { return frame.GetSafeHwnd(); }
    CSkinWndSB* painter() const { return dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame.GetSafeHwnd())); }
    // The bar position of the item with that glyph, or -1.
    int itemWith(HBITMAP glyph) const
    {
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            MENUITEMINFO info{};
            info.fMask = MIIM_BITMAP;
            if (GetMenuItemInfo(bar, UINT(i), TRUE, &info) && info.hbmpItem == glyph)
                return i;
        }
        return -1;
    }
    // The screen point in the middle of what the bar draws for the item (a button's strip stands
    // 5 pixels right of its item).
    POINT drawnCentre(int item) const
    {
        CSkinWndSB* p = painter();
        RECT r = p->GetMenuItemBarRect(item);
        MENUITEMINFO info{};
        info.fMask = MIIM_BITMAP;
        GetMenuItemInfo(bar, UINT(item), TRUE, &info);
        const int shift = info.hbmpItem && info.hbmpItem != HBMMENU_SYSTEM ? 5 : 0;
        RECT outer;
        GetWindowRect(window(), &outer);
        return POINT{outer.left + p->m_menuRect.left + (r.left + r.right) / 2 + shift,
                     outer.top + p->m_menuRect.top + (r.top + r.bottom) / 2};
    }
};

} // namespace skintest

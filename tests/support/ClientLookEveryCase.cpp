// Every case of the program sees its windows as the running client shows them
// (tests/support/ClientLook.h): the look is put on before the case's fixture is made, and taken
// off when the program ends. A case whose look could not be put on fails.
//
// The skin makes some of its objects once, on a control of a kind first painted (its fonts,
// brushes and pictures of that kind), and keeps them until it goes, as in the client: before the
// first case a dialog with a control of every kind is shown once under the hook and painted, and
// every picture of the skin made a bitmap, so that a case's count of live objects does not take
// them for its own.
#include <gtest/gtest.h>

#include <string>

#include "ClientLook.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinResourceManager.h"

namespace {

void warmUpTheSkin(DWORD frameStyle)
{
    HWND dialog = CreateWindowEx(0, "#32770", "Quorvin", WS_POPUP | WS_CAPTION | WS_SYSMENU | frameStyle, 0, 0, 640,
                                 480, nullptr, nullptr, nullptr, nullptr);
    if (!dialog)
        return;
    struct Control {
        const char* kind;
        DWORD style;
    };
    const Control controls[] = {
        {"Button", BS_PUSHBUTTON}, {"Button", BS_DEFPUSHBUTTON}, {"Button", BS_AUTOCHECKBOX},
        {"Button", BS_AUTORADIOBUTTON}, {"Button", BS_GROUPBOX}, {"Static", SS_LEFT},
        {"Edit", ES_AUTOHSCROLL | WS_BORDER}, {"Edit", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL},
        {"ComboBox", CBS_DROPDOWNLIST}, {"ComboBox", CBS_DROPDOWN}, {"ListBox", LBS_NOTIFY | WS_VSCROLL},
        {WC_LISTVIEW, LVS_REPORT | WS_VSCROLL | WS_HSCROLL}, {"SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES},
        {PROGRESS_CLASS, 0}, {"SysTabControl32", 0}, {"ScrollBar", SBS_HORZ}, {"ScrollBar", SBS_VERT},
        {"msctls_trackbar32", 0}, {"msctls_updown32", 0}, {"SysDateTimePick32", 0}, {"SysHeader32", 0},
    };
    int id = 1000, y = 0;
    for (const Control& control : controls) {
        HWND child = CreateWindowEx(0, control.kind, "一二三", WS_CHILD | WS_VISIBLE | control.style, (y / 440) * 200,
                                    y % 440, 180, 20, dialog, HMENU(intptr_t(id++)), nullptr, nullptr);
        if (child && std::string(control.kind) == WC_LISTVIEW) {
            LVCOLUMN column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 80;
            column.pszText = const_cast<char*>("一");
            SendMessage(child, LVM_INSERTCOLUMN, 0, LPARAM(&column));
        }
        y += 22;
    }
    ShowWindow(dialog, SW_SHOW);
    platform::pumpMessages();
    if (HBITMAP picture = platform::renderWindow(dialog, true))
        DeleteObject(picture);
    // Hidden and shown again at another size, active and not, as a dialog of a case is.
    ShowWindow(dialog, SW_HIDE);
    platform::pumpMessages();
    SetWindowPos(dialog, nullptr, 10, 10, 800, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    SetActiveWindow(dialog);
    platform::pumpMessages();
    SendMessage(dialog, WM_NCACTIVATE, FALSE, 0);
    if (HBITMAP picture = platform::renderWindow(dialog, true))
        DeleteObject(picture);
    DestroyWindow(dialog);
    platform::pumpMessages();
}

class ClientLookEveryCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!quorvin_test::keepClientLookOn())
            ADD_FAILURE() << "the client's skin and dialog hooks could not be put on";
        else if (!m_warm) {
            // A fixed dialog, and one that sizes with its minimise and maximise buttons.
            warmUpTheSkin(DS_MODALFRAME);
            warmUpTheSkin(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
            // And every picture of the skin drawn once, as a control of any state draws it.
            HDC memory = CreateCompatibleDC(nullptr);
            HBITMAP canvas = CreateCompatibleBitmap(memory, 64, 64);
            HGDIOBJ old = SelectObject(memory, canvas);
            GetSkinResourceManager()->Images().ForEach([memory](const std::string&, CSkinDrawImage& image) {
                image.Load()->GetBitmap();
                image.DrawTransparent(memory, 0, 0);
            });
            SelectObject(memory, old);
            DeleteObject(canvas);
            DeleteDC(memory);
            // And the fonts of its menus, made when the first menu opens.
            MenuState();
            m_warm = true;
        }
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { UnstallVeneer(); }

private:
    bool m_warm = false;
};

// Registered while the program starts, before main.
const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClientLookEveryCase);
    return true;
}();

} // namespace

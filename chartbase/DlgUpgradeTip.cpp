#include "chartbase/DlgUpgradeTip.h"

#include "common/FilePath.h"
#include "common/ThreadPool.h"
#include "platform/commctrl.h"

// The skin engine may be absent from the process: then the notice keeps the platform's look.
extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_SubclassFrameEx(HWND window, const char* name);
}

CDlgUpgradeTip::CDlgUpgradeTip(CWnd* parent) : CDialog(kTemplateId, parent) {}

const platform::DialogTemplate& CDlgUpgradeTip::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_CENTER;
        d.cx = 306;
        d.cy = 76;
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {1, "Button", "立即升级", 237, 52, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {int(kTextId), "Static", "当前软件版本较低，请升级最新版本后体验。", 18, 19, 268, 22,
             SS_LEFT, 0},
            // A link with no address: a click only tells the dialog.
            {int(kIgnoreId), WC_LINK, "<a>忽略</a>", 211, 55, 20, 11, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

INT_PTR CDlgUpgradeTip::Run()
{
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    return DoModal();
}

BOOL CDlgUpgradeTip::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The notice has no caption: the dialog frame of the skin moves it by its client area and
    // paints its close button; its controls are skinned one by one (skinning the dialog's tree
    // would give it the captioned frame again).
    if (Veneer_SubclassFrameEx != nullptr)
        Veneer_SubclassFrameEx(m_hWnd, "dialogex");
    if (Veneer_Init != nullptr)
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            Veneer_Init(child, TRUE);
    return TRUE;
}

void CDlgUpgradeTip::OnOK()
{
    StartUpdater();
    EndDialog(IDOK);
}

LRESULT CDlgUpgradeTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // "忽略" ends the notice before any other command routing.
    if (message == WM_COMMAND && LOWORD(wParam) == kIgnoreId) {
        EndDialog(IDCANCEL);
        return 0;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kIgnoreId
            && (header->code == NM_CLICK || header->code == NM_RETURN)) {
            EndDialog(IDCANCEL);
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgUpgradeTip::StartUpdater()
{
    CThreadPool::instance()->addTask([] {
        if (IFilePath* paths = IFilePath::instance())
            paths->StartProgram(paths->GetFolder(1) + "/Updater.exe", "-mod fromquorvin", 1);
    });
}

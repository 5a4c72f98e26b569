// CSaveLayoutDialog: asks the name under which an edited page is saved.
#include <filesystem>

#include "HostServices.h"
#include "LayoutTree.h"
#include "platform/afxwin.h"
#include "platform/display.h"
#include "HostLog.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "util/AppFolder.h"

namespace {

// Shows a modal dialog with one name field and returns the name through RunSaveLayoutDialog once
// it passes the checks in OnOK. The template is built in code on the first call and reused
// afterwards. Confirming with a refused name shows a message and keeps the dialog open; the
// caller's string is written only after a confirmed close.
const platform::DialogTemplate& saveTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 314;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 192;
        d.cy = 66;
        d.caption = "保存布局";
        d.items = {
            {0xFFFF, "Static", "布局名称", 10, 14, 40, 10, 0, 0},
            {1000, "Edit", "", 52, 12, 128, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
            {1, "Button", "确定", 76, 42, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 132, 42, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

class CSaveLayoutDialog : public CDialog {
public:
    explicit CSaveLayoutDialog(CWnd* parent) : m_parent(parent) {}
    std::string m_name;
    INT_PTR Run()
    {
        // -1 differs from IDOK, so a dialog that can't be created ends like a cancelled one.
        if (!InitModalIndirect(saveTemplate(), m_parent))
            return -1;
        return DoModal();
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ::SetFocus(::GetDlgItem(m_hWnd, 1000));
        // FALSE keeps the focus just set on the edit; TRUE would let the dialog manager choose the
        // control.
        return FALSE;
    }
    void OnOK() override
    {
        // Room for 255 bytes and the terminator; longer input is cut.
        char text[256] = {};
        ::GetDlgItemText(m_hWnd, 1000, text, sizeof text);
        m_name = text;
        if (m_name.empty()) {
            ::MessageBox(m_hWnd, "布局名称不能为空!", "错误", MB_OK | MB_ICONWARNING);
            return;
        }
        // Has to come before the path is built, because the name is pasted into it: "abc" becomes
        // public/layout/self/abc.xml under the application folder.
        if (!IsPlainLayoutName(m_name)) {
            ::MessageBox(m_hWnd, "布局名称只能是一个文件名!", "错误", MB_OK | MB_ICONWARNING);
            return;
        }
        std::string path = GetAppDir() + "public/layout/self/" + m_name + ".xml";
        if (std::filesystem::exists(platform::sys::toFsPath(path))) {
            ::MessageBox(m_hWnd, "已存在同名布局!", "错误", MB_OK | MB_ICONWARNING);
            return;
        }
        CDialog::OnOK();
    }

private:
    CWnd* m_parent;
};

} // namespace

bool RunSaveLayoutDialog(HWND owner, std::string& name)
{
    if (!platform::displayStarted()) {
        host::hostLog(host::LOG_LEVEL_INFO, "CSaveLayoutDialog", "no display: not saved");
        return false;
    }
    CSaveLayoutDialog dialog(CWnd::FromHandle(owner));
    if (dialog.Run() != IDOK)
        return false;
    name = dialog.m_name;
    return true;
}

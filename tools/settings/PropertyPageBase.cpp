#include "PropertyPageBase.h"

#include <string>

#include "config/ICfgBase.h"
#include "platform/sys/FileSystem.h"
#include "watchlist/WatchListUi.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

CPropertyPageBase::CPropertyPageBase(const platform::DialogTemplate& shape) : CPropertyPage(shape.id)
{
    InitModalIndirect(shape);
}

CPropertyPageBase::~CPropertyPageBase() = default;

BOOL CPropertyPageBase::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The skin library is absent in some test programs; the page then keeps the plain look.
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    return TRUE;
}

void CPropertyPageBase::SaveAfterNotice(INotify* section, const char* what)
{
    if (!section || !section->IsModified())
        return;
    for (const auto& [listed, name] : m_saveAfterNotice)
        if (listed == section)
            return;
    m_saveAfterNotice.emplace_back(section, what);
}

bool saveSectionsOrTell(HWND owner, const SectionsToSave& sections)
{
    std::string unsaved;
    int error = 0;
    for (const auto& [section, what] : sections) {
        if (!section || section->Save())
            continue;
        if (!error)
            error = platform::sys::lastWriteError();
        unsaved += unsaved.empty() ? "" : "、";
        unsaved += what;
    }
    if (unsaved.empty())
        return true;
    const std::string text = "以下设置未能保存：" + unsaved + "\n原因：" + platform::sys::writeErrorText(error) +
                             "\n\n窗口中的设置仍然保留。请腾出磁盘空间或检查设置文件夹后再按“确定”。";
    ::MessageBox(owner, text.c_str(), languageText(4646, "提示").c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace tools

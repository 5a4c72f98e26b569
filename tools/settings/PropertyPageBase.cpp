#include "PropertyPageBase.h"

#include "config/ICfgBase.h"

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

} // namespace tools

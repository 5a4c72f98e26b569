/*
 * Opens a popup menu from the title button when the report shows a watch-list group, and acts on
 * the choice while the menu call is still on the stack. A group name reloads the table under its
 * mutex; the two entries below the separator hand over to dialogs of the tools service.
 */
#include "DrawMiniQuoteReportEx.h"

#include "QuoteboardModule.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

extern "C" {
// A weak symbol has a null address when no library defines it, so enableMenuSkin tests it before
// the call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

std::string languageText(UINT id, const char* fallback)
{
    ILexipack* lexipack = quoteboard::Handles().language;
    if (lexipack != nullptr) {
        std::string text = lexipack->GetText(id);
        if (!text.empty())
            return text;
    }
    return fallback;
}

void enableMenuSkin(BOOL enable)
{
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(enable);
}

} // namespace

void CDrawMiniQuoteReportEx::OnTitleBtnClick(int)
{
    if (IsSelfBlockReport())
        ShowGroupMenu();
}

void CDrawMiniQuoteReportEx::ShowGroupMenu()
{
    if (m_pRegionNode == nullptr)
        return;
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    enableMenuSkin(1);
    std::vector<std::string> groups;
    quoteboard::WatchLists()->getGroupList(groups);
    HMENU menu = CreatePopupMenu();
    const UINT count = UINT(groups.size());
    // Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is chosen.
    // With 3 groups they are 1 to 3, the import is 4 and the management 5.
    for (UINT i = 0; i < count; ++i)
        AppendMenu(menu, MF_STRING | (groups[i] == m_strSelfGroup ? MF_CHECKED : 0), i + 1,
                   groups[i].c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, count + 1, languageText(4791, "自选股导入").c_str());
    AppendMenu(menu, MF_STRING, count + 2, languageText(4609, "自选股管理").c_str());
    const UINT choice =
        UINT(TrackPopupMenu(menu, TPM_VERPOSANIMATION | TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x,
                            cursor.y, 0, m_pRegionNode->GetHostWnd(), nullptr));
    ISundry* tools = quoteboard::Handles().tools;
    if (choice == count + 1) {
        if (tools != nullptr)
            tools->ShowSelfStockImport(nullptr);
    } else if (choice == count + 2) {
        if (tools != nullptr)
            tools->ManageSelfBlocks(nullptr);
    } else if (choice >= 1 && choice <= count) {
        const std::string& name = groups[choice - 1];
        if (name != m_strSelfGroup) {
            // The table task writes rows on its own thread, so the group name and the rows change
            // together under the mutex.
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            m_strSelfGroup = name;
            ReloadRows(1);
            if (GetTitle() != nullptr)
                GetTitle()->ModifySItem(name, 0);
            InValidate(nullptr, 0);
        }
    }
    DestroyMenu(menu);
    enableMenuSkin(0);
}

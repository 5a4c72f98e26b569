// "显示列设置" (resource 4004): the user composes the named column pages of a report's page key:
// the columns of a column group on the left, the page's columns on the right (added with the
// fixed columns kept in front), stored through the report column section. On return `m_bSaved`
// tells the caller to apply `m_strPageName` again.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class CQuoteColumnSetting : public CDialog {
public:
    static constexpr UINT IDD = 4004;
    static constexpr UINT kGroups = 4002, kColumns = 4019, kAdd = 4006, kAddAll = 4007, kRemove = 4008,
                          kRemoveAll = 4009, kPage = 4018, kPages = 4003, kSave = 4005, kNew = 4011,
                          kDeletePage = 4013, kUp = 4017, kDown = 4020;

    CQuoteColumnSetting(const std::string& pageKey, const std::string& pageName, HWND parent);
    static platform::DialogTemplate Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The page list as (id, width) pairs in list order (width 0: the provider's default).
    std::vector<std::pair<int, int>> Entries();
    int AddColumn(std::string caption, int id);
    bool Store(const std::string& name);
    void GroupChanged();
    void PageChanged();

    int m_nPageIndex = -1;
    int m_nGroupIndex = -1;
    int m_bModified = 0;
    int m_bSaved = 0;
    std::string m_strPageName;
    std::string m_strPageKey;
    std::vector<std::string> m_fixedPages;

private:
    void Move(int step);
    void RemoveAt(int index);
    void InsertEntry(int at, const std::string& caption, int id, int width);
    HWND Item(UINT id) const { return ::GetDlgItem(m_hWnd, int(id)); }
};

namespace quoteboard {
// Runs the column setting for a page key: whether pages were saved or deleted, and the page
// chosen in it.
bool RunColumnSetting(const std::string& key, const std::string& page, HWND parent, std::string& chosen);
} // namespace quoteboard

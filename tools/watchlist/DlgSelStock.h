// The modal security picker "选择代码": the market categories or the sector tree on the left,
// the securities of the chosen one on the right; OK, a double click or a keyboard-wizard choice
// hands the chosen records back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SecuritySource.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class IKeyboard;

namespace tools {

inline constexpr UINT kSelStockTemplateId = 1008;
inline constexpr int kSelStockTabId = 1026;
inline constexpr int kSelStockCategoriesId = 1027;
inline constexpr int kSelStockMembersId = 1028;
inline constexpr int kSelStockTreeId = 1029;
inline constexpr int kSelStockOkId = 3003;
// The keyboard wizard's result message and its plain choice.
inline constexpr UINT kKeyboardResultMessage = 2026;
inline constexpr WPARAM kKeyboardChoice = 4096;

class CDlgSelStock : public CDialog {
public:
    explicit CDlgSelStock(CWnd* parent = nullptr);
    ~CDlgSelStock() override;

    SecuritySource m_source = SecuritySource::dataCentre();
    // Looked up on first use when left null.
    IKeyboard* m_keyboard = nullptr;
    // The chosen securities: empty after cancel and whenever a tab is filled.
    std::vector<common::CodeProperty> m_result;

    // Shows the first (0) or second (1) tab as a click on it would.
    void SwitchTab(int tab);
    CTabCtrl& Tabs() { return m_tabs; }
    CListCtrl& Categories() { return m_categories; }
    CListCtrl& Members() { return m_members; }
    CTreeCtrl& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FillCategories();
    void FillSectors();
    void ChooseCategory(int row);
    void ChooseNode(HTREEITEM node);
    void LoadMembers(const common::CodeID& block);
    void ShowMembers();
    void SelectAllMembers(bool selected);

    CTabCtrl m_tabs;
    CListCtrl m_categories;
    CListCtrl m_members;
    CTreeCtrl m_tree;
    CImageList m_images;
    std::vector<std::weak_ptr<common::CodeProperty>> m_categoryRecords;
    std::map<std::string, std::weak_ptr<common::CodeProperty>> m_sectorByName;
    std::vector<common::CodeProperty> m_memberRecords;
};

// The picker over the owner (the main window when null): the chosen records, empty after cancel.
std::vector<common::CodeProperty> runSelStockDialog(CWnd* owner);

} // namespace tools

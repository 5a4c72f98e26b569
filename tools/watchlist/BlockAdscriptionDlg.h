// "所属板块": the system sectors a security belongs to with their member counts, kept by the
// tools service and reused for each security; a double click opens the sector's quote page.
#pragma once

#include <string>

#include "SecuritySource.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kBlockAdscriptionTemplateId = 3002;
inline constexpr int kAdscriptionListId = 3000;
inline constexpr int kAdscriptionRefreshId = 3001;

class CBlockAdscriptionDlg : public CDialog {
public:
    CBlockAdscriptionDlg();

    SecuritySource m_source = SecuritySource::dataCentre();

    // Makes the window over the owner (once).
    bool CreateOver(CWnd* owner);
    // Shows the security's sectors; an unknown one gives an empty list under an empty title.
    void LoadSecurity(const common::CodeID& code);
    void Refresh();
    CListCtrl& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnCancel() override;

private:
    void openSector();

    common::PtrCodeProperty m_security;
    CListCtrl m_list;
};

// "关联品种": the instruments associated with a security (code, name, kind); "查看" or a
// double click switches the main window to the chosen one. No source of them exists yet, so the
// service opens it with an empty list.
inline constexpr UINT kAssociatedSpeciesTemplateId = 10021;
inline constexpr int kAssociatedListId = 10543;

class CAssociatedSpeciesDlg : public CDialog {
public:
    explicit CAssociatedSpeciesDlg(CWnd* parent = nullptr);

    std::vector<common::CodeProperty> m_records;
    CListCtrl& List() { return m_list; }

    // The "类型" text of a kind number.
    static std::string KindText(int kind);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void view(int row);

    CListCtrl m_list;
    CImageList m_images;
    std::vector<size_t> m_rowRecords; // the record of each row
};

} // namespace tools

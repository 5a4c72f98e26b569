// The information dialogs of the tools service: the risk reminder "风险提示书" (a local page
// accepted once per key), the announcement "公告" (a local page shown at most once a day
// unless its file changes) and the related information "信息地雷索引" of one security.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "platform/afxcmn.h"
#include "web/HtmlChildDlg.h"

class IMxCommunication;
class IMxQuoteSys;
class IMxInfo;

namespace tools {

constexpr UINT kRiskRemindTemplateId = 10006;
constexpr UINT kWelcomeTemplateId = 10004;
constexpr UINT kRelatedInfoTemplateId = 10012;
constexpr int kWelcomeNotTodayId = 10032;
constexpr int kWelcomeConfirmId = 10131;
constexpr int kRelatedListId = 10143;
constexpr int kRelatedTabsId = 10106;

// The stored state of the announcement ("//ViDevore/Welcome", "//ViDevore/WelcomeRequired").
struct WelcomeState {
    int enabled = 1; // "WelcomeRequired"; a missing value counts as enabled
    int notShow = 0;
    int notShowToday = 0;
    int storedCrc = 0;
    int storedDate = 0;
};
// Whether the announcement is due: enabled, not switched off for good, and the not-today
// choice does not hold for this page (same checksum) today.
bool welcomeDue(const WelcomeState& state, int fileCrc, int today);
// The local date as yyyymmdd.
int todayNumber();

class CRiskRemindDlg : public CDialog {
public:
    std::string m_key;
    std::string m_pagePath;
    IMxCommunication* m_communication = nullptr;
    int m_result = 0; // 1: accepted, now or before, or nothing to accept

    // Runs the reminder modally over owner; the result.
    int Run(CWnd* owner);
    CHtmlChildDlg* pane() const { return m_pane.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<CHtmlChildDlg> m_pane;
};

class CWelcomeDlg : public CDialog {
public:
    std::string m_pagePath;
    IMxQuoteSys* m_system = nullptr;
    int m_width = 0, m_height = 0; // 0: the template's size
    int m_fileCrc = 0;
    int m_today = 0;
    int m_notToday = 0;
    std::string m_caption = "公告";

    BOOL CreateOver(CWnd* owner);
    CHtmlChildDlg* pane() const { return m_pane.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // The choice into the section; with save also written now (false: it could not be, a box said so).
    bool store(bool save);
    void layout(int cx, int cy);
    std::unique_ptr<CHtmlChildDlg> m_pane;
};

class CRelatedInformationDlg : public CDialog {
public:
    IMxInfo* m_info = nullptr;
    // The security's name (empty when it has none); the code property service by default.
    std::function<std::string(const common::CodeID&)> m_nameOf;

    BOOL CreateOver(CWnd* owner);
    // 1 when the security changed the window, 0 when it was shown already.
    int SetSecurity(const common::CodeID& code);
    const common::CodeID& security() const { return m_code; }
    CListCtrl& list() { return m_list; }
    bool hasTabs() const { return m_tabs.GetSafeHwnd() != nullptr; }
    const std::vector<std::string>& categories() const { return m_categories; }
    int category() const { return m_category; }
    int selectedRow() const { return m_row; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnClose() override { ShowWindow(SW_HIDE); }

private:
    void dropEntries();
    common::CodeID m_code;
    CListCtrl m_list;
    CTabCtrl m_tabs;
    std::vector<std::string> m_sources, m_categories;
    std::vector<std::string> m_entries;
    int m_category = 0;
    int m_row = -1;
    CHtmlChildDlg m_pane{false};
};

} // namespace tools

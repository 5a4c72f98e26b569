// "自选导入": the watch lists of other programs found under Wine, one row per installation
// (or user) with its number of securities; the checked ones are imported into the first
// watch-list group. The search runs on a worker that posts its progress and its end (1025)
// to the dialog; "自选详情" beside the dialog shows one installation's securities.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ForeignWatchLists.h"
#include "platform/afxcmn.h"
#include "platform/afxlinkctrl.h"
#include "platform/afxwin.h"

class ISelfBlockManager;

namespace tools {

inline constexpr UINT kSelfStockInputTemplateId = 10026;
inline constexpr int kInputListId = 10843;
inline constexpr int kInputProgressId = 10187;
inline constexpr int kInputLoadingId = 10188;
inline constexpr int kInputAdvancedId = 10931;
inline constexpr UINT kInputLoadedMessage = WM_USER + 1; // 1025
inline constexpr UINT kSelfStockDetailTemplateId = 11050;
inline constexpr int kDetailNameId = 10292;
inline constexpr int kDetailCountId = 10293;
inline constexpr int kDetailListId = 10943;

class CSelfStockDetailDlg : public CDialog {
public:
    CSelfStockDetailDlg();
    bool CreateOver(CWnd* parent);
    void Show(const CSelfStockData* record);
    CListCtrl& List() { return m_list; }
    const CSelfStockData* Record() const { return m_record; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    const CSelfStockData* m_record = nullptr;
    CListCtrl m_list;
};

class CSelfStockInputDlg : public CDialog {
public:
    using Found = std::vector<std::unique_ptr<CSelfStockData>>;
    // The search, given a progress report (position, range) callable from the worker.
    using Finder = std::function<Found(const std::function<void(int position, int range)>& progress)>;

    explicit CSelfStockInputDlg(CWnd* parent = nullptr);
    ~CSelfStockInputDlg() override;

    Finder m_find; // the installed programs' lists when left empty
    ISelfBlockManager* m_watchLists;
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> m_box;
    // The advanced form ("高级选项"), run modally over this dialog once loading has ended; the
    // tools plug-in gives it (it lives with the button lists of the control library).
    std::function<void(CSelfStockInputDlg& importer)> m_advanced;

    bool Loaded() const { return m_loaded; }
    int Imported() const { return m_imported; }
    const Found& Records() const { return m_found; }
    CListCtrl& List() { return m_list; }
    CSelfStockDetailDlg* Detail() { return m_detail.get(); }
    // Opens the detail window for a row (the "查看" cell).
    void ShowDetail(int row);
    // The change notice, sent for this dialog and for the advanced form it opened.
    void NotifyChanged();
    // The advanced form imported lists: the service's slot answers true.
    void AdvancedImported() { ++m_imported; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void loaded();
    void updateImport();
    void placeDetail();
    void sizeLinkToText();
    void openAdvanced();

    Found m_found; // written by the worker until it posts 1025
    std::thread m_worker;
    bool m_loaded = false;
    int m_imported = 0;
    CListCtrl m_list;
    CMFCLinkCtrl m_advancedLink;
    std::unique_ptr<CSelfStockDetailDlg> m_detail;
};

// The default search: the configured programs in the Wine prefixes, codes from the data centre
// (read now; the search it answers runs on the worker).
CSelfStockInputDlg::Finder installedWatchListFinder();

} // namespace tools

// "预警": the warning window of the tools service. It owns the warning set and its evaluator,
// lists the warnings and the alert results, starts and stops warnings, opens the condition
// dialog, shows alerts as a desktop pop-up with a sound, and opens the time-sharing chart of
// an alert's security on a double click. Closing only hides it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WarnConditionMng.h"
#include "WarnEvaluator.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class IMxQuoteSys;
class IRealTimeQuote;

namespace tools {

inline constexpr UINT kWarningTemplateId = 10016;
inline constexpr int kWarningListId = 10343;
inline constexpr int kWarningResultListId = 10056;
inline constexpr int kWarningStartId = IDOK;
inline constexpr int kWarningStopId = 10060;
inline constexpr int kWarningNewId = 10531;
inline constexpr int kWarningEditId = 10237;
inline constexpr int kWarningDeleteId = 10057;
inline constexpr int kWarningDeleteResultsId = 10058;
inline constexpr int kWarningSetId = 10059;

// The alert pop-up "预警提示" with the lines of an alert, at the bottom right of the monitor of the
// main frame (or of the owner without one), closing by itself after 2 s; answers its window
// (the library owns it).
HWND ShowWarningAlert(CWnd* owner, const std::vector<std::string>& lines);

class CWarningDlg : public CDialog, public INotifyResult {
public:
    // The condition dialog on a warning (null: a new one): true on "确定" with its output.
    using ConditionEditor = std::function<bool(CWarnConditionMng& set, CWnd* owner, CWarnConditionData* edited,
                                               std::vector<std::unique_ptr<CWarnConditionData>>& output)>;
    // Shows the alert pop-up's lines; answers the pop-up window (null when none was shown).
    using PopupShower = std::function<HWND(CWnd* owner, const std::vector<std::string>& lines)>;

    CWarningDlg();
    ~CWarningDlg() override;

    // Where the set is stored, where quotes come from, how stored securities are found; the
    // client's services when left empty (read at the first initialisation).
    IMxQuoteSys* m_system = nullptr;
    IRealTimeQuote* m_quotes = nullptr;
    bool m_useServices = true;
    CWarnConditionMng::PropertyLookup m_lookup;
    ConditionEditor m_editConditions;
    PopupShower m_showPopup;
    std::function<std::string()> m_now; // the alert time text; the server's clock when empty

    // Makes the window under the owner once; shows it centred over the owner.
    bool CreateOver(CWnd* owner);
    void ShowOver(CWnd* owner, int showCommand);

    int NotifyResult(CWarnConditionData* warning, CAlterResultItem* result) override;

    CWarnConditionMng* Set() { return m_set.get(); }
    CWarnEvaluator* Evaluator() { return m_evaluator.get(); }
    CListCtrl& WarningList() { return m_warnings; }
    CListCtrl& ResultList() { return m_results; }
    // The three lines of the last pop-up (kept for whoever checks what it said).
    const std::vector<std::string>& LastPopupLines() const { return m_lastPopupLines; }
    HWND OpenPopup() const;

    // The pop-up's lines for an alert of the warning; empty without a security.
    static std::vector<std::string> PopupLines(const CWarnConditionData& warning);
    // The sound file an alert plays: the warning's, or "bell.wav" of the settings folder when
    // it is empty or missing.
    static std::string AlertSound(const CWarnConditionData& warning);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    void OnOK() override;

private:
    void setRow(int row, const CWarnConditionData& warning, bool insert);
    void addResultRow(CAlterResultItem& result);
    int selectedRow() const;
    CWarnConditionData* warningAt(int row);
    void showButtonsFor(const CWarnConditionData& warning);
    void startSelected(bool start);
    void newWarnings();
    void editSelected();
    void deleteSelected();
    void deleteResults();
    void openChart(int row);
    void changed(bool force);
    // Saves the set; a file that cannot be written is told to the user once (until a save
    // works again).
    void saveOrTell();

    CListCtrl m_warnings;
    CListCtrl m_results;
    std::shared_ptr<IRealTimeQuote> m_quoteRouter;
    std::unique_ptr<CWarnConditionMng> m_set;
    std::unique_ptr<CWarnEvaluator> m_evaluator;
    int m_selected = 0;
    HWND m_popup = nullptr;
    std::vector<std::string> m_lastPopupLines;
    bool m_toldSaveFailure = false;
};

} // namespace tools

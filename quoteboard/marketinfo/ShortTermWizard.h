// The short-term wizard: a live list of the day's short-term market alerts (large orders,
// limit boards sealed or opened, sharp rises and falls), one row an alert: time, name, kind,
// value. The day's alerts come from the data centre's short-term history when the list asks,
// then one by one as the data centre pushes them. Double click, Enter or F5 switch the linked
// pages to the row's security; F1, F2, F10 and the page's commands open its layouts.
//
// CDrawShortTermWizard ("DiagramShortWizard") hides the kinds the user switched off in the
// short-term filter; CDrawShortTermWizardMini ("DiagramShortWizardMini", the time-sharing
// page's) shows every kind in narrower columns and asks at most once every 2000 ms.
//
// Threads: the data centre answers on its delivery thread through a relay that the destructor
// detaches first (waiting for a call in flight). An answer is applied only for the current
// request id, under the request lock, then the rows are rebuilt under the paint lock that
// Draw takes; a pushed alert appends its one row instead of rebuilding the list. The request
// lock is never held while the data centre is called (lock order: data centre, then request
// lock, then paint lock, then list lock).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "datacenter/QuoteCallBacker.h"
#include "datacenter/QuoteRecords.h"

class IMxColor;
class IMxShortTermWizard;
class ISundry;

namespace quoteboard::marketinfo {

using ShortTermAlertItem = common::ShortTermEvent;

// Equal alerts: same time, security, name and kind; values within 0.0001 (the integer values
// of the large-order kinds 1 and 2 compared as integers).
bool SameAlert(const ShortTermAlertItem& a, const ShortTermAlertItem& b);

// The row texts of an alert and its colour id (8 rising, 9 level, 10 falling).
struct AlertTexts {
    std::string time, name, kind, value;
    unsigned short colour = 9;
};
AlertTexts TextsOfAlert(const ShortTermAlertItem& alert);

} // namespace quoteboard::marketinfo

class CDrawShortTermWizard : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    CDrawShortTermWizard(IMxColor* colours, IMxShortTermWizard* filter, ISundry* tools, bool mini = false);
    ~CDrawShortTermWizard() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL Draw(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* selection) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int SetActiveRow(int row) override;
    void OnTitleBtnClick(int index) override;

    void onHistoryShortTerm(int id, const common::Result& result,
                            const std::vector<common::ShortTermEvent>& items) override;
    void onRealTimeShortTerm(int id, const common::Result& result,
                             const std::vector<common::ShortTermEvent>& items) override;

    // The alerts the rows show, in order.
    std::vector<quoteboard::marketinfo::ShortTermAlertItem> Shown();
    int RequestId();
    bool IsKindHidden(int kind);
    bool GetSelectedCode(common::CodeID& code);
    // Applies a day's list or a push as the data centre does (tests, benchmarks).
    void ShowAlerts(const std::vector<quoteboard::marketinfo::ShortTermAlertItem>& alerts);
    void PushAlert(const quoteboard::marketinfo::ShortTermAlertItem& alert);

    static constexpr unsigned kMiniThrottleMilliseconds = 2000;
    // Forgets the mini lists' shared time stamp (tests).
    static void ResetMiniThrottle();

protected:
    void RequestAlerts(const common::CodeID* security);
    void CancelAlerts();
    void ApplyDay(const std::vector<quoteboard::marketinfo::ShortTermAlertItem>& alerts);
    void ApplyPush(const quoteboard::marketinfo::ShortTermAlertItem& alert);
    void BuildRows();                                                    // under the paint lock
    void KeepShownKinds();                                               // under the list lock
    void AppendRow(const quoteboard::marketinfo::ShortTermAlertItem& alert); // under the paint lock
    void Refilter();
    void RefilterRows();
    void SwitchSecurity(const common::CodeID& code);
    void OpenLayout(const common::CodeID& code, const std::string& layout);

    bool m_bMini = false;
    IMxColor* m_pColours = nullptr;
    IMxShortTermWizard* m_pFilter = nullptr;
    ISundry* m_pTools = nullptr;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
    std::mutex m_requestLock; // the request id; the answers hold it while they apply
    std::mutex m_paintLock;   // the rows: drawing and every rebuild
    std::mutex m_alertLock;   // the lists
    int m_nRequestId = -1;
    std::vector<quoteboard::marketinfo::ShortTermAlertItem> m_all;
    std::vector<quoteboard::marketinfo::ShortTermAlertItem> m_shown;
    std::vector<unsigned> m_hidden; // kinds switched off, read when the filter changes
    int m_nRows = 0;
    int m_nThumb = -1; // the scroll bar's thumb length in pixels when last painted
    int m_nNum = 100;
    std::vector<int> m_markets{4352, 4608};
};

class CDrawShortTermWizardMini : public CDrawShortTermWizard {
public:
    CDrawShortTermWizardMini(IMxColor* colours, ISundry* tools) : CDrawShortTermWizard(colours, nullptr, tools, true) {}
};

// COrderdeskObj: the trading service object, one per process, made by InitEntity.
#pragma once

#include "platform/wintypes.h"
#include "engine/TradeBizEngine.h"
#include "trading/IOrderdeskObj.h"

#include <atomic>
#include <memory>

namespace trading {

class ITradeConfigObj;
class CAnalogAccountList;
class CInfoCenter;
class CTradeProfitMonitor;
class CWndTrading;
class CAccountMng;
class IBaseParam;
class IUiThreadCall;

class COrderdeskObj final : public IOrderdeskObj {
public:
    COrderdeskObj();
    ~COrderdeskObj();
    COrderdeskObj(const COrderdeskObj&) = delete;
    COrderdeskObj& operator=(const COrderdeskObj&) = delete;

    void Destroy() override;
    void Shutdown() override;
    void Stop() override;
    IAccountMng* GetAccountMng() override;
    IReqHeart* CreateTrading() override;
    int QueryTradeConfig(int value) override;
    void PostNotify1025(LPARAM lParam) override;
    void PostNotify1026(LPARAM lParam) override;
    void PostNotify1026Again(LPARAM lParam) override;
    void PostNotify1028(WPARAM wParam, LPARAM lParam) override;
    int SetSharedValue(int value) override;
    int GetSharedValue() override;
    ExcelRWFile* SetExcelRW(ExcelRWFile* readerWriter) override;
    ExcelRWFile* GetExcelRW() override;
    CTradeBizEngine* GetTradeBizEngine() override;
    CTradeArbitrageData* CreateArbitrageData() override;
    CSqlite3QueryData* CreateSqliteQueryData() override;
    IAnalogAccountList* GetAnalogAccountList() override;
    IInfoCenter* GetInfoCenter() override;
    ITradeProfitMonitor* GetProfitMonitor() override;
    // The monitor when it was made, else null (never makes it).
    CTradeProfitMonitor* profitMonitorIfMade() const { return m_profitMonitor.get(); }
    CTradePacketFilter* GetPacketFilter() override;
    ILoadExcel* GetLoadExcel() override;

    // The hidden hand-off window registers its handle here once it exists; posts go to it.
    void setHandOffWindow(HWND window) { m_window.store(window); }
    bool stopping() const { return m_stopping.load() != 0; }
    // The business engine when it was made (Close of an account must not make one).
    CTradeBizEngine* existingTradeBizEngine() const { return m_bizEngine; }
    // Posts an entrust answer (message 1027) to the hand-off window; false when nobody takes it.
    bool postEntrustAnswer(WPARAM kind, IBaseParam* request);
    // Hands work to the UI thread (message 1030 to the hand-off window); false when there is
    // no window or the service is stopping, and the caller keeps the call.
    bool postUiThreadCall(IUiThreadCall* call);
    // Whether the calling thread is the hand-off window's (the UI thread). Without a window
    // there is no other thread to hand to, so every thread counts as it.
    bool onUiThread() const;
    // The main window of the host (owner of the message boxes), or null.
    HWND mainWindow() const;
    // Closing of the main frame: stop, close every account's connections, stop the channels.
    void OnFrameClosing();

    // The process-wide object; null before InitEntity.
    static COrderdeskObj* instance();
    static COrderdeskObj* createInstance();

private:
    void post(UINT message, WPARAM wParam, LPARAM lParam);

    std::atomic<HWND> m_window{nullptr};
    ExcelRWFile* m_excelFile = nullptr;
    ITradeConfigObj* m_tradeConfig = nullptr;
    int m_sharedValue = 0;
    std::atomic<ExcelRWFile*> m_excelRW{nullptr};
    std::atomic<int> m_stopping{0};
    CAnalogAccountList* m_analogAccounts = nullptr;
    CInfoCenter* m_infoCenter = nullptr;
    std::unique_ptr<CTradeProfitMonitor> m_profitMonitor;
    std::unique_ptr<CWndTrading> m_wndTrading;
    std::unique_ptr<CTradePacketFilter> m_packetFilter;
    CAccountMng* m_accountMng = nullptr;
    CTradeBizEngine* m_bizEngine = nullptr;
};

} // namespace trading

// The trading service object "Orderdesk.OrderdeskObj": the root of the trading engine.
#pragma once

#include "platform/wintypes.h"

namespace trading {

class IAccountMng;
class IReqHeart;
class IDataList;
class IAnalogAccountList;
class IInfoCenter;
class ITradeBizEngine;
class CTradeArbitrageData;
class CSqlite3QueryData;
class ITradeProfitMonitor;
class CTradePacketFilter;
class ExcelRWFile;
class ILoadExcel;

class IOrderdeskObj {
public:
    virtual void Destroy() = 0;
    virtual void Shutdown() = 0;
    virtual void Stop() = 0;
    virtual IAccountMng* GetAccountMng() = 0;
    // A new heartbeat connection (request type 10000); the caller owns it.
    virtual IReqHeart* CreateTrading() = 0;
    virtual int QueryTradeConfig(int value) = 0;
    virtual void PostNotify1025(LPARAM lParam) = 0;
    virtual void PostNotify1026(LPARAM lParam) = 0;
    virtual void PostNotify1026Again(LPARAM lParam) = 0;
    virtual void PostNotify1028(WPARAM wParam, LPARAM lParam) = 0;
    virtual int SetSharedValue(int value) = 0;
    virtual int GetSharedValue() = 0;
    virtual ExcelRWFile* SetExcelRW(ExcelRWFile* readerWriter) = 0;
    virtual ExcelRWFile* GetExcelRW() = 0;
    virtual ITradeBizEngine* GetTradeBizEngine() = 0;
    // New objects on every call; the caller owns them.
    virtual CTradeArbitrageData* CreateArbitrageData() = 0;
    virtual CSqlite3QueryData* CreateSqliteQueryData() = 0;
    virtual IAnalogAccountList* GetAnalogAccountList() = 0;
    virtual IInfoCenter* GetInfoCenter() = 0;
    virtual ITradeProfitMonitor* GetProfitMonitor() = 0;
    virtual CTradePacketFilter* GetPacketFilter() = 0;
    // The spreadsheet reader and writer of GetExcelRW as the trading windows use it.
    virtual ILoadExcel* GetLoadExcel() = 0;

protected:
    ~IOrderdeskObj() = default;
};

} // namespace trading

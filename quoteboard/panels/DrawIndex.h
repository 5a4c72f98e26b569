// CDrawIndex: a fixed list of the main market indices (name, last price, change with an
// arrow), live, whatever security its page shows. Rows exist for the indices the code-property
// store knows when the panel is made.
//
// Threads: pushes come on the data centre's threads through the relay and are written under
// the panel mutex, matched by code whatever their request id; Draw paints under it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"

class IMxColor;
class IMxFont;

class CDrawIndex : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    CDrawIndex(IMxColor* colours, IMxFont* fonts);
    ~CDrawIndex() override;

    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;

    static const std::vector<common::CodeID>& IndexCodes();
    int RequestId() const { return m_request.load(); }
    int Rows() const { return int(m_properties.size()); }

private:
    void Subscribe();
    void Unsubscribe();

    IMxColor* m_pColours = nullptr;
    IMxFont* m_pFonts = nullptr;
    std::vector<common::CodeID> m_codes;
    std::vector<common::CodeProperty> m_properties;
    std::atomic<int> m_request{-1};
    std::recursive_mutex m_lock;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
};

// CDrawRTitle: the title bar above the right-hand panels of one security: code and name, the
// margin-trading mark, last price, change and change rate, and a strip along its bottom with
// the industry sector and that sector's change rate, all live.
//
// Threads: pushes of the two subscriptions come on the data centre's threads through two
// relays and store the values under the lock; Draw reads them under it on the UI thread. The
// rectangle and the region, which a push reads to invalidate, are set under it too.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "QuoteDataRelay.h"
#include "chartbase/DrawBase.h"
#include "chartbase/MxDrawTip.h"
#include "datacenter/QuoteCallBacker.h"

class IMxUserDataCfg;
class IMxColor;
class IMxFont;
class ILexipack;
class IMxQuoteSys;

class CDrawRTitle : public CDrawBase, public IDrawTipNotify, public common::QuoteDataCallBacker {
public:
    CDrawRTitle(IMxUserDataCfg* marks, IMxColor* colours, IMxFont* fonts, ILexipack* language,
                IMxQuoteSys* system);
    ~CDrawRTitle() override;

    BOOL SetRect(RECT rect) override;
    void SetRegionNode(IRegionNode* node) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int force) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    void IDrawTipNotify_Invalidate(RECT rect) override;
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override;

    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;

    // State readers (hosts and tests).
    int RequestId() const { return m_request.load(); }
    int SectorRequestId() const { return m_sectorRequest.load(); }
    common::CodeID Security();
    common::CodeID Sector();
    // Whether the last paint used the narrow price fonts.
    bool DrewNarrow() const { return m_bNarrow; }

private:
    void Subscribe();
    void Unsubscribe();
    void ReadColours();
    void MakeFonts(HDC dc);
    void FreeFonts();

    IMxUserDataCfg* m_pMarks = nullptr;
    IMxColor* m_pColours = nullptr;
    IMxFont* m_pFonts = nullptr;
    ILexipack* m_pLanguage = nullptr;
    COLORREF m_clrFall = 0x00E600, m_clrEven = 0x797979, m_clrRise = 0x3232FF;
    HFONT m_hMarkFont = nullptr; // the font section's, not ours
    double m_dPrice = 0, m_dChange = 0, m_dRate = 0, m_dPreClose = 0;
    double m_dSectorPrice = 0, m_dSectorChange = 0, m_dSectorRate = 0, m_dSectorPreClose = 0;
    bool m_bFonts = false;
    // big, price, change, sector name, sector rate, narrow price, narrow change
    HFONT m_hFonts[7] = {};
    std::atomic<int> m_request{-1};
    std::atomic<int> m_sectorRequest{-1};
    std::recursive_mutex m_lock;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_sectorRelay;
    common::CodeID m_security;
    common::CodeID m_sector;
    bool m_bNarrow = false;
};

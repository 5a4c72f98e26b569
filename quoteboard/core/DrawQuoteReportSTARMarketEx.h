// CDrawQuoteReportSTARMarketEx: the market quote report with tabs: the market tab strip below
// the table chooses the market page (its rows), the column-page tabs on the left the column
// page of that page's column group, with a last tab "设置" for the column setting. Every
// request makes a new object, owned by the page holder. UI thread only.
#pragma once

#include <atomic>
#include <map>
#include <memory>

#include "DrawQuoteReportSelfBlock.h"
#include "DrawQuoteTabCtrlEx.h"
#include "chartbase/DiagramTab.h"
#include "datacenter/ISystemBlockManager.h"

class CDrawQuoteReportSTARMarketEx : public CDrawQuoteReportSelfBlock,
                                     public IDrawQuoteTabCtrlExNotify,
                                     public IDiagramTabNotify {
public:
    CDrawQuoteReportSTARMarketEx();
    ~CDrawQuoteReportSTARMarketEx() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    BOOL Release() override;
    BOOL Draw(HDC dc) override;
    // The strip's tip over everything.
    BOOL DrawOverlay(HDC dc) override;
    // The left tabs, the strip and the table on a printer.
    BOOL DrawPrint(HDC dc) override;
    BOOL SetRect(RECT rect) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    // Added after the self-selected report's operations.
    virtual bool ApplyPageInfo(const PageInfo* info, std::string pageName, int reset);

    // IDrawQuoteTabCtrlExNotify
    void OnPageChanged(const PageInfo* page) override;
    void OnExtraCommand(int id) override;
    void InvalidateStrip(RECT* rect, int erase) override;
    HWND GetOwnerWnd() override;
    void OnLayoutChanged(RECT* rect) override;
    // IDiagramTabNotify
    void OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous) override;
    void OnTabMenu(int active, int x, int y) override;

    bool BuildPageTabs(const PageInfo* info);
    void OpenPageSetting();
    // The header page menu (page items from 4819, a separator, 4803); the caller destroys it.
    HMENU BuildHeaderMenu();
    void RunHeaderCommand(UINT command);

    // The column setting dialog: answers whether the pages were saved and the page chosen.
    // The library's dialog by default; hosts and tests may replace it.
    using ColumnSettingRunner = bool (*)(const std::string& key, const std::string& page, HWND parent,
                                         std::string& chosen);
    static void SetColumnSettingRunner(ColumnSettingRunner runner);

    // The index security of an index id (kind 4, market 6), appended; the count, or -1 for an
    // unknown id (the flag is then 0).
    static int IndexCodeById(int id, int& flag, std::vector<common::CodeID>& out);
    // Whether a keyboard command is one of the rise lists ("Ａ股涨幅" and its kin), which show
    // their market ranked by rise.
    static bool IsRiseRankingCommand(int command);

    CDrawQuoteTabCtrlEx* Strip() { return m_strip.get(); }
    CDiagramTab* PageTabs() { return m_pageTabs.get(); }

private:
    // The sector manager's notices (any thread): the strip's system sector tab is built from the
    // sector lists, which a first start downloads after the strip was made. The strip reads its
    // groups again at the report's next paint (UI thread).
    class SectorListener : public ISystemBlockCallBacker {
    public:
        explicit SectorListener(CDrawQuoteReportSTARMarketEx& report) : m_report(report) {}
        void onSystemBlockChanged() override;

    private:
        CDrawQuoteReportSTARMarketEx& m_report;
    };

    SectorListener m_sectorListener{*this};
    ISystemBlockManager* m_sectors = nullptr; // the manager listened to
    std::atomic<bool> m_sectorsChanged{false};
    std::unique_ptr<CDrawQuoteTabCtrlEx> m_strip;
    std::unique_ptr<CDiagramTab> m_pageTabs;
    int m_bNoTabLeft = 0;
    std::map<UINT, std::string> m_pageMenuIds;
};

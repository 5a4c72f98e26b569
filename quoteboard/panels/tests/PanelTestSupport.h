// What the panel tests share: the quote table fixture with the shipped right-side form
// document, a main window that records what the panels tell it, a trade calendar that says
// whether today trades, securities of every kind, a quote of 600000 and a headless painter.
#pragma once

#include "DrawRStockForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "GoldenSupport.h"
#include "QuoteboardTestSupport.h"
#include "RecordingMainWnd.h"
#include "common/Convert.h"
#include "common/TradeCalendar.h"
#include "modhost/IModulePluginMgr.h"
#include "sections/CMxQuoteRightFormConfig.h"
#include "TestPaths.h"

namespace paneltest {

using namespace qbtest;

// The default form document as the language library ships it (GBK in memory).
inline prefstore::CMxQuoteRightFormConfig& shippedForms()
{
    // The lambda runs once, on the first call, and every later call returns the same object. It is
    // never deleted, so a form may keep a pointer to it for as long as the process runs; a change
    // made to it by one test would be seen by the next.
    static prefstore::CMxQuoteRightFormConfig* forms = [] {
        // Binary mode hands the bytes to the conversion unchanged, line ends included.
        std::ifstream file(testpaths::sourceFolder("/lang/resources/xml/3163-stockform.xml"), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // The file holds UTF-8, so it is converted before the document is parsed.
        return new prefstore::CMxQuoteRightFormConfig("", Convert::utf8_2_gbk(text.str()));
    }();
    return *forms;
}

// Records calls that may come from other threads than the test's: the counters are atomic and the
// map is guarded by lock. A test that reads fields while panels are alive has to take lock as
// well.
class PanelMainWnd : public RecordingMainWnd {
public:
    void HideFiveQuote() override { ++hides; }
    void SetFiveQuoteField(int field, std::string text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // A later text for the same field replaces the earlier one, so only the last is kept.
        fields[field] = text;
    }
    // The test stores a value in browserShown to choose what the panels are told.
    int IsF10WindowVisible() override { return browserShown.load(); }
    std::atomic<int> hides{0};
    std::atomic<int> browserShown{0};
    std::mutex lock;
    std::map<int, std::string> fields;
};

// Only the flag trading changes an answer, those of isTradingDay, isTradingNow and isTradingToday.
// Everything else is fixed: isInTradingTime stays true even with trading off, the setters are
// ignored and dates come back as 0. The flag is a plain bool, so set it before another thread can
// ask.
class Calendar : public common::ITradeCalendar {
public:
    bool trading = true;
    void setHolidays(const std::set<uint32_t>&) override {}
    void setTradingDays(const std::set<uint32_t>&) override {}
    bool isTradingDay(uint32_t) const override { return trading; }
    std::vector<uint32_t> getTradingDays(uint32_t, int32_t) const override { return {}; }
    uint32_t getNextTradingDay(uint32_t) const override { return 0; }
    uint32_t getPrevTradingDay(uint32_t) const override { return 0; }
    uint32_t getDate(int32_t) const override { return 0; }
    bool isBeforeOpen(uint32_t) const override { return false; }
    bool isInTradingTime(uint32_t) const override { return true; }
    bool isTradingNow() const override { return trading; }
    bool isNoonBreak(uint32_t) const override { return false; }
    bool isCallAuction(uint32_t) const override { return false; }
    bool isAfterClose(uint32_t) const override { return false; }
    bool isTradingToday() const override { return trading; }
    int32_t countTradingDays(uint32_t, uint32_t) const override { return 0; }
    std::set<uint32_t> getHolidays() const override { return {}; }
    std::set<uint32_t> getTradingDaySet() const override { return {}; }
    bool isAfterHoursTime(uint32_t) const override { return false; }
    bool isBeforeAfterHours() const override { return false; }
};

// Panels made as locals of a test body are gone before TearDown runs, while the window and the
// calendar are members and live past it. That order lets panels use both up to their own
// destruction.
class PanelFixture : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        // Entries of the ids 11 (volume), 14 (level volumes) and 0x200's entry 29.
        colours.set(13, RGB(255, 255, 0));
        colours.set(16, RGB(0, 200, 255));
        colours.set(17, RGB(200, 200, 255));
        colours.set(29, RGB(120, 0, 0));
        // This cache and the last quotes below belong to no single panel, so they would carry over
        // from the test before and make results depend on the order of the tests.
        DrawTool::EmptyCache();
        CDrawRStockForm::ForgetLastQuotes();
        // The manager is given the address of a member of this fixture, so TearDown has to take it
        // back.
        IModulePluginMgr::getInstance()->RegisterMainWnd(&mainWnd);
        quoteboard::Stores().calendar = &calendar;
        // Previous closes are in thousandths: 10000 is 10.00, 12000 is 12.00 and the index's
        // 3000000 is 3000.00. The stock and the index added below share the digits 000001 and
        // differ in kind and market, so a lookup by digits alone would mix them up.
        common::CodeProperty& pufa = stores.add(stock("600000"), "浦发银行");
        pufa.preClose = 10000;
        pufa.lotSize = 100;
        common::CodeProperty& shenzhen = stores.add(stock("000001", 1), "平安银行");
        shenzhen.preClose = 12000;
        common::CodeProperty& index = stores.add(common::CodeID(common::KIND_INDEX, 0, "000001"), "上证指数");
        index.preClose = 3000000;
    }
    void TearDown() override
    {
        // Comes before the members are destroyed, or the manager would keep a pointer to a dead
        // window.
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        QuoteboardFixture::TearDown();
    }
    // Returns a copy, so a test can change it without touching the store.
    common::CodeProperty property(const common::CodeID& code)
    {
        common::PtrCodeProperty found;
        if (stores.getCodeProperty(code, found).success)
            return *found;
        // A code the store doesn't know still gets a property that carries the code, so choose
        // works for it too.
        return common::CodeProperty(code);
    }
    // The holder's steps for a new security.
    template <class Panel>
    void choose(Panel& panel, const common::CodeID& code, int force = 0)
    {
        // The property goes in before the request, so the panel already knows its security when it
        // asks for data. The request takes a pointer to a non-const code, hence the local copy,
        // which lives only until choose returns.
        panel.SetCodeProperty(property(code));
        common::CodeID asked = code;
        panel.GetRequestData(nullptr, &asked, force);
    }
    // Delivers one answer to the callbacks under id, through the callback method the test names.
    // Records is deduced from both the method and the argument, so the two must agree. Passing a
    // failed result drives a panel's error path.
    template <class Records>
    void push(int id, void (common::QuoteDataCallBacker::*call)(int, const common::Result&, const Records&),
              const Records& records, common::Result result = common::Result::ok())
    {
        // The lambda refers to the arguments of this call and must not be kept after push returns.
        routers->deliver(id, [&](common::QuoteDataCallBacker& callback) { (callback.*call)(id, result, records); });
    }

    PanelMainWnd mainWnd;
    Calendar calendar;
};

// Paints once into a bitmap (the table lays out its item texts while it paints).
inline void paintOnce(int width, int height, const std::function<void(HDC)>& draw)
{
    // The bitmap is made from the screen's DC, because a fresh memory DC holds a monochrome bitmap
    // and one compatible with it would have no colours.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    // A bitmap can't be deleted while a DC has it selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A quote of 600000 around a previous close of 10.00 (prices times 1000).
inline common::TableQuote quoteOf600000()
{
    // The figures agree with each other: 10200 - 10000 gives the change of 200 and 2.0 percent,
    // (10300 - 9900) / 10000 gives the amplitude of 4.0, and 700000 + 534500 gives the volume of
    // 1234500. Change them together.
    common::TableQuote q;
    q.code = stock("600000");
    q.previousClose = 10000;
    q.open = 10050;
    q.high = 10300;
    q.low = 9900;
    q.latest = 10200;
    q.change = 200;
    q.changeRatio = 2.0;
    q.averagePrice = 10100;
    q.volume = 1234500;
    q.amount = 124680000;
    q.limitUpPrice = 11000;
    q.limitDownPrice = 9000;
    q.outerVolume = 700000;
    q.innerVolume = 534500;
    q.orderRatio = 12.5;
    q.orderDifference = 3000;
    q.volumeRatio = 1.25;
    q.turnoverRatio = 0.37;
    q.amplitude = 4.0;
    // Bids fall from 10190 to 10150 and offers rise from 10200 to 10240. Volumes grow by level,
    // 1000 to 5000 and 800 to 4000, so swapped sides or levels show up.
    for (int i = 0; i < 5; ++i) {
        q.bidPrices[i] = 10190 - 10 * i;
        q.offerPrices[i] = 10200 + 10 * i;
        q.bidVolumes[i] = 1000 * (i + 1);
        q.offerVolumes[i] = 800 * (i + 1);
    }
    return q;
}

} // namespace paneltest

// Pushes of the quote server as the panels receive them: a quote of 600000 (every number taken
// raw from the input, so not-a-number, infinities and huge values come too) and a run of deal
// ticks (times, prices, volumes, trade counts and sides from the input), answered to the form,
// the title bar, the tick list and the deal list, which then paint. Nothing may crash, no cell
// may show a number that is not one, and the tick list never uses more rows than it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "DrawRStockForm.h"
#include "DrawRTick.h"
#include "DrawRTitle.h"
#include "DrawTrendDetail.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;

// The panel tests' fixture, set up once: colour and font sections, stores with 600000 (lots
// of 100 shares) and scripted routers.
struct World : PanelFixture {
    World() { SetUp(); }
    void TestBody() override {}
    using PanelFixture::colours;
    using PanelFixture::fonts;
    using PanelFixture::stores;
};

World& world()
{
    static World* one = new World();
    return *one;
}

// The input read front to back; past its end every value is zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <class Value>
    Value take()
    {
        Value value{};
        const size_t count = std::min(sizeof value, m_size - m_at);
        if (count > 0) // an empty input may come as a null pointer
            std::memcpy(&value, m_data + m_at, count);
        m_at += count;
        return value;
    }
    bool empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

common::TableQuote readQuote(Input& input)
{
    common::TableQuote q;
    q.code = stock("600000");
    for (double* field : {&q.previousClose, &q.open, &q.high, &q.low, &q.latest, &q.change, &q.changeRatio,
                          &q.averagePrice, &q.amount, &q.limitUpPrice, &q.limitDownPrice, &q.orderRatio,
                          &q.volumeRatio, &q.turnoverRatio, &q.amplitude})
        *field = input.take<double>();
    q.orderDifference = input.take<int32_t>();
    q.volume = input.take<uint64_t>();
    q.outerVolume = input.take<uint64_t>();
    q.innerVolume = input.take<uint64_t>();
    for (int i = 0; i < 5; ++i) {
        q.bidPrices[i] = input.take<double>();
        q.offerPrices[i] = input.take<double>();
        q.bidVolumes[i] = input.take<uint32_t>();
        q.offerVolumes[i] = input.take<uint32_t>();
    }
    return q;
}

// A tick of today at the input's second of the day, or with the input's whole time when its
// first byte is odd (times of other days and times that are no time at all).
common::DealTick readDeal(Input& input)
{
    common::DealTick d;
    const uint8_t form = input.take<uint8_t>();
    if (form & 1) {
        d.time = input.take<uint64_t>();
    } else {
        const uint32_t second = input.take<uint32_t>() % 86400;
        d.time = 20261217ull * 1000000000ull + uint64_t(second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60) * 1000;
    }
    d.price = input.take<double>();
    d.volume = input.take<double>();
    d.dealCount = input.take<int32_t>();
    d.side = input.take<int8_t>();
    return d;
}

bool showsNoNumber(const std::string& text)
{
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

template <class Table>
void checkTexts(Table& table)
{
    for (int cell = 0; cell < table.GetCellCount(); ++cell)
        for (int item = 0; CDrawItem* found = table.GetItem(cell, item); ++item)
            if (showsNoNumber(found->m_szText))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    Input input(data, size);
    const common::TableQuote quote = readQuote(input);
    std::vector<common::DealTick> history;
    std::vector<common::DealTick> live;
    while (!input.empty() && history.size() + live.size() < 400)
        (input.take<uint8_t>() % 4 == 0 ? live : history).push_back(readDeal(input));

    TestRegion region;
    common::PtrCodeProperty property;
    w.stores.getCodeProperty(stock("600000"), property);
    common::CodeID asked = stock("600000");

    CDrawRStockForm form(nullptr, &w.colours, nullptr, nullptr);
    form.SetFormSection(&shippedForms());
    form.SetRegionNode(&region);
    form.Create(nullptr);
    form.SetRect(RECT{0, 0, 300, 390});
    CDrawRTitle title(nullptr, &w.colours, &w.fonts, nullptr, nullptr);
    title.SetRegionNode(&region);
    title.SetRect(RECT{0, 0, 300, 98});
    CDrawRTick ticks(nullptr, &w.colours, nullptr);
    ticks.SetRegionNode(&region);
    ticks.Create(nullptr);
    ticks.SetRect(RECT{0, 0, 260, 6 + 24 + 10 * 20});
    CDrawTrendDetail deals(&w.colours);
    deals.SetRegionNode(&region);
    deals.SetRect(RECT{0, 0, 600, 300});
    for (CDrawBase* panel : std::initializer_list<CDrawBase*>{&form, &title, &ticks, &deals}) {
        panel->SetCodeProperty(*property);
        common::CodeID code = asked;
        panel->GetRequestData(nullptr, &code, 0);
    }

    const common::Result ok = common::Result::ok();
    form.onRealTimeQuoteTable(form.QuoteRequestId(), ok, {quote});
    title.onRealTimeQuoteTable(title.RequestId(), ok, {quote});
    ticks.onHistoryDealTick(ticks.RequestId(), ok, history);
    deals.onHistoryDealTick(deals.RequestId(), ok, history);
    for (const common::DealTick& one : live) {
        ticks.onRealTimeDealTick(ticks.RequestId(), ok, {one});
        deals.onRealTimeDealTick(deals.RequestId(), ok, {one});
    }
    paintOnce(600, 400, [&](HDC dc) {
        form.Draw(dc);
        title.Draw(dc);
        ticks.Draw(dc);
        deals.Draw(dc);
    });
    checkTexts(form);
    checkTexts(ticks);
    checkTexts(deals);
    if (ticks.RowsUsed() > ticks.GetRowCount())
        std::abort();
    return 0;
}

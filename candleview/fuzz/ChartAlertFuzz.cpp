// The watch-list server's alert texts as the chart turns them into price lines, and page
// addresses as the chart tells their hosts. Input: the four alert texts (upper price, lower
// price, rise percent, fall percent) on the first four lines, an address on the fifth. Lines
// must carry finite prices; a host never holds a path, query, fragment or user part.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../tests/ChartCommandFakes.h"
#include "../tests/ManagerTestSupport.h"
#include "TechKLineMgr.h"

using namespace candleview;

namespace {

CTechKLineMgr& Chart(commandtest::WatchLists& lists)
{
    static CTechKLineMgr* chart = [&] {
        CTechKLineMgr::UseInstalledServices(false);
        CTechKLineMgr::SetQuoteRoutersFactory([] { return std::make_shared<managertest::RecordingWrapper>(); });
        auto* made = new CTechKLineMgr(0, 0, 0);
        common::CodeProperty code;
        code.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000");
        code.preClose = 10000;
        made->SetCodeProperty(code);
        made->fenshiData.SetStock(code, 241, 1);
        common::KlineBar bar;
        bar.time = 20240603ull * 1000000000ull;
        bar.close = 10000;
        made->klineData.Bars().push_back(bar);
        return made;
    }();
    chart->selfBlocks = &lists;
    return *chart;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringstream in(std::string(reinterpret_cast<const char*>(data), size));
    StockDingPanData alert;
    std::string address;
    std::getline(in, alert.upPrice);
    std::getline(in, alert.downPrice);
    std::getline(in, alert.upRange);
    std::getline(in, alert.downRange);
    std::getline(in, address);

    static commandtest::WatchLists lists;
    lists.alerts["600000"] = alert;
    CTechKLineMgr& chart = Chart(lists);
    std::vector<PriceLine> lines;
    chart.BuildPriceLines(chart.GetCodeProperty(), lines);
    if (lines.size() > 4)
        std::abort();
    for (const PriceLine& line : lines)
        if (!std::isfinite(line.price))
            std::abort();

    const std::string host = AddressHost(address);
    if (host.find_first_of("/?#@") != std::string::npos)
        std::abort();
    return 0;
}

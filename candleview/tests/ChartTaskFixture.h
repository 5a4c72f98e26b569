// A test with the charts' task thread "KLINE" and a recording quote wrapper installed for every
// chart it makes, both taken away again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "ManagerTestSupport.h"
#include "Graphics.h"
#include "TechKLineMgr.h"
#include "common/ThreadPool.h"

namespace managertest {

struct ChartTaskFixture : ::testing::Test {
    void SetUp() override
    {
        candleview::CTechKLineMgr::UseInstalledServices(false);
        thread = std::make_shared<CTaskThread>("KLINE-test");
        candleview::CTechKLineMgr::SetTaskThread(thread);
        wrapper = std::make_shared<RecordingWrapper>();
        candleview::CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
    }
    void TearDown() override
    {
        thread->shutdown();
        candleview::CTechKLineMgr::SetTaskThread(nullptr);
        candleview::CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
    }
    // Waits until the task thread has run everything queued so far.
    void Drain()
    {
        for (int round = 0; round < 4; ++round) { // tasks queue follow-up tasks
            std::promise<void> done;
            thread->addTask([&] { done.set_value(); });
            done.get_future().wait();
        }
    }
    std::shared_ptr<CTaskThread> thread;
    std::shared_ptr<RecordingWrapper> wrapper;
};

// The texts of the time-sharing price pane's title line.
inline std::vector<std::string> TrendTitleTexts(candleview::CTechKLineMgr* chart)
{
    std::vector<TitleItem*> items;
    chart->TrendTitleItems(items, chart->GetMainPane());
    std::vector<std::string> out;
    for (TitleItem* item : items) {
        out.push_back(item->text);
        delete item;
    }
    return out;
}

} // namespace managertest

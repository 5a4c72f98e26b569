/*
 * Runs a search thread against a fake code table and checks which texts reach its callback. The
 * callback, standing in for the window, records each text and the row count under lock and signals
 * changed, so a test can wait for a delivery instead of sleeping. Holding the fake's stock list
 * keeps a run unfinished while a test types on or asks for a stop. Tests call Stop before they
 * read the recorded texts.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "SearchThread.h"

using namespace keyboard;
using keyboard::test::FakeCodes;

namespace {

class SearchThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPyjcCache();
        codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                        FakeCodes::Make(0, 1, "000001", "平安银行")};
        KeyboardServices s;
        s.codes = &codes;
        s.pyjc = &pyjc;
        engine = std::make_unique<KeyboardSearchEngine>(s);
        thread = std::make_unique<SearchThread>(*engine, [this](const std::string& text) {
            // The window's synchronous 1035: rows are read while the thread waits here.
            std::lock_guard<std::mutex> g(lock);
            delivered.push_back(text);
            rows = engine->securities.results.size();
            changed.notify_all();
        });
        thread->SetSources(SourceSecurities, 0);
        ASSERT_TRUE(thread->Start());
    }
    void TearDown() override
    {
        codes.Release();
        // Stopped here and not left to the destructors: lock, changed and delivered are declared
        // after thread, so they would be destroyed before it while its callback could still use
        // them.
        thread->Stop();
    }
    void WaitStockCalls(int n)
    {
        std::unique_lock<std::mutex> g(codes.gate);
        codes.gateChanged.wait(g, [&] { return codes.stockCalls >= n; });
    }
    void WaitDelivered(size_t n)
    {
        std::unique_lock<std::mutex> g(lock);
        changed.wait(g, [&] { return delivered.size() >= n; });
    }

    keyboard::test::FakePyjc pyjc;
    FakeCodes codes;
    std::unique_ptr<KeyboardSearchEngine> engine;
    std::unique_ptr<SearchThread> thread;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> delivered;
    size_t rows = 0;
};

} // namespace

TEST_F(SearchThreadTest, FastTypingDeliversOnlyTheLastText)
{
    codes.holdStocks = true;
    EXPECT_TRUE(thread->InputChanged("6"));
    WaitStockCalls(1); // the run of "6" is inside the securities source
    EXPECT_TRUE(thread->InputChanged("60"));
    EXPECT_TRUE(thread->InputChanged("600"));
    codes.Release();
    WaitDelivered(1);
    thread->Stop();
    EXPECT_EQ(delivered, std::vector<std::string>{"600"});
    EXPECT_EQ(rows, 1u);
    // The two calls are for "6" and "600": "60" was replaced while the first run was held and
    // never reached the source.
    EXPECT_EQ(codes.stockCalls, 2);
    EXPECT_EQ(thread->SearchedText(), "600");
}

TEST_F(SearchThreadTest, TheShownTextStartsNoSearchAndEmptyInputClearsBoth)
{
    EXPECT_TRUE(thread->InputChanged("000"));
    WaitDelivered(1);
    EXPECT_FALSE(thread->InputChanged("000"));
    EXPECT_FALSE(thread->InputChanged(""));
    EXPECT_EQ(thread->SearchedText(), "");
    EXPECT_EQ(thread->PendingText(), "");
    EXPECT_TRUE(thread->InputChanged("000"));
    WaitDelivered(2);
    thread->Stop();
    EXPECT_EQ(delivered, (std::vector<std::string>{"000", "000"}));
    // The match is not tied to the start of a code: "000" finds both 600000 and 000001.
    EXPECT_EQ(rows, 2u);
}

TEST_F(SearchThreadTest, StoppingDuringARunGivesItUpAndJoins)
{
    codes.holdStocks = true;
    thread->InputChanged("6");
    WaitStockCalls(1);
    // Requested before the gate opens, so the run meets the stop when it leaves the source and
    // delivers nothing.
    thread->RequestStop();
    codes.Release();
    thread->Stop();
    EXPECT_FALSE(thread->Running());
    EXPECT_TRUE(delivered.empty());
}

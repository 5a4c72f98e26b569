// The futures account fixture: a cell type 1 account logged in to the counter peer, its
// futures business, and the boxes and sounds recorded and answered as a test tells.
#pragma once

#include "AccountFixture.h"
#include "GoldenImage.h"
#include "engine/TradeBizEngine.h"
#include "trading/IFuturesBiz.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "util/SoundPlayer.h"

#include <chrono>
#include <memory>
#include <thread>

namespace trading {

class FuturesBusinessLogicTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        tradeConfig.servers["1"].type = 1; // a futures counter
        tradeConfig.accountSettings = settings();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        futures = dynamic_cast<IFuturesBiz*>(COrderdeskObj::instance()->GetTradeBizEngine()->GetFuturesBiz(account));
        ASSERT_NE(futures, nullptr);
    }
    counterpeer::Row lastSeen(int function)
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        for (auto it = counter.futures().seen.rbegin(); it != counter.futures().seen.rend(); ++it)
            if (it->first == function)
                return it->second;
        return {};
    }
    size_t seen(int function)
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        size_t count = 0;
        for (const auto& [number, fields] : counter.futures().seen)
            count += number == function;
        return count;
    }

    // The account's order settings (read once at login).
    virtual std::map<std::string, std::string> settings() { return {}; }

    IAccount* account = nullptr;
    IFuturesBiz* futures = nullptr;
};

// Records the sounds played and the boxes shown, answering them as told.
class AutoCloseTest : public FuturesBusinessLogicTest {
protected:
    struct Sounds final : util::SoundSink {
        std::mutex lock;
        std::vector<std::string> played;
        bool play(const std::string& path) override
        {
            std::lock_guard<std::mutex> guard(lock);
            played.push_back(path.substr(path.rfind("/sound/") == std::string::npos ? 0 : path.rfind("/sound/")));
            return true;
        }
        std::vector<std::string> waitFor(size_t count)
        {
            for (int round = 0; round < 2000; ++round) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (played.size() >= count)
                        return played;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::lock_guard<std::mutex> guard(lock);
            return played;
        }
    };
    std::map<std::string, std::string> settings() override
    {
        return {{"ConfirmOrder", confirm}, {"ShowSuccessSound", "2"}, {"ShowSuccessSoundFile", "ok.wav"},
                {"ShowFailureSound", "3"}, {"ShowFailureSoundFile", "fail.wav"}};
    }
    void SetUp() override
    {
        sounds = std::make_shared<Sounds>();
        util::SoundPlayer::instance().setSink(sounds);
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& box) {
            (box.type & MB_OKCANCEL ? questions : informations).push_back(box.text);
            // The box as drawn against its golden picture, when the case names one for it.
            if (!goldens.empty()) {
                std::string name = goldens.front();
                goldens.erase(goldens.begin());
                if (!name.empty()) {
                    platform::pumpMessages();
                    HBITMAP picture = platform::renderWindow(box.box);
                    EXPECT_TRUE(quorvin_test::matchesGolden(picture, name));
                    DeleteObject(picture);
                }
            }
            return box.type & MB_OKCANCEL ? answer : IDOK;
        });
        FuturesBusinessLogicTest::SetUp();
    }
    void TearDown() override
    {
        FuturesBusinessLogicTest::TearDown();
        platform::setMessageBoxResponder(previous);
        util::SoundPlayer::instance().setSink(nullptr);
    }
    // The orders the counter took: code, side, direction, amount.
    std::vector<std::string> counterOrders()
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        std::vector<std::string> placed;
        for (const auto& order : counter.futures().orders)
            placed.push_back(order.code + " " + std::to_string(order.side) + std::to_string(order.direction) + " " +
                             std::to_string(order.amount));
        return placed;
    }

    const char* confirm = "1";
    int answer = IDOK;
    std::vector<std::string> questions, informations;
    // The golden pictures of the next boxes in their order ("": that box is not compared).
    std::vector<std::string> goldens;
    std::shared_ptr<Sounds> sounds;
    platform::MessageBoxResponder previous;
};

class AutoCloseWithoutConfirmTest : public AutoCloseTest {
protected:
    void SetUp() override
    {
        confirm = "0";
        AutoCloseTest::SetUp();
    }
};

} // namespace trading

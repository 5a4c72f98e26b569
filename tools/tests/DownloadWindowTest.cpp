// "下载数据" against a small history source: answers stored in the K-line store and reported per
// row, a second sync asking from the last stored day and counting nothing new, the refusals'
// messages, a running download seen by the service, and pictures of the idle, running and done
// window.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "GoldenImage.h"
#include "Scripted.h"
#include "data/MxDownloadData.h"
#include "klinestore/KlineStore.h"
#include "platform/headless.h"

using namespace tools;
namespace fs = std::filesystem;

namespace {

struct Sent {
    int id;
    common::KlineRequest request;
    std::function<void(bool, std::vector<common::KlineBar>)> answer;
};

struct DownloadWindow : ::testing::Test {
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("download-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Quote and futures configured, Hong Kong switched off; only the quote server comes up.
        services.configured = [](int kind) { return kind == 1 || kind == 5; };
        services.login = [this](int kind, const std::atomic<bool>& stop) {
            while (hold.load() && !stop.load())
                std::this_thread::yield();
            std::lock_guard<std::mutex> guard(loginsLock); // the markets' workers run at once
            ++logins[kind];
            return kind == 1 && connected ? 7 : 0;
        };
        services.watchClosed = [this](std::function<void(int)> closed) {
            closedNotice = std::move(closed);
            return std::function<void()>([this] { closedNotice = nullptr; });
        };
        services.nextRequestId = [this] { return ++lastId; };
        services.request = [this](int id, const common::KlineRequest& request,
                                  std::function<void(bool, std::vector<common::KlineBar>)> answer) {
            sent.push_back({id, request, std::move(answer)});
            return true;
        };
        services.box = [this](const std::string& text, UINT) { boxes.push_back(text); return IDOK; };
        services.tick = [this] { return now; };
        services.today = [] { return uint64_t(20261218); };
        services.storeFolder = folder.string();
        window = std::make_unique<CMxDownloadData>(services);
        ASSERT_TRUE(window->OpenOver(nullptr, SW_SHOW));
        handle = window->m_hWnd;
        settleLogins();
    }
    // The login workers end and their timer message is handled.
    void settleLogins()
    {
        window->JoinLogins();
        platform::pumpMessages();
    }
    void TearDown() override
    {
        window.reset();
        platform::pumpMessages();
        fs::remove_all(folder);
    }
    void press(int id) { ::SendMessage(handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Answers every request sent so far with three days from the 15th, from another thread's
    // point of view: through the posted answer, then the window's messages.
    void answerAll()
    {
        std::vector<Sent> pending;
        pending.swap(sent);
        for (Sent& request : pending) {
            std::vector<common::KlineBar> bars;
            for (int day = 15; day <= 17; ++day) {
                common::KlineBar bar;
                bar.time = (20261200ULL + uint64_t(day)) * 1000000000ULL;
                bar.close = 10.0 + day;
                bars.push_back(bar);
            }
            request.answer(true, bars);
        }
        platform::pumpMessages();
    }
    std::string rowText(int row) { return std::string(window->Schedule().RowText(row)); }
    bool picture(const char* name)
    {
        HBITMAP bitmap = platform::renderWindow(handle, true);
        const bool matched = quorvin_test::matchesGolden(bitmap, name);
        ::DeleteObject(bitmap);
        return matched;
    }

    fs::path folder;
    DownloadServices services;
    bool connected = true;
    std::mutex loginsLock;
    std::map<int, int> logins; // written by the workers, read after they are joined
    std::atomic<bool> hold{false}; // keeps the logins waiting
    std::function<void(int)> closedNotice;
    int lastId = 0;
    uint32_t now = 1000;
    std::vector<Sent> sent;
    std::vector<std::string> boxes;
    std::unique_ptr<CMxDownloadData> window;
    HWND handle = nullptr;
};

TEST_F(DownloadWindow, AnswersAreStoredReportedAndASecondSyncCountsNothingNew)
{
    ::CheckDlgButton(handle, kDownloadAllId, BST_UNCHECKED); // "添加" and a list of our own
    press(kDownloadAllId);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(handle, kDownloadAddId)));
    window->AddSecurities({common::CodeID(1, 0x1101, "600000"), common::CodeID(1, 0x1201, "000001")});
    EXPECT_TRUE(picture("download-idle"));
    press(kDownloadStartId);
    ASSERT_EQ(sent.size(), 6u); // two securities x three periods
    EXPECT_EQ(sent[0].request.period, 11);
    EXPECT_EQ(sent[1].request.period, 7);
    EXPECT_EQ(sent[2].request.period, 6);
    EXPECT_EQ(sent[0].request.beginTime, 0u); // nothing stored yet: everything
    EXPECT_TRUE(window->IsDownloading());
    EXPECT_TRUE(picture("download-running"));
    answerAll();
    EXPECT_FALSE(window->IsDownloading());
    EXPECT_EQ(rowText(0), "日线已更新 5分钟已更新 1分钟已更新");
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "数据下载完成");
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadCancelId), "关闭");
    const std::string daily = klinestore::storePath(folder.string(), common::CodeID(1, 0x1101, "600000"), 16);
    EXPECT_EQ(klinestore::readFile(daily).bars.size(), 3u);
    EXPECT_TRUE(picture("download-done"));

    press(kDownloadStartId);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].request.beginTime, 20261217000000000ULL); // from the last stored day
    answerAll();
    EXPECT_EQ(klinestore::readFile(daily).bars.size(), 3u);
    // Nothing new: the daily item adds nothing, the minute ones say so.
    EXPECT_EQ(rowText(0), "5分钟无数据可更新 1分钟无数据可更新");

    // "关闭" of the finished window hides it and shows the connections again.
    press(kDownloadCancelId);
    EXPECT_FALSE(::IsWindowVisible(handle));
    settleLogins(); // the futures logins the starts began have told their ends
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情已连接期货未连接");
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadCancelId), "取消");
}

TEST_F(DownloadWindow, RefusalsTimeoutsAndCancel)
{
    ::CheckDlgButton(handle, kDownloadAllId, BST_UNCHECKED);
    press(kDownloadAllId);
    window->AddSecurities({common::CodeID(1, 0x1101, "600000")});
    closedNotice(7); // the quote channel closes
    platform::pumpMessages();
    connected = false;
    press(kDownloadStartId); // starts the quote login again, which fails
    settleLogins();
    connected = true;
    hold = true;
    press(kDownloadStartId); // refused while the login still waits
    hold = false;
    settleLogins(); // the quote channel is up again
    ::CheckRadioButton(handle, kDownloadSyncId, kDownloadRecentId, kDownloadRecentId);
    ::SetDlgItemText(handle, kDownloadDaysId, "0");
    press(kDownloadStartId);
    ::SetDlgItemText(handle, kDownloadDaysId, "");
    press(kDownloadStartId);
    EXPECT_EQ(boxes, (std::vector<std::string>{"正在连接必要的服务器，请稍后再试！", "正在连接必要的服务器，请稍后再试！",
                                               "请输入一个大于0的整数！", "请输入一个整数！"}));
    EXPECT_TRUE(sent.empty());

    ::SetDlgItemText(handle, kDownloadDaysId, "25000");
    press(kDownloadStartId);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(window->Schedule().days, kMaximumDays);
    // No answer within 30 s: the daily times out, the 5-minute has nothing to update.
    now += kItemTimeoutMs;
    ::SendMessage(handle, WM_TIMER, 2, 0);
    EXPECT_EQ(rowText(0), "日线数据接收超时 5分钟无数据可更新 1分钟无数据可更新");
    EXPECT_FALSE(window->IsDownloading());

    // A running download asks before it stops; a late answer is dropped.
    press(kDownloadStartId);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_TRUE(window->IsDownloading());
    press(kDownloadCancelId);
    EXPECT_EQ(boxes.back(), "您确认要停止下载吗？");
    EXPECT_FALSE(window->IsDownloading());
    settleLogins(); // the futures logins the starts began have told their ends
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情已连接期货未连接");
    answerAll();
    EXPECT_EQ(window->Schedule().Items().size(), 0u);
}

TEST_F(DownloadWindow, MarketsConnectOnTheirWorkersAndFollowClosedChannels)
{
    // Opening logged in every configured market once, none of the switched-off ones.
    EXPECT_EQ(logins, (std::map<int, int>{{1, 1}, {5, 1}}));
    EXPECT_EQ(window->Channel(1), 7);
    EXPECT_EQ(window->Channel(5), 0);
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情已连接期货未连接");

    // A notice of another channel changes nothing; the quote channel's own brings it down, and
    // the next start logs in the markets without a channel again.
    closedNotice(3);
    platform::pumpMessages();
    EXPECT_EQ(window->Channel(1), 7);
    closedNotice(7);
    platform::pumpMessages();
    EXPECT_EQ(window->Channel(1), 0);
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情未连接期货未连接");
    hold = true;
    press(kDownloadStartId);
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情正在连接期货正在连接");
    EXPECT_EQ(boxes, std::vector<std::string>{"正在连接必要的服务器，请稍后再试！"});
    hold = false;
    settleLogins();
    EXPECT_EQ(logins, (std::map<int, int>{{1, 2}, {5, 2}}));
    EXPECT_EQ(window->Channel(1), 7);
    EXPECT_EQ(quorvin_test::itemText(handle, kDownloadStatusId), "行情已连接期货未连接");
}

// A login still waiting when the window goes is stopped and joined, never left running.
TEST(DownloadWindowLogin, DestructionStopsAWaitingLogin)
{
    std::atomic<bool> entered{false}, stopped{false};
    DownloadServices services;
    services.configured = [](int kind) { return kind == 1; };
    services.login = [&](int, const std::atomic<bool>& stop) {
        entered = true;
        while (!stop.load())
            std::this_thread::yield();
        stopped = true;
        return 0;
    };
    auto window = std::make_unique<CMxDownloadData>(services);
    ASSERT_TRUE(window->OpenOver(nullptr, SW_SHOW));
    while (!entered.load())
        std::this_thread::yield();
    EXPECT_EQ(quorvin_test::itemText(window->m_hWnd, kDownloadStatusId), "行情正在连接");
    window.reset();
    EXPECT_TRUE(stopped.load());
    platform::pumpMessages();
}

} // namespace

// The markets of the status line are those the data centre can reach: the shipped settings
// name a server of every kind, but only the main quote servers carry K-lines here, so the line
// reads "行情已连接" and not eight markets, seven of them never connecting.
TEST(DownloadServicesTest, OnlyMarketsTheDataCentreServesAreConfigured)
{
    const DownloadServices services = DownloadServices::dataCentre();
    const std::pair<int, bool> kinds[] = {{1, true},   {5, false},  {6, false},  {9, false},
                                          {15, false}, {16, false}, {17, false}, {10, false}};
    for (const auto& [kind, configured] : kinds)
        EXPECT_EQ(services.configured(kind), configured) << kind;
}

// The message centre between the message service's thread and the user-interface thread.
#include <gtest/gtest.h>

#include <thread>

#include "LogCapture.h"
#include "MessageCenter.h"
#include "SundryBase.h"
#include "datacenter/IMessages.h"
#include "platform/sys/Process.h"

using namespace tools;

namespace {

class RecordingMessages : public IMessages {
public:
    int nextId = 40;
    std::vector<int> subscribed;
    std::vector<int> unsubscribed;
    bool refuse = false;
    std::shared_ptr<common::IMessageCallbacker> listener;

    int generateRequestID() override { return nextId++; }
    common::Result subscribe(int id, common::MessageType, std::shared_ptr<common::IMessageCallbacker> c) override
    {
        subscribed.push_back(id);
        listener = c;
        return common::Result(!refuse, "");
    }
    common::Result unsubscribe(int id) override
    {
        unsubscribed.push_back(id);
        listener.reset();
        return common::Result(true, "");
    }
    common::Result getQuestionnaire(bool&, std::string&, bool&) override { return {}; }
    AgreementFrameData getAgreementFrame() override { return {}; }
    common::Result postAgreementSubmit(const std::string&) override { return {}; }
    common::Result postCloseQuestionnaireSyncToServer() override { return {}; }
};

class ShownSundry : public CSundryBase {
public:
    std::vector<std::string> shown;
    void ShowMessagePopup(common::MessageItem* m) override { shown.push_back(m->title); }
};

struct Recorder {
    RecordingMessages messages;
    int notices = 0;
    std::vector<int> linkages;
    std::vector<std::string> programs;
    std::vector<std::string> marked;

    std::shared_ptr<CMessageCenter> make()
    {
        CMessageCenter::Environment e;
        e.messages = [this] { return &messages; };
        e.postNotice = [this](HWND) { ++notices; };
        e.postLinkage = [this](HWND, int type) { linkages.push_back(type); };
        e.startProgram = [this](const std::string& program, const std::string& line) {
            programs.push_back(program + " " + line);
            return true;
        };
        e.markButton = [this](const std::string& button) { marked.push_back(button); };
        return std::make_shared<CMessageCenter>(e);
    }
};

common::MessageItem message(int kind, const std::string& title, int titleType = 0)
{
    common::MessageItem item;
    item.columnId = kind;
    item.title = title;
    item.content = "内容";
    item.titleType = titleType;
    return item;
}

// The message service delivers on a thread of its own.
void deliver(CMessageCenter& centre, const common::MessageItem& item)
{
    std::thread([&] { centre.OnMessage(item); }).join();
}

HWND const kFrame = reinterpret_cast<HWND>(0x1234);

} // namespace

TEST(MessageCenter, SubscribesOncePerStartAndAgainAfterStop)
{
    Recorder r;
    auto centre = r.make();
    centre->Start(kFrame);
    centre->Start(kFrame);
    EXPECT_EQ(r.messages.subscribed, std::vector<int>{40});
    centre->Stop();
    EXPECT_EQ(r.messages.unsubscribed, std::vector<int>{40});
    centre->Start(kFrame);
    EXPECT_EQ(r.messages.subscribed, (std::vector<int>{40, 41}));

    Recorder refused;
    refused.messages.refuse = true;
    auto other = refused.make();
    other->Start(kFrame);
    EXPECT_EQ(other->SubscriptionId(), -1);
    other->Start(kFrame);
    EXPECT_EQ(refused.messages.subscribed.size(), 2u);
}

TEST(MessageCenter, ShowsQueuedMessagesInArrivalOrderOnePerNotice)
{
    Recorder r;
    auto centre = r.make();
    ShownSundry sundry;
    deliver(*centre, message(15, "before start"));
    EXPECT_EQ(r.notices, 0);
    EXPECT_EQ(centre->QueuedCount(), 0u);

    centre->Start(kFrame);
    for (const char* title : {"一", "二", "三"})
        deliver(*centre, message(29, title));
    EXPECT_EQ(r.notices, 3);
    // Before the tools service is handed over the queue stays untouched.
    centre->handle_msg();
    EXPECT_EQ(centre->QueuedCount(), 3u);
    centre->SetSundry(&sundry);
    for (int i = 0; i < 4; ++i)
        centre->handle_msg(); // the fourth finds the queue empty
    EXPECT_EQ(sundry.shown, (std::vector<std::string>{"一", "二", "三"}));
}

TEST(MessageCenter, ForcedQuitAndLinkageNeverReachTheQueue)
{
    Recorder r;
    auto centre = r.make();
    centre->Start(kFrame);
    common::MessageItem quit = message(-1, "quit");
    quit.content = "维护 \"今晚\" 开始";
    deliver(*centre, quit);
    common::MessageItem linkage = message(-5, "reset");
    linkage.linkageType = 1005;
    deliver(*centre, linkage);
    EXPECT_EQ(centre->QueuedCount(), 0u);
    EXPECT_EQ(r.notices, 0);
    EXPECT_EQ(r.linkages, std::vector<int>{1005});
    ASSERT_EQ(r.programs.size(), 1u);
    // The text with its quotes comes back as one argument.
    const std::string line = r.programs[0].substr(std::string("Reboot ").size());
    EXPECT_EQ(platform::sys::splitCommandLine(line), (std::vector<std::string>{"forcequit", quit.content}));
}

TEST(MessageCenter, ForcedQuitTextIsOneArgumentWhateverItHolds)
{
    for (const std::string& text : {std::string("a\\"), std::string("\\\"x\\\\\" y"), std::string(""),
                                   std::string(5000, 'x')}) {
        const auto parts = platform::sys::splitCommandLine(forcedQuitCommandLine(text));
        ASSERT_EQ(parts.size(), 2u) << text;
        EXPECT_EQ(parts[1], text.substr(0, 4096));
    }
    // Cut on a whole character: the 4096th byte is the first half of 市.
    const std::string long_ = std::string(4095, 'x') + "市场";
    const auto parts = platform::sys::splitCommandLine(forcedQuitCommandLine(long_));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], std::string(4095, 'x'));
}

TEST(MessageCenter, MarksTheToolBarButtonOfTheTitleType)
{
    Recorder r;
    auto centre = r.make();
    ShownSundry sundry;
    centre->SetSundry(&sundry);
    centre->Start(kFrame);
    deliver(*centre, message(16, "研报", 100077));
    deliver(*centre, message(16, "其他", 5));
    centre->handle_msg();
    centre->handle_msg();
    EXPECT_EQ(r.marked, std::vector<std::string>{"研报分析"});
    EXPECT_EQ(sundry.shown.size(), 2u);
}

// Every line the centre writes for a message that arrives and is shown (or not) is a debug
// line: at the default threshold (info) a day of pushes leaves nothing in the log file, and with
// the debug lines on each is there.
TEST(MessageCenter, LogsTheMessagesItHandlesAtDebugLevel)
{
    struct Threshold {
        int before = journaler::threshold();
        ~Threshold() { journaler::setThreshold(before); }
    } restore;
    // Each line (as the log file has it, in UTF-8) and how often the deliveries below write it.
    auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    const std::pair<std::string, size_t> lines[] = {
        {utf8(u8"收到新消息"), 1}, {utf8(u8"收到消息:类型"), 3}, {utf8(u8"没找到消息类型对应的名称"), 1},
        {utf8(u8"消息没有内容"), 1}, {utf8(u8"与上一条消息相同"), 1}};
    for (const int level : {journaler::LOG_INFO, journaler::LOG_DEBUG}) {
        journaler::setThreshold(level);
        LogCapture log;
        Recorder r;
        auto centre = r.make();
        ShownSundry sundry;
        centre->SetSundry(&sundry);
        deliver(*centre, message(16, "未启动"));
        centre->Start(kFrame);
        deliver(*centre, message(16, "其他", 5));
        deliver(*centre, message(16, "其他", 5));
        common::MessageItem empty = message(16, "");
        empty.content.clear();
        deliver(*centre, empty);
        for (int i = 0; i < 3; ++i)
            centre->handle_msg();
        ASSERT_EQ(sundry.shown.size(), 1u);
        for (const auto& [line, times] : lines)
            EXPECT_EQ(log.count(line), level == journaler::LOG_DEBUG ? times : 0u)
                << line << " at threshold " << level << ":\n" << log.text();
    }
}

// Pushes as the message service delivers them: one without any text shows no pop-up, and the
// same message again (a watch alert pushed anew with the same words) shows none either; a new
// text, or the first text once another came between, shows again.
TEST(MessageCenter, NoPopUpForAPushWithoutTextOrForTheSameMessageAgain)
{
    Recorder r;
    auto centre = r.make();
    ShownSundry sundry;
    centre->SetSundry(&sundry);
    centre->Start(kFrame);
    common::MessageItem empty = message(16, "");
    empty.content.clear();
    const common::MessageItem alert = message(15, "盯盘: 华夏科技 快速拉升 5 分钟涨幅 2.1%");
    common::MessageItem notice = message(16, "公告");
    notice.content = "新公告";
    for (const common::MessageItem& item : {empty, alert, alert, alert, notice, alert})
        deliver(*centre, item);
    for (int i = 0; i < 6; ++i)
        centre->handle_msg();
    EXPECT_EQ(sundry.shown, (std::vector<std::string>{alert.title, "公告", alert.title}));
    EXPECT_EQ(centre->QueuedCount(), 0u);
}

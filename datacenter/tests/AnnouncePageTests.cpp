/*
 * Runs the announcement task with lambdas in place of its address lookup, its post and its dialog,
 * so no network or window is needed. One test feeds scripted replies through the whole path from
 * request to dialog and checks both what was sent and what was shown. The other checks that the
 * path ends early when the address or the post fails.
 */
#include <gtest/gtest.h>

#include "announce/AnnouncePageTask.h"
#include "announce/BracePaired.h"

using feedstore::AnnounceServices;
using feedstore::doAnnouncePageTask;

TEST(BracePairedTest, CountsBracesWhateverTheirOrder)
{
    EXPECT_TRUE(util::isBracePaired(""));
    EXPECT_TRUE(util::isBracePaired("{}"));
    EXPECT_TRUE(util::isBracePaired("}{"));
    EXPECT_FALSE(util::isBracePaired("{{}"));
}

TEST(AnnouncePageTest, ReplyDecidesWhetherTheDialogShows)
{
    // The values of canClose and image are compared only in rows where shown is true; elsewhere
    // they just fill the row.
    struct Case {
        const char* reply;
        bool shown;
        int canClose;
        const char* image;
    };
    // The flag has to be the number 1: the string "1" shows nothing. A missing or non-numeric
    // canClose still shows the dialog and reads as 1, while an explicit 0 is kept.
    const Case cases[] = {
        {R"({"code":0,"data":{"isDistributing":1}})", true, 1, ""},
        {R"({"data":{"isDistributing":1,"canClose":0,"pcImgUrl":"http://127.0.0.1/a.png"}})", true,
         0, "http://127.0.0.1/a.png"},
        {R"({"data":{"isDistributing":"1"}})", false, 1, ""},
        {R"({"data":{"isDistributing":0}})", false, 1, ""},
        {R"({"data":{"isDistributing":1,"canClose":"no"}})", true, 1, ""},
        {R"({"data":[1]})", false, 1, ""},
        {R"({"data":{"isDistributing":1})", false, 1, ""}, // braces do not pair
        {"/* note */ {\"data\":{\"isDistributing\":1}}", true, 1, ""},
        {"not json", false, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<common::AnnouncePage> shown;
        std::string sentBody, sentUrl;
        AnnounceServices services;
        services.pageUrl = [](std::string& url) {
            url = "http://127.0.0.1:18080/announce";
            return true;
        };
        // The number 3 given here is expected as the string "3" in the body checked below.
        services.clientType = [] { return 3; };
        services.post = [&](const std::string& url, const std::string& body, std::string& reply) {
            sentUrl = url;
            sentBody = body;
            reply = c.reply;
            return true;
        };
        services.showDialog = [&](const common::AnnouncePage& page) { shown.push_back(page); };
        doAnnouncePageTask task(services);
        task.doTask();
        task.stop();
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(sentBody, R"({"clientType":"3","systemType":"pc"})");
        EXPECT_EQ(sentUrl, "http://127.0.0.1:18080/announce");
        // An assertion that ends the test, because shown[0] below would be out of range if no
        // dialog had come.
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown[0].canClose, c.canClose);
            EXPECT_EQ(shown[0].pcImgUrl, c.image);
        }
    }
}

TEST(AnnouncePageTest, NothingIsSentWithoutAnAddressAndAFailedPostShowsNothing)
{
    int posts = 0, shows = 0;
    AnnounceServices services;
    // Without an address the task must end before the post, so the counter stays at 0.
    services.pageUrl = [](std::string&) { return false; };
    services.post = [&](const std::string&, const std::string&, std::string&) {
        ++posts;
        return false;
    };
    services.showDialog = [&](const common::AnnouncePage&) { ++shows; };
    doAnnouncePageTask(services).doTask();
    EXPECT_EQ(posts, 0);
    // The first task is already gone; this change reaches the second one because each task is
    // built from services as it stands at that moment.
    services.pageUrl = [](std::string& url) {
        url = "http://127.0.0.1:1/announce";
        return true;
    };
    doAnnouncePageTask(services).doTask();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(shows, 0);
}

// The quote peer's short-term alerts as the wizard reads them: only the kinds it names (1 to 8),
// each with its value (lots for large orders, the board's price, a change as a fraction), found
// in the market's own minutes, in the order of the session.
#include "QuotePeer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ShortTermRepliesTest, AlertsAreOfTheNamedKindsWithTheMarketsValues)
{
    peerquote::QuotePeerOptions options;
    options.clock = [] { return 1717570800000ull; }; // 2024-06-05 15:00 Beijing: the whole day
    auto service = std::make_shared<peerquote::QuotePeerService>(
        options, std::make_shared<const peermarket::PeerMarket>(options.seed, 20240605));
    const auto alerts = service->shortTermAlerts(service->sessionMinutes());
    ASSERT_GT(alerts.size(), 30u);
    std::set<int> kinds;
    uint32_t before = 0;
    for (const auto& alert : alerts) {
        kinds.insert(alert.kind);
        ASSERT_GE(alert.kind, 1);
        ASSERT_LE(alert.kind, 8);
        EXPECT_GE(alert.time, before) << "in the order of the session";
        before = alert.time;
        const auto snapshot = service->market().snapshot(*alert.security, 0);
        if (alert.kind == 3) {
            EXPECT_NEAR(alert.value, snapshot.limitUp, 1e-6) << alert.security->key();
        }
        if (alert.kind == 5) {
            EXPECT_NEAR(alert.value, snapshot.limitDown, 1e-6) << alert.security->key();
        }
        if (alert.kind == 7) {
            EXPECT_GT(alert.value, 0.005); // a minute of over half a percent
        }
        if (alert.kind == 8) {
            EXPECT_LT(alert.value, -0.005);
        }
        if (alert.kind <= 2) {
            EXPECT_GE(alert.value, 1);
        }
    }
    EXPECT_GE(kinds.size(), 4u) << "a day of several kinds";
    // Before the open nothing has happened yet.
    EXPECT_TRUE(service->shortTermAlerts(0).empty());
}

} // namespace

// The warning set: condition texts, the split of a warning for several securities, security
// identity, storage across a restart, and the evaluation of running warnings on pushed quotes.
#include <gtest/gtest.h>

#include <functional>

#include "WarningFixture.h"
#include "warning/WarnEvaluator.h"

using namespace tools;
using tools_test::CodeTable;
using tools_test::conditionOf;
using tools_test::quoteOf;
using tools_test::StoredSystem;

namespace {

// Stands in for the alert receiver. It owns the results handed to it but keeps the warning as a
// plain pointer, so that pointer may be compared but not followed once the set has removed the
// warning.
struct RecordingNotify : INotifyResult {
    std::vector<std::pair<CWarnConditionData*, std::unique_ptr<CAlterResultItem>>> alerts;
    int NotifyResult(CWarnConditionData* warning, CAlterResultItem* result) override
    {
        alerts.emplace_back(warning, std::unique_ptr<CAlterResultItem>(result));
        return 1;
    }
};

// The result of AddSecurity is not looked at, so a duplicate or a security without code text is
// silently left out. The warning belongs to the caller until AddWarning takes it.
std::unique_ptr<CWarnConditionData> warningOn(const std::string& name, std::vector<common::CodeProperty> securities)
{
    auto warning = std::make_unique<CWarnConditionData>();
    warning->name = name;
    for (const auto& security : securities)
        warning->AddSecurity(security);
    return warning;
}

// Keeps the set's order, so comparing the list checks the order of the warnings as well as their
// names.
std::vector<std::string> names(const CWarnConditionMng& set)
{
    std::vector<std::string> list;
    for (const auto& warning : set.Warnings())
        list.push_back(warning->name);
    return list;
}

} // namespace

TEST(WarningTextsTest, ConditionTextsSplitAndStoreWithThreeDecimals)
{
    // Only a piece closed by "*" counts, so "tail" is dropped. In "**9*1*" the two empty pieces
    // are skipped, 9 becomes the kind and 1 the operator, and the threshold stays empty.
    const struct {
        const char* text;
        const char *kind, *op, *threshold;
    } cases[] = {
        {"9*0*10.500*", "9", "0", "10.500"},
        {"25*1*-2.000*tail", "25", "1", "-2.000"},
        {"**9*1*", "9", "1", ""},     // empty pieces leave their fields free
        {"9*0*1*2*3*", "9", "0", "1"}, // pieces after the third field are ignored
        {"9", "", "", ""},            // no piece ends with "*"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConditionFields fields = SplitConditionText(c.text);
        EXPECT_EQ(fields.kind, c.kind);
        EXPECT_EQ(fields.op, c.op);
        EXPECT_EQ(fields.threshold, c.threshold);
    }
    CWarnConditionItem third;
    third.kind = 9;
    third.threshold = 1.0 / 3;
    // The operator was not set, so the 0 in the text is the item's default. The threshold is cut
    // to three decimals here: one third is stored as 0.333 and the rest is lost.
    EXPECT_EQ(StoreConditionText(third), "9*0*0.333*");
    third.name = "最新价";
    third.unit = "元";
    third.threshold = 10.5;
    EXPECT_EQ(ConditionText(third), "最新价大于等于10.500元");
    // An operator number outside the known ones gives an empty text rather than one of the two
    // comparisons.
    EXPECT_EQ(OperatorText(7), "");
}

TEST(WarningTextsTest, ResultTextsComeBackInTheFormTheyWereWritten)
{
    CAlterResultItem result;
    result.security = common::CodeID(common::KIND_STOCK, common::MARKET_BJ, "830799");
    result.codeName = "830799 艾融软件";
    // Fields are divided by "*", so one inside a name would shift those after it. Storing turns it
    // into "-", and "a*b" comes back as "a-b", which is why the name is not compared below.
    result.warningName = "a*b"; // the separator never reaches the text
    result.time = "2026-12-18 10:31:02";
    result.price = "21.35";
    const std::string text = StoreResultText(result);
    EXPECT_EQ(text, "830799*3*830799 艾融软件*a-b*2026-12-18 10:31:02*21.35*");
    CAlterResultItem back;
    ASSERT_TRUE(ParseResultText(text, back));
    // The text holds the code and the market number but no kind. The parser has to supply the
    // stock kind itself for the two identities to be equal.
    EXPECT_EQ(back.security, result.security);
    EXPECT_EQ(back.codeName, result.codeName);
    EXPECT_EQ(back.time, result.time);
    EXPECT_EQ(back.price, result.price);
    // A result needs exactly six closed fields with a code and a numeric market. These have none,
    // five, a market "x", seven, an empty code, and five again with the market written into the
    // code.
    for (const char* broken : {"", "830799*3*a*b*c*", "830799*x*a*b*c*d*", "830799*3*a*b*c*d*e*", "*3*a*b*c*d*",
                               "000001.SH*名称*预警*时间*价格*"})
        EXPECT_FALSE(ParseResultText(broken, back)) << broken;
}

TEST(WarningSetTest, SplitNamesEachFurtherSecurityAfterTheFirstFreeNumber)
{
    CodeTable table;
    // With neither a storage system nor a receiver the set works in memory only, which is enough
    // for naming and splitting.
    CWarnConditionMng set(nullptr, nullptr);
    // Takes the name "A-1" beforehand, so numbering for "A" has to start at 2.
    set.AddWarning(warningOn("A-1", {table.add(0, 0, "600000", "浦发银行")}));
    auto confirmed = warningOn("A", {table.add(0, 0, "600001", "邯郸钢铁"), table.add(0, 1, "000001", "平安银行"),
                                     table.add(0, 0, "600004", "白云机场")});
    confirmed->AddCondition(conditionOf(set, 9, 0, 10));
    // Changes the warning passed in: it is renamed and keeps just its first security. The other
    // two come back as warnings of their own, in the order the securities were added.
    auto split = set.RegisterSplitWarning(*confirmed);
    EXPECT_EQ(confirmed->name, "A-2");
    ASSERT_EQ(confirmed->Securities().size(), 1u);
    EXPECT_EQ(confirmed->Securities()[0].codeId.code, "600001");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0]->name, "A-3");
    EXPECT_EQ(split[0]->Securities()[0].codeId.code, "000001");
    EXPECT_EQ(split[1]->name, "A-4");
    EXPECT_EQ(split[1]->Conditions().size(), 1u); // each takes a copy of the conditions
    // Different pointers show that the conditions were cloned, so editing one part of the split
    // does not change the others.
    EXPECT_NE(split[1]->Conditions()[0].get(), confirmed->Conditions()[0].get());
    EXPECT_TRUE(set.NameExists("A-4"));

    // With one security there is nothing to split: the name gets no number and the returned list
    // is empty.
    auto single = warningOn("B", {table.add(0, 0, "600005", "武钢股份")});
    EXPECT_TRUE(set.RegisterSplitWarning(*single).empty());
    EXPECT_EQ(single->name, "B");
}

TEST(WarningSetTest, SecuritiesAreKeptApartByKindMarketAndCodeText)
{
    CodeTable table;
    CWarnConditionData warning;
    // This reference points into the table's map. It stays valid through the later add calls
    // because inserting into a std::map does not move existing records.
    const auto& sixDigits = table.add(0, 0, "000001", "上证指数");
    EXPECT_TRUE(warning.AddSecurity(sixDigits));
    EXPECT_FALSE(warning.AddSecurity(sixDigits));               // a second copy is refused
    EXPECT_FALSE(warning.AddSecurity(table.add(0, 0, "", ""))); // no code text
    EXPECT_TRUE(warning.AddSecurity(table.add(0, 0, "1", "一"))); // same leading number, another code
    EXPECT_TRUE(warning.AddSecurity(table.add(2, 0, "000001", "上证指数"))); // another kind
    // Kept are 000001 and 1 of kind 0, and 000001 of kind 2. The duplicate and the one without
    // code text did not get in.
    EXPECT_EQ(warning.Securities().size(), 3u);
    warning.RemoveSecurity(common::CodeID(0, 0, "1"));
    // Removing the middle entry closes the gap, so the security of kind 2 moves from index 2 to
    // index 1.
    EXPECT_EQ(warning.SecurityAt(1).codeId, common::CodeID(2, 0, "000001"));
    // An index past the end gives a security with an empty code, so callers can test the code text
    // instead of the range.
    EXPECT_TRUE(warning.SecurityAt(5).codeId.code.empty());

    CWarnConditionMng set(nullptr, nullptr);
    set.AddWarning(warningOn("a", {sixDigits}));
    set.AddWarning(warningOn("b", {table.records[common::CodeID(0, 0, "1")]}));
    std::vector<common::CodeProperty> watched;
    // The return value tells whether the subscription has to be renewed. It is true at first
    // because the two warnings were just added; passing true below forces it without a change.
    ASSERT_TRUE(set.RefreshWatched(false, watched));
    EXPECT_EQ(watched.size(), 2u);
    EXPECT_FALSE(set.RefreshWatched(false, watched)); // nothing changed since
    EXPECT_TRUE(set.RefreshWatched(true, watched));
}

TEST(WarningSetTest, WarningsAndResultsSurviveARestartAndBadRecordsAreDropped)
{
    CodeTable table;
    table.add(0, 0, "600000", "浦发银行");
    table.add(0, 1, "1", "代码一");
    // Declared outside the block so that it outlives the first set. What it has saved is all that
    // the second set gets to see.
    StoredSystem system;
    {
        CWarnConditionMng set(&system, nullptr);
        set.m_lookup = table.lookup();
        auto first = warningOn("价格", {table.records[common::CodeID(0, 0, "600000")]});
        // Two conditions of the same kind form a range, at least 0.333 and at most 12, so loading
        // must not merge conditions by kind.
        first->AddCondition(conditionOf(set, 9, kOperatorAtLeast, 1.0 / 3));
        first->AddCondition(conditionOf(set, 9, kOperatorAtMost, 12));
        first->sound = 1;
        // The fields are set before the move, as first is null afterwards.
        first->status = kWarningStopped;
        set.AddWarning(std::move(first));
        set.AddWarning(warningOn("没有代码", {}));
        set.AddWarning(warningOn("短码", {table.records[common::CodeID(0, 1, "1")]}));
        auto result = std::make_unique<CAlterResultItem>();
        result->security = common::CodeID(0, 1, "1");
        result->codeName = "1 代码一";
        result->warningName = "短码";
        result->time = "2026-12-18 10:30:00";
        result->price = "3.10";
        set.AddResult(std::move(result));
        // Without this call savedItems and savedResults would stay empty, since the fixture copies
        // its pending records over only in its own Save.
        set.Save();
    }
    ASSERT_EQ(system.savedItems.size(), 2u); // the warning without a security is not saved
    EXPECT_EQ(system.savedItems[0].conditions, (std::vector<std::string>{"9*0*0.333*", "9*1*12.000*"}));
    // Stored by hand: a change condition, an unknown kind, an unknown security, a bad result.
    system.savedItems[1].conditions = {"25*1*-2.000*", "99*0*1.000*", "x*y*z*"};
    // Copied after the conditions were replaced, so this record has a usable condition and can be
    // dropped only because its code is not in the table.
    CAlterItem unknown = system.savedItems[1];
    unknown.code = "999999";
    system.savedItems.push_back(unknown);
    system.savedResults.push_back("garbage");

    CWarnConditionMng restarted(&system, nullptr);
    // The lookup has to be in place before Load, which uses it to turn stored codes back into
    // securities and drops a record whose code is not found.
    restarted.m_lookup = table.lookup();
    restarted.Load();
    // Three records are stored at this point. The one for 999999 is gone and the other two keep
    // their order.
    EXPECT_EQ(names(restarted), (std::vector<std::string>{"价格", "短码"}));
    const CWarnConditionData& price = *restarted.Warnings()[0];
    // A stopped warning must stay stopped after a restart, or it would fire again for a crossing
    // already reported.
    EXPECT_EQ(price.status, kWarningStopped);
    EXPECT_EQ(price.sound, 1);
    EXPECT_EQ(price.popup, 1);
    ASSERT_EQ(price.Conditions().size(), 2u); // two of one kind are both kept
    // The value comes back as the stored 0.333, not as the one third that was set.
    EXPECT_DOUBLE_EQ(price.Conditions()[0]->threshold, 0.333);
    const CWarnConditionData& shortCode = *restarted.Warnings()[1];
    EXPECT_EQ(shortCode.Securities()[0].codeId, common::CodeID(0, 1, "1"));
    ASSERT_EQ(shortCode.Conditions().size(), 1u); // 99 dropped, "x" is no kind either
    // The stored text was just "25*1*-2.000*". Name, factor and unit are not part of it and are
    // filled in from the set's table of kinds.
    const CWarnConditionItem& change = *shortCode.Conditions()[0];
    EXPECT_EQ(change.name, "涨跌幅");
    EXPECT_EQ(change.op, kOperatorAtMost);
    EXPECT_DOUBLE_EQ(change.threshold, -2.0);
    EXPECT_EQ(change.factor, 100);
    EXPECT_EQ(change.unit, "%");
    ASSERT_EQ(restarted.Results().size(), 1u);
    // The code "1" must come back as it was written, without being padded to six digits.
    EXPECT_EQ(restarted.Results()[0]->security, common::CodeID(0, 1, "1"));
    EXPECT_EQ(restarted.Results()[0]->price, "3.10");
}

// ---- evaluation ----

struct EvaluatorFixture : ::testing::Test {
    void SetUp() override
    {
        security = table.add(0, 1, "000001", "平安银行");
        other = table.add(0, 0, "000001", "上证综指"); // same code text, another market
    }
    std::unique_ptr<CWarnEvaluator> evaluator()
    {
        // The callback captures the fixture, so the evaluator must go first. The tests hold it in
        // a local variable, which is destroyed before the fixture is.
        auto made = std::make_unique<CWarnEvaluator>(set, &router, [this] { ++wakes; });
        // A fixed clock lets the time in a result be compared as text.
        made->m_now = [] { return std::string("2026-12-18 10:30:05"); };
        return made;
    }
    CWarnConditionData* add(const std::string& name, std::vector<std::unique_ptr<CWarnConditionItem>> conditions,
                            const common::CodeProperty& on)
    {
        auto warning = warningOn(name, {on});
        for (auto& condition : conditions)
            warning->AddCondition(std::move(condition));
        // The set owns the warning from here on. The returned pointer serves to change its status
        // or compare it, and holds until the warning is removed.
        return set.AddWarning(std::move(warning));
    }

    CodeTable table;
    common::CodeProperty security, other;
    RecordingNotify notify;
    // The set keeps a pointer to notify, which is declared earlier and therefore is built before
    // the set and destroyed after it.
    CWarnConditionMng set{nullptr, &notify};
    tools_test::KeptRouter router;
    int wakes = 0;
};

TEST_F(EvaluatorFixture, EachKindCrossesItsThresholdInTheTablesUnitAndFiresOnce)
{
    // The raw quote values that show as 12.5 in the kind's unit (price ×1000, volume in
    // shares, amount in 元), and one that shows as 7.5.
    using Setter = std::function<void(common::TableQuote&, double)>;
    // For 12.5 the setters write a latest of 12500, a volume of 1250 and an amount of 125000. The
    // remaining kinds take the value as it is.
    const struct {
        int kind;
        Setter set;
    } kinds[] = {
        {9, [](common::TableQuote& q, double v) { q.latest = v * 1000; }},
        {25, [](common::TableQuote& q, double v) { q.changeRatio = v; }},
        {10, [](common::TableQuote& q, double v) { q.volume = uint64_t(v * 100); }},
        {11, [](common::TableQuote& q, double v) { q.amount = v * 10000; }},
        {28, [](common::TableQuote& q, double v) { q.volumeRatio = v; }},
        {24, [](common::TableQuote& q, double v) { q.amplitude = v; }},
        {10033, [](common::TableQuote& q, double v) { q.turnoverRatio = v; }},
        {10034, [](common::TableQuote& q, double v) { q.peRatio = v; }},
    };
    auto eval = evaluator();
    for (const auto& kind : kinds)
        for (int op : {kOperatorAtLeast, kOperatorAtMost}) {
            SCOPED_TRACE(std::to_string(kind.kind) + (op ? " <=" : " >="));
            // Entries of the previous round point to a warning already removed, and the count
            // below expects a single alert.
            notify.alerts.clear();
            std::vector<std::unique_ptr<CWarnConditionItem>> conditions;
            conditions.push_back(conditionOf(set, kind.kind, op, 10));
            CWarnConditionData* warning = add("k" + std::to_string(kind.kind), std::move(conditions), security);
            common::TableQuote away = quoteOf(security.codeId, 10000), across = away;
            kind.set(away, op == kOperatorAtLeast ? 7.5 : 12.5);
            kind.set(across, op == kOperatorAtLeast ? 12.5 : 7.5);
            EXPECT_EQ(eval->Evaluate({away}), 0);
            // The same quote comes twice in one batch. The first stops the warning, so the second
            // must find it stopped within the same call.
            EXPECT_EQ(eval->Evaluate({across, across}), 1); // fires once, then is stopped
            EXPECT_EQ(warning->status, kWarningStopped);
            EXPECT_EQ(eval->Evaluate({across}), 0);
            ASSERT_EQ(notify.alerts.size(), 1u);
            EXPECT_EQ(notify.alerts[0].first, warning);
            // Leaves the set empty again, so index 0 is the round's own warning and no earlier one
            // can add to the counts.
            set.RemoveWarning(0);
        }
}

TEST_F(EvaluatorFixture, AllConditionsMustHoldAndOnlyRunningWarningsOfThatSecurityFire)
{
    std::vector<std::unique_ptr<CWarnConditionItem>> both;
    both.push_back(conditionOf(set, 9, kOperatorAtLeast, 10.5));
    both.push_back(conditionOf(set, 25, kOperatorAtLeast, 3));
    CWarnConditionData* together = add("一起", std::move(both), security);
    std::vector<std::unique_ptr<CWarnConditionItem>> stoppedOne;
    stoppedOne.push_back(conditionOf(set, 9, kOperatorAtLeast, 1));
    // Its price condition of at least 1 holds for every priced quote below, so only the stopped
    // status keeps it quiet.
    add("停止", std::move(stoppedOne), security)->status = kWarningStopped;
    std::vector<std::unique_ptr<CWarnConditionItem>> below;
    // A price of 10 or 11 is well below 100, so this one would fire if quotes were matched by code
    // text without the market.
    below.push_back(conditionOf(set, 9, kOperatorAtMost, 100));
    add("别的市场", std::move(below), other);

    auto eval = evaluator();
    // The price shows as 11.0 and passes 10.5, but a change of 1 misses 3. The next quote is the
    // reverse: 10.0 misses and 4 passes.
    common::TableQuote priceOnly = quoteOf(security.codeId, 11000);
    priceOnly.changeRatio = 1;
    EXPECT_EQ(eval->Evaluate({priceOnly}), 0);
    common::TableQuote changeOnly = quoteOf(security.codeId, 10000);
    changeOnly.changeRatio = 4;
    EXPECT_EQ(eval->Evaluate({changeOnly}), 0);
    // This is the security with the "at most 100" condition, so a missing price must not be read
    // as a low one.
    common::TableQuote empty; // only its code: says nothing
    empty.code = other.codeId;
    EXPECT_EQ(eval->Evaluate({empty}), 0);
    common::TableQuote both1 = quoteOf(security.codeId, 10567);
    both1.changeRatio = 5.67;
    EXPECT_EQ(eval->Evaluate({both1}), 1);
    ASSERT_EQ(notify.alerts.size(), 1u);
    EXPECT_EQ(notify.alerts[0].first, together);
    const CAlterResultItem& result = *notify.alerts[0].second;
    EXPECT_EQ(result.security, security.codeId);
    EXPECT_EQ(result.codeName, "000001 平安银行");
    EXPECT_EQ(result.warningName, "一起");
    EXPECT_EQ(result.time, "2026-12-18 10:30:05");
    // 10567 shows as 10.567 and is rounded to the two decimals the code table gave this security.
    EXPECT_EQ(result.price, "10.57");
}

// A partly failed subscription still holds the codes the data centre placed: their pushes are
// evaluated, and the id is ended at the next refresh and when the evaluator goes.
TEST_F(EvaluatorFixture, APartlyFailedSubscriptionIsKeptUntilItIsEnded)
{
    std::vector<std::unique_ptr<CWarnConditionItem>> one;
    one.push_back(conditionOf(set, 9, kOperatorAtLeast, 10));
    add("价", std::move(one), security);
    router.partlyFailed = "部分代码行情订阅失败：900001.BJ,";
    auto eval = evaluator();
    eval->Refresh(false);
    const int failed = router.subscribed;
    ASSERT_GT(failed, 0);
    router.push({quoteOf(security.codeId, 11000)});
    eval->TakeArrived();
    EXPECT_EQ(notify.alerts.size(), 1u);
    // Forced, because the watched codes have not changed. The router still answers with a partial
    // failure, so the renewed id is of the same sort and must be ended too.
    eval->Refresh(true);
    EXPECT_EQ(router.ended, std::vector<int>{failed});
    eval.reset();
    EXPECT_EQ(router.ended.size(), 2u);
}

TEST_F(EvaluatorFixture, PushesReachTheUiThreadOnlyForTheCurrentSubscription)
{
    std::vector<std::unique_ptr<CWarnConditionItem>> one;
    one.push_back(conditionOf(set, 9, kOperatorAtLeast, 10));
    add("价", std::move(one), security);
    auto eval = evaluator();
    eval->Refresh(false);
    ASSERT_GT(router.subscribed, 0);
    EXPECT_EQ(router.subscription.codes, std::vector<common::CodeID>{security.codeId});
    const int first = router.subscribed;
    eval->Refresh(false); // nothing changed: the subscription stays
    EXPECT_EQ(router.subscribed, first);
    EXPECT_TRUE(router.ended.empty());

    router.push({quoteOf(security.codeId, 9000)});
    router.push({quoteOf(security.codeId, 11000)});
    // Two pushes arrived but the callback ran once; TakeArrived then handles what has gathered. Of
    // the two prices, 9.0 misses the threshold of 10 and 11.0 reaches it.
    EXPECT_EQ(wakes, 1); // one wake-up until the UI thread takes them
    EXPECT_TRUE(notify.alerts.empty()); // nothing is evaluated on the pushing thread
    eval->TakeArrived();
    EXPECT_EQ(notify.alerts.size(), 1u);

    // A push of the old subscription after a renewal is not taken.
    auto stale = router.subscription.callBacker;
    eval->Refresh(true);
    EXPECT_EQ(router.ended, std::vector<int>{first});
    // The warning was stopped by its first alert. Unless it runs again, a stale quote that got
    // through would go unnoticed.
    set.Warnings()[0]->status = kWarningRunning;
    // Calls the old callback directly with the old id, since the router's push would use the
    // renewed subscription. The shared pointer taken above keeps the callback alive.
    stale->onRealTimeQuoteTable(first, common::Result::ok(), {quoteOf(security.codeId, 11000)});
    eval->TakeArrived();
    EXPECT_EQ(notify.alerts.size(), 1u);
    eval.reset();
    EXPECT_EQ(router.ended.size(), 2u); // the evaluator ends its subscription when it goes
}

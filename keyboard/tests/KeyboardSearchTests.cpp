/*
 * Drives the keyboard search engine and its text matchers against fake commands, formulas, sectors
 * and securities. The fixture fills the fakes, MakeEngine loads an engine from them, Run fills one
 * result list per source, and Flatten turns the lists into tagged strings that a test compares in
 * order. The tests cover ranking, command filters, match spans, click counts, formula changes and
 * a run stopped half way. The engine gets pointers to the fixture's fakes, so a test changes the
 * configuration first and builds its engine afterwards.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "KeyboardSearch.h"
#include "common/Convert.h"

using namespace keyboard;
using keyboard::test::FakeCodes;

namespace {

class KeyboardSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPyjcCache();
        // Flat triples of key, name and command id: key 96 is command 200, key 21 is command 201.
        // The filters look at the id, so changing an id here changes which filter cases pass.
        cfg.shortcuts = {"1", "同名", "1",       "91", "同名", "91",  "96", "日线", "200",
                         "21", "闪电买入", "201", "06", "叠加大盘指数", "50",
                         "33", "自选", "109",     "88", "八八", "166"};
        formulas.list = {{"MACD", "平滑异同平均", 1, 0, 0}, {"KDJ", "随机指标", 1, 0, 0}};
        // The codes overlap on purpose: "000" ends 600000 and begins 000001, and two of the names
        // end in the same two characters, so one text can find both.
        codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                        FakeCodes::Make(0, 1, "000001", "平安银行"),
                        FakeCodes::Make(0, 1, "300001", "ＡＢＣＤ")};
        codes.sectors = {FakeCodes::Make(4, 4, "880001", "银行板块", "行业板块")};
    }
    // The load calls must come before the first Run, which matches against the loaded commands and
    // formulas. No watch-list service is set.
    std::unique_ptr<KeyboardSearchEngine> MakeEngine()
    {
        KeyboardServices s;
        s.keyboardCfg = &cfg;
        s.pyjc = &pyjc;
        s.formulas = &formulas;
        s.codes = &codes;
        auto engine = std::make_unique<KeyboardSearchEngine>(s);
        engine->LoadCommands();
        engine->LoadFormulas();
        engine->LoadGroups();
        return engine;
    }
    // The letter in front keeps equal texts of different sources apart, and the fixed order of the
    // loops makes the comparison exact. It takes no lock, so call it after Run has returned.
    static std::vector<std::string> Flatten(KeyboardSearchEngine& e)
    {
        std::vector<std::string> out;
        for (auto* c : e.commands.results) out.push_back("C:" + c->code);
        for (auto* f : e.formulas.results) out.push_back("F:" + f->name);
        for (auto& b : e.blocks.results) out.push_back("B:" + b->code);
        for (auto& s : e.securities.results) out.push_back("S:" + s->code);
        return out;
    }

    keyboard::test::FakePyjc pyjc;
    keyboard::test::FakeKeyboardCfg cfg;
    keyboard::test::FakeFormulas formulas;
    FakeCodes codes;
};

} // namespace

TEST_F(KeyboardSearchTest, RunsFindExactBeforePartialInEverySource)
{
    struct Case {
        const char* text;
        unsigned sources;
        int filter;
        std::vector<std::string> expected;
    } cases[] = {
        // Key 1 exactly, then keys ending with 1 in configuration order.
        {"1", SourceCommands, 1, {"C:1", "C:91", "C:21"}},
        // Filter 0 hides the K-line periods (200 to 208) and 109, never the flash trade ones.
        {"9", SourceCommands, 0, {"C:91"}},
        {"9", SourceCommands, 1, {"C:91", "C:96"}},
        {"2", SourceCommands, 0, {"C:21"}},
        {"3", SourceCommands, 0, {}},
        {"3", SourceCommands, 1, {"C:33"}},
        // Filter 0 and 3 hide the overlay command and 166/167; filter 2 only 166/167.
        {"06", SourceCommands, 3, {}},
        {"06", SourceCommands, 2, {"C:06"}},
        {"88", SourceCommands, 2, {}},
        {"88", SourceCommands, 1, {"C:88"}},
        // Initials: whole, prefix, suffix, middle, too long.
        {"PFYH", SourceSecurities, 0, {"S:600000"}},
        {"PF", SourceSecurities, 0, {"S:600000"}},
        {"YH", SourceSecurities, 0, {"S:600000", "S:000001"}},
        {"FY", SourceSecurities, 0, {}},
        {"PFYHX", SourceSecurities, 0, {}},
        // A second reading of a character counts too.
        {"PFYX", SourceSecurities, 0, {"S:600000"}},
        // Full-width capitals in a name match typed ASCII capitals.
        {"ABC", SourceSecurities, 0, {"S:300001"}},
        {"ABCD", SourceSecurities, 0, {"S:300001"}},
        // Code prefix and suffix.
        {"60", SourceSecurities, 0, {"S:600000"}},
        {"000", SourceSecurities, 0, {"S:600000", "S:000001"}},
        // Source bits 8 only: no commands, formulas or sectors.
        {"1", SourceSecurities, 1, {"S:000001", "S:300001"}},
        // Formulas by name and by initials of an ASCII name.
        {"M", SourceFormulas, 0, {"F:MACD"}},
        {"MACD", SourceFormulas, 0, {"F:MACD"}},
        {"KD", SourceFormulas, 0, {"F:KDJ"}},
        // Sectors by code and by name; the watch-list entry has no name without groups.
        {"8800", SourceBlocks, 0, {"B:880001"}},
        {"YH", SourceBlocks, 0, {"B:880001"}},
        {"1", 15, 1, {"C:1", "C:91", "C:21", "B:880001", "S:000001", "S:300001"}},
    };
    // One engine serves the whole table, so the cases also show that a Run empties the lists of
    // sources it was not asked for: the first securities case expects no trace of the commands
    // found just before.
    auto engine = MakeEngine();
    for (const auto& c : cases) {
        ASSERT_TRUE(engine->Run(c.text, c.sources, c.filter)) << c.text;
        EXPECT_EQ(Flatten(*engine), c.expected) << c.text << " sources " << c.sources
                                                << " filter " << c.filter;
    }
    EXPECT_EQ(formulas.askedFlags, 37);
}

TEST_F(KeyboardSearchTest, ExactAndPartialAndSpansOfTheMatchers)
{
    MatchSpan span;
    // A code matches whole, from its start or up to its end, never in the middle: "000" in 600000
    // gives start 6 - 3 = 3, while "23" in 612345 gives nothing.
    EXPECT_EQ(MatchCode("600000", "600000", &span), MatchExact);
    EXPECT_EQ(MatchCode("600000", "60", &span), MatchPartial);
    EXPECT_EQ(span.start, 0);
    EXPECT_EQ(span.length, 2);
    EXPECT_EQ(MatchCode("600000", "000", &span), MatchPartial);
    EXPECT_EQ(span.start, 3);
    EXPECT_EQ(MatchCode("60", "600", &span), MatchNone);
    EXPECT_EQ(MatchCode("600000", "00", nullptr), MatchPartial);
    EXPECT_EQ(MatchCode("612345", "23", nullptr), MatchNone);

    // Spaces in a name are skipped and counted in the span.
    EXPECT_EQ(MatchName(u"A B C", u"AB", &span), MatchPartial);
    EXPECT_EQ(span.start, 0);
    // The span counts positions in the name as written: "A B" is three characters for two typed.
    EXPECT_EQ(span.length, 3);
    EXPECT_EQ(MatchName(u"XYAB", u"AB", &span), MatchPartial);
    EXPECT_EQ(span.start, 2);
    EXPECT_EQ(span.length, 2);
    EXPECT_EQ(MatchName(u"AB", u"ABC", &span), MatchNone);

    keyboard::test::FakePyjc table;
    const PyjcInfo info = BuildPyjcInfo("浦发 银行", &table);
    // One group per character with a known reading, and a group may hold several letters, as HX
    // does. The mask has one digit per character of the name, 0 for the space, which is how a
    // match on groups is turned back into a span of the name.
    EXPECT_EQ(info.initials, ";P;F;Y;HX;");
    EXPECT_EQ(info.count, 4);
    EXPECT_EQ(info.mask, "11011");
    EXPECT_EQ(MatchPyjc(info, "YH", &span), MatchPartial);
    // The third group stands at position 3, because the skipped space takes position 2.
    EXPECT_EQ(span.start, 3);
    EXPECT_EQ(span.length, 2);
    EXPECT_EQ(MatchPyjc(info, "PFY", &span), MatchPartial);
    EXPECT_EQ(span.length, 4);
    // Unknown characters give no group; a lone lead byte does not read past the end.
    const PyjcInfo odd = BuildPyjcInfo(std::string("a\xB0\xA1\xC4"), &table);
    EXPECT_EQ(odd.initials, ";A;");
    // Three marks: the letter has a group, the two-byte character and the lone last byte have
    // none.
    EXPECT_EQ(odd.mask, "100");
}

TEST_F(KeyboardSearchTest, ClickCountsOrderResultsAndAccumulateAcrossRuns)
{
    // The lead must be greater than the threshold: 15 - 4 = 11 passes 10, 15 - 5 = 10 does not.
    EXPECT_TRUE(ClickOrderBefore(15, 4, 10));
    EXPECT_FALSE(ClickOrderBefore(15, 5, 10));

    codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                    FakeCodes::Make(0, 0, "600016", "民生银行")};
    cfg.threshold = 10;
    KeyboardCodeKey stored;
    stored.SetCode(0 * 10 + 0, "600016");
    cfg.stored[stored] = 50;
    {
        auto engine = MakeEngine();
        ASSERT_TRUE(engine->Run("600", SourceSecurities, 0));
        EXPECT_EQ(Flatten(*engine), (std::vector<std::string>{"S:600016", "S:600000"}));
        EXPECT_EQ(engine->securities.results[0]->clickCount, 50);

        // Clicks on the other security start from its stored count and pass the threshold.
        for (int i = 0; i < 61; ++i) {
            // Every pass searches again and clicks the record of the newest results, so the count
            // has to survive the replacement of the list. 61 clicks lead the stored 50 by 11, just
            // past the threshold of 10.
            ASSERT_TRUE(engine->Run("600", SourceSecurities, 0));
            std::lock_guard<std::mutex> guard(engine->securities.lock);
            auto it = std::find_if(engine->securities.results.begin(),
                                   engine->securities.results.end(),
                                   [](const SecurityItemPtr& s) { return s->code == "600000"; });
            // The iterator is used under the same hold of the lock that found it. CountClick is
            // called with this std::mutex held, so it must not lock it again.
            engine->securities.CountClick(**it);
        }
        ASSERT_TRUE(engine->Run("600", SourceSecurities, 0));
        EXPECT_EQ(Flatten(*engine), (std::vector<std::string>{"S:600000", "S:600016"}));
        EXPECT_EQ(engine->securities.results[0]->clickCount, 61);
    }
    // Handed back to the keyboard section in its own key form.
    KeyboardCodeKey clicked;
    clicked.SetCode(0, "600000");
    // Looked up with count first, because operator[] on the next line would create a missing
    // entry.
    ASSERT_EQ(cfg.saved.count(clicked), 1u);
    EXPECT_EQ(cfg.saved[clicked], 61);
    // A count that was loaded but not clicked is handed back unchanged.
    EXPECT_EQ(cfg.saved[stored], 50);
}

TEST_F(KeyboardSearchTest, RecordsShownByRowsOutliveANewerRun)
{
    auto engine = MakeEngine();
    ASSERT_TRUE(engine->Run("60", SourceSecurities, 0));
    // Holds a share in the record, as a shown row does. The second run finds 600000 again, now by
    // its last two digits at start 4, so reusing the old record would change the span checked
    // below.
    SecurityItemPtr shown = engine->securities.results.at(0);
    ASSERT_TRUE(engine->Run("00", SourceSecurities, 0));
    EXPECT_EQ(shown->code, "600000");
    EXPECT_EQ(shown->codeMatch.start, 0);
    EXPECT_EQ(shown->codeMatch.length, 2);
}

TEST_F(KeyboardSearchTest, FormulaChangesTouchOnlyFormulasAddedDuringTheRun)
{
    auto engine = MakeEngine();
    // The last field picks the action: 0 adds, 1 removes, 2 renames the formula named in the field
    // before it.
    FormulaChangeRecord add{"MYF", "mine", 1, 0, 0, "", 0};
    engine->ApplyFormulaChange(&add);
    ASSERT_TRUE(engine->Run("MY", SourceFormulas, 0));
    EXPECT_EQ(Flatten(*engine), (std::vector<std::string>{"F:MYF"}));

    FormulaChangeRecord rename{"ZZZ", "renamed", 1, 7, 0, "MYF", 2};
    engine->ApplyFormulaChange(&rename);
    FormulaChangeRecord dropLoaded{"", "", 1, 0, 0, "MACD", 1};
    engine->ApplyFormulaChange(&dropLoaded);
    // The third field differs from that of the added formula (4 against 1), so this removal must
    // miss ZZZ.
    FormulaChangeRecord wrongKind{"", "", 4, 0, 0, "ZZZ", 1};
    engine->ApplyFormulaChange(&wrongKind);
    engine->ApplyFormulaChange(nullptr);
    // Finding ZZZ shows the rename worked and that the three calls after it left it in place.
    ASSERT_TRUE(engine->Run("ZZZ", SourceFormulas, 0));
    EXPECT_EQ(Flatten(*engine), (std::vector<std::string>{"F:ZZZ"}));
    ASSERT_TRUE(engine->Run("MACD", SourceFormulas, 0));
    EXPECT_EQ(Flatten(*engine), (std::vector<std::string>{"F:MACD"}));

    FormulaChangeRecord drop{"", "", 1, 0, 0, "ZZZ", 1};
    engine->ApplyFormulaChange(&drop);
    ASSERT_TRUE(engine->Run("ZZZ", SourceFormulas, 0));
    EXPECT_TRUE(Flatten(*engine).empty());
}

TEST_F(KeyboardSearchTest, AStaleRunStopsBetweenSourcesAndLeavesTheRestAlone)
{
    auto engine = MakeEngine();
    ASSERT_TRUE(engine->Run("1", 15, 1));
    // Two securities end in 1 and none begins or ends in 9, so a securities search for "9" would
    // empty this list. An unchanged size proves that the search never got there.
    const size_t securitiesBefore = engine->securities.results.size();
    int asked = 0;
    // The callback is asked between sources and true means stop. The second question comes after
    // the commands are done, so their list is already the new one.
    EXPECT_FALSE(engine->Run("9", 15, 1, [&] { return ++asked == 2; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(engine->commands.results.size(), 2u); // "91" and "96" under the new text
    EXPECT_EQ(engine->securities.results.size(), securitiesBefore);
}

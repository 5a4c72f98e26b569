// Layout files and the layout tree, the hosted-window parameters, the business-window menu
// model, panel descriptions and the names that may become layout files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "common/XmlTree.h"

#include "HostServices.h"
#include "LayoutTree.h"
#include "MxParam.h"
#include "PanelInfo.h"
#include "util/ChineseText.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a home folder with the three layout folders, points QUORVIN_HOME at it and
// collects message prompts as "kind:text". No system layout file exists until a test writes one.
class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart; the removal clears what
        // an earlier process with the same id left.
        home = fs::temp_directory_path() / ("quorvin-layout-" + std::to_string(::getpid()));
        fs::remove_all(home);
        for (const char* sub : {"public/layout/self", "public/layout/trade", "public/layout/quote"})
            fs::create_directories(home / sub);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        previous = std::getenv("QUORVIN_HOME") ? std::getenv("QUORVIN_HOME") : "";
        setenv("QUORVIN_HOME", home.c_str(), 1);
        host::resetHostServices();
        // The hook holds this fixture, so TearDown resets the services before the fixture is gone.
        host::hostServices().messagePrompt = [this](HWND, int kind, const std::string& text) {
            prompts.push_back(std::to_string(kind) + ":" + text);
        };
    }
    void TearDown() override
    {
        setenv("QUORVIN_HOME", previous.c_str(), 1);
        host::resetHostServices();
        std::error_code ignored; // the log writer may still be writing below bin/log
        fs::remove_all(home, ignored);
    }
    void Write(const std::string& relative, const std::string& text)
    {
        // The path is below home and its folder must exist, as the stream creates none. The
        // unnamed stream closes at the end of the statement, so the file is complete before a
        // Load.
        std::ofstream(home / relative) << text;
    }
    // The first window in pre-order stands for the whole page: tests give each candidate file its
    // own caption and see from the answer which one was read.
    static std::string Caption(CLayoutContext& context)
    {
        auto nodes = context.PreOrder();
        for (CLayoutNode* n : nodes)
            if (!n->windows.empty())
                return n->windows[0]->caption;
        return "";
    }
    fs::path home;
    std::string previous;
    std::vector<std::string> prompts;
};

// The %s is a mark that single() replaces by hand, not a printf format; the text must contain it,
// or the replace would throw.
const char* kSingle = R"(<?xml version="1.0" encoding="GB2312"?><Layout><Node><Window caption="%s" location="M.E"/></Node></Layout>)";

std::string single(const std::string& caption)
{
    std::string s = kSingle;
    s.replace(s.find("%s"), 2, caption);
    return s;
}

// The system file holds a page of the same name throughout, so it answers only when none of the
// three folders does. Each later case adds a folder that ranks above those before it.
TEST_F(LayoutFiles, SearchOrderSelfTradeQuoteThenSystemFile)
{
    Write("public/layout/sys_layout.xml",
          R"(<?xml version="1.0" encoding="GB2312"?><SysLayout><page><Node><Window caption="sys" location="M.E"/></Node></page></SysLayout>)");
    struct Case {
        std::vector<const char*> folders; // where a "page.xml" exists
        const char* expected;
    } cases[] = {
        {{}, "sys"},
        {{"quote"}, "quote"},
        {{"trade", "quote"}, "trade"},
        {{"self", "trade", "quote"}, "self"},
    };
    for (const Case& c : cases) {
        // The files of the case before are removed first; otherwise a leftover could answer for a
        // folder this case leaves out.
        for (const char* f : {"self", "trade", "quote"})
            fs::remove(home / "public/layout" / f / "page.xml");
        // The folder's name is the caption, so the expected text names the folder that won.
        for (const char* f : c.folders)
            Write(std::string("public/layout/") + f + "/page.xml", single(f));
        CLayoutContext context("page");
        EXPECT_TRUE(context.Load("page"));
        EXPECT_EQ(Caption(context), c.expected);
    }
}

// The names fail for different reasons: empty, reserved, leading out of the folder, holding a
// separator, or simply absent. Each leaves an empty leaf as root and, unlike a file that doesn't
// parse, no prompt.
TEST_F(LayoutFiles, NamesThatReadNothing)
{
    // The reserved name does exist as a page here, so its refusal can't be explained by a missing
    // entry.
    Write("public/layout/sys_layout.xml",
          R"(<?xml version="1.0" encoding="GB2312"?><SysLayout><error_page_name><Node><Window caption="x" location="M.E"/></Node></error_page_name></SysLayout>)");
    for (const char* name : {"", "error_page_name", "../escape", "a/b", "missing"}) {
        CLayoutContext context(name);
        EXPECT_FALSE(context.Load(name)) << name;
        EXPECT_TRUE(context.Root()->IsLeaf()) << name;
        EXPECT_TRUE(context.Root()->windows.empty()) << name;
    }
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LayoutFiles, ParseErrorsArePromptedAndGiveAnEmptyPage)
{
    Write("public/layout/quote/broken.xml", "<Layout><Node></Layout>");
    CLayoutContext context("broken");
    EXPECT_FALSE(context.Load("broken"));
    ASSERT_EQ(prompts.size(), 1u);
    // Checked in two pieces because the path between them depends on the temporary home.
    EXPECT_NE(prompts[0].find("分析布局文件("), std::string::npos);
    EXPECT_NE(prompts[0].find("broken.xml)失败"), std::string::npos);
    EXPECT_TRUE(context.Root()->IsLeaf());

    prompts.clear();
    // No folder holds "other", so the search goes on to the system file, whose root element is not
    // closed.
    Write("public/layout/sys_layout.xml", "<SysLayout>");
    CLayoutContext other("other");
    EXPECT_FALSE(other.Load("other"));
    ASSERT_EQ(prompts.size(), 1u);
    // A match at position 0 is a starts-with test; the leading "0:" is the prompt's kind, put
    // there by the fixture's hook.
    EXPECT_EQ(prompts[0].rfind("0:分析系统布局文件失败.", 0), 0u);
}

TEST_F(LayoutFiles, TreeShapesParametersAndFocus)
{
    // The outer Node has a window and no location, so the page is one leaf and the Node inside it
    // is dropped. The window's text becomes its XML data.
    Write("public/layout/quote/single.xml", R"(<Layout spliter="no"><Node><Window caption="a" location="M.A">text</Window>
        <Node location="L"><Window caption="ignored" location="M.B"/></Node></Node></Layout>)");
    CLayoutContext single("single");
    ASSERT_TRUE(single.Load("single"));
    EXPECT_TRUE(single.Root()->IsLeaf());
    ASSERT_EQ(single.Root()->windows.size(), 1u);
    EXPECT_EQ(single.Root()->windows[0]->params.GetXmlData(), "text");
    EXPECT_EQ(single.Root()->movableBar, 0);

    // Two levels of splits: top and bottom, then left and right inside the bottom part. It also
    // covers a lower-case location letter, a size that is no number, a repeated parameter and a
    // leaf with two windows.
    Write("public/layout/quote/split.xml", R"(<Layout focus_window="chart">
        <Node location="T" size="30"><Window caption="tools" location="M.Tools"/></Node>
        <Node location="B" size="x" spliter="no">
            <Node location="l" size="400"><Window caption="table" location="M.Table"><Param name="k" value="1"/><Param name="k" value="2"/></Window></Node>
            <Node location="R"><Window caption="chart" location="M.Chart"><Param name="MXPARAM_XMLDATA" value="over"/>inner</Window>
                               <Window caption="second" location="ChildLayout"/></Node>
        </Node></Layout>)");
    CLayoutContext split("split");
    ASSERT_TRUE(split.Load("split"));
    CLayoutNode* root = split.Root();
    EXPECT_EQ(split.FocusCaption(), "chart");
    // Kind 1 is the top and bottom split, kind 2 further down the left and right one.
    EXPECT_EQ(root->SplitKind(), 1);
    EXPECT_EQ(root->first->size, 30);
    EXPECT_EQ(root->second->size, 0); // no number reads as 0
    EXPECT_EQ(root->second->movableBar, 0);
    EXPECT_EQ(root->second->SplitKind(), 2);
    CNodeWndDescription* table = root->second->first->windows.at(0);
    // The key is given twice, first 1 and then 2; the later value stays.
    EXPECT_EQ(table->params.GetString("k", ""), "2");
    EXPECT_EQ(table->params.GetString(MXPARAM_XMLDATA, "default"), ""); // present, empty
    CNodeWndDescription* chart = root->second->second->windows.at(0);
    // A parameter named MXPARAM_XMLDATA wins over the text inside the window element, so "inner"
    // is not seen.
    EXPECT_EQ(chart->params.GetXmlData(), "over");
    EXPECT_EQ(root->second->second->windows.size(), 2u);
    EXPECT_EQ(split.FindLayoutWindow("chart"), nullptr); // not a nested layout
    EXPECT_EQ(split.FindLayoutWindow(""), nullptr);      // no owner yet
    EXPECT_FALSE(split.ContainsWindow(nullptr));
}

// Saving keeps the tree, the sizes and each window's caption and location. Parameters, XML data,
// fixed split bars and the focus window are lost, and the checks below hold that loss as firmly as
// what is kept.
TEST_F(LayoutFiles, SaveAndReloadKeepTheTreeAndLoseTheRest)
{
    Write("public/layout/quote/page.xml", R"(<Layout focus_window="b" spliter="no">
        <Node location="L" size="120"><Window caption="a" location="M.A">xml<Param name="p" value="1"/></Window></Node>
        <Node location="R" size="0" spliter="no"><Node location="T" size="50"><Window caption="b" location="M.B"/></Node>
            <Node location="B" size="0"><Window caption="c" location="M.C"/><Window caption="d" location="ChildLayout"/></Node></Node>
        </Layout>)");
    CLayoutContext original("page");
    ASSERT_TRUE(original.Load("page"));
    // Saved into self, the folder searched first, so loading "copy" reads this very file.
    std::string saved = (home / "public/layout/self/copy.xml").string();
    ASSERT_TRUE(original.Save(saved));
    std::ifstream in(saved);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("encoding=\"GB2312\""), std::string::npos);

    CLayoutContext copy("copy");
    ASSERT_TRUE(copy.Load("copy"));
    // Pre-order puts matching nodes at the same index, which lets the loop compare both trees in
    // pairs; the size check before it keeps the indexes in range.
    auto a = original.PreOrder();
    auto b = copy.PreOrder();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Only the letter counts, not its case.
        EXPECT_EQ(std::tolower(a[i]->letter), std::tolower(b[i]->letter)) << i;
        EXPECT_EQ(a[i]->size, b[i]->size) << i;
        // The original says spliter="no" on two levels, yet each reloaded bar is movable.
        EXPECT_EQ(b[i]->movableBar, 1) << i;
        ASSERT_EQ(a[i]->windows.size(), b[i]->windows.size()) << i;
        for (size_t w = 0; w < a[i]->windows.size(); ++w) {
            EXPECT_EQ(a[i]->windows[w]->caption, b[i]->windows[w]->caption);
            EXPECT_EQ(a[i]->windows[w]->location, b[i]->windows[w]->location);
            // Window "a" had a parameter and the text "xml"; after the reload neither is there.
            EXPECT_EQ(b[i]->windows[w]->params.Values().size(), 1u); // only the empty XML data
            EXPECT_EQ(b[i]->windows[w]->params.GetXmlData(), "");
        }
    }
    EXPECT_EQ(copy.FocusCaption(), "");

    // A single leaf saves as one Node with an empty location and reloads as a single leaf.
    Write("public/layout/quote/leaf.xml", single("only"));
    CLayoutContext leaf("leaf");
    ASSERT_TRUE(leaf.Load("leaf"));
    ASSERT_TRUE(leaf.Save((home / "public/layout/self/leaf2.xml").string()));
    CLayoutContext leaf2("leaf2");
    ASSERT_TRUE(leaf2.Load("leaf2"));
    EXPECT_TRUE(leaf2.Root()->IsLeaf());
    EXPECT_EQ(Caption(leaf2), "only");
}

// A first size above 0 wins, cut to the total, and the second part gets the rest: 300 and 100 in
// 1000 give 300 and 700. With no first size the second is kept: 0 and 200 give 800 and 200. With
// neither, both get half rounded down, so 7 gives 3 and 3. Negative sizes count as none.
TEST(LayoutSizes, SplitRuleTable)
{
    struct Case {
        int first, second, total, a, b;
    } cases[] = {
        {0, 200, 1000, 800, 200}, {1200, 0, 1000, 1000, 0}, {0, 0, 1000, 500, 500}, {300, 100, 1000, 300, 700},
        {0, 200, 600, 400, 200},  {800, 0, 600, 600, 0},    {0, 0, 600, 300, 300},  {-5, -5, 7, 3, 3},
    };
    for (const Case& c : cases) {
        auto [a, b] = SplitPartSizes(c.first, c.second, c.total);
        EXPECT_EQ(a, c.a) << c.first << "," << c.second << " in " << c.total;
        EXPECT_EQ(b, c.b) << c.first << "," << c.second << " in " << c.total;
    }
}

// The check has to step through GBK characters, not bytes: 0x5C after the lead byte 0x95 belongs
// to the character, while alone it is a backslash and refused. A lead byte with nothing after it
// is refused too. Two dots in a row fail even inside a name, and the limit is 64 bytes.
TEST(LayoutNames, PlainFileNamesOnly)
{
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {
        {"my_page", true},
        {"自选股", true},
        {std::string("\x95\x5C", 2), true}, // a GBK character whose trail byte is 0x5C
        {"a\\b", false},
        {"a/b", false},
        {"..", false},
        {"x..y", false},
        {"", false},
        {"tab\there", false},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {std::string("\x95", 1), false}, // a lone lead byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainLayoutName(c.name), c.plain) << c.name;
}

// An empty value is present for GetString but gives the default for numbers. Other text is read as
// far as it is a number: "3.5" gives the integer 3, "12ab" gives 12, and "ab" gives 0 rather than
// the default 9. Keys are case-sensitive, so "Half" is missing.
TEST(MxParam, ValuesDefaultsAndXmlData)
{
    CMxParam p;
    EXPECT_EQ(p.GetXmlData(), "");
    p.SetAt("empty", "");
    p.SetAt("half", "3.5");
    p.SetAt("mixed", "12ab");
    p.SetAt("letters", "ab");
    struct Case {
        const char* key;
        std::string string;
        int integer;
        double real;
    } cases[] = {
        {"empty", "", 9, 9.0}, {"half", "3.5", 3, 3.5}, {"mixed", "12ab", 12, 12.0},
        {"letters", "ab", 0, 0.0}, {"missing", "d", 9, 9.0}, {"Half", "d", 9, 9.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.GetString(c.key, "d"), c.string) << c.key;
        EXPECT_EQ(p.GetInt(c.key, 9), c.integer) << c.key;
        EXPECT_DOUBLE_EQ(p.GetDouble(c.key, 9.0), c.real) << c.key;
    }
    p.SetXmlData("<a/>");
    // The second call replaces the text and does not append to it.
    p.SetXmlData("<b/>");
    EXPECT_EQ(p.GetXmlData(), "<b/>");
    CMxParam empty;
    // Empty XML data is still stored, which shows in GetString not falling back to its default.
    empty.SetXmlData("");
    EXPECT_EQ(empty.GetString(MXPARAM_XMLDATA, "not used"), "");
}

// The ids of the fixed items count down from the number given: 900 yields 899, 898 and 896.
TEST(BizWindowContext, FixedItemsAndIds)
{
    CBizWindowContext context(900);
    EXPECT_EQ(context.GetSplitSideBySideId(), 899);
    EXPECT_EQ(context.GetSplitStackedId(), 898);
    EXPECT_EQ(context.GetSaveId(), 896);
    context.AddInfo(10, std::make_unique<CBizWindowInfo>("表", "M.Table"));
    ASSERT_NE(context.GetInfo(10), nullptr);
    EXPECT_EQ(context.GetInfo(10)->GetLocation(), "M.Table");
    EXPECT_EQ(context.GetInfo(11), nullptr);
    context.GetMenu()->InsertMenu(UINT(-1), MF_BYPOSITION | MF_STRING, 10, "表");
    // Index 1, the text for 899, is left unset on purpose: that item then shows as a separator,
    // which the id no longer finds.
    context.SetItemText(0, "保存");
    context.SetItemText(2, "上下分割");
    context.UpdateFixedItems(0);
    EXPECT_EQ(context.GetMenu()->GetMenuItemCount(), 1);
    // Called twice to show that the fixed items are not added again: one own item plus three fixed
    // ones stay four. Passing 0 takes them away and leaves the own item.
    context.UpdateFixedItems(1);
    context.UpdateFixedItems(1);
    EXPECT_EQ(context.GetMenu()->GetMenuItemCount(), 4);
    EXPECT_EQ(context.GetMenu()->GetMenuState(899, MF_BYCOMMAND), UINT(-1)); // empty text: a separator
    context.UpdateFixedItems(0);
    EXPECT_EQ(context.GetMenu()->GetMenuItemCount(), 1);
}

// The first letter decides, in either case: M is 1, P is 2, D is 4 and other letters are 3. So
// "MP" is 1 and "pD" is 2. Empty text falls back to the record's position, "L" at first and
// therefore 3.
TEST(PanelLocation, ParseModeTable)
{
    PanelLocation panel;
    panel.position = "L";
    struct Case {
        const char* text;
        int kind;
    } cases[] = {{"MP", 1}, {"m", 1}, {"pD", 2}, {"d", 4}, {"X", 3}, {"BX", 3}, {"", 3}, {"P", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(panel.ParseMode(c.text), c.kind) << c.text;
    panel.position = "M";
    EXPECT_EQ(panel.ParseMode(""), 1); // the record's own position
}

// A number without a comma is the height, so "300" gives 0 and 300. A half that is missing or no
// number reads as 0.
TEST(PanelLocation, SizeTexts)
{
    struct Case {
        const char* text;
        int w, h;
    } cases[] = {{"300", 0, 300}, {"800,600", 800, 600}, {",600", 0, 600}, {"800,", 800, 0}, {"", 0, 0}, {"a,b", 0, 0}};
    for (const Case& c : cases) {
        auto [w, h] = ParsePanelSize(c.text);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

// A switch swaps the current position with one from the list of others. The position left goes to
// the end of that list with its size, and LastMode reads the end, so it leads back to where the
// panel was.
TEST(PanelLocation, SwitchModeLastModeAndSizes)
{
    PanelLocation panel;
    panel.position = "L";
    panel.width = 200;
    panel.otherPositions = {"M", "P"};
    panel.otherSizes = {{0, 0}, {800, 600}};
    EXPECT_EQ(panel.LastMode(), 2);
    EXPECT_EQ(panel.HasMode(4), 0);
    EXPECT_EQ(panel.SwitchMode(3), 1); // already there
    EXPECT_EQ(panel.SwitchMode(2), 1);
    EXPECT_EQ(panel.position, "P");
    // Taken from the size stored beside "P"; the old width of 200 moves to the list with "L", as
    // checked below.
    EXPECT_EQ(panel.width, 800);
    ASSERT_EQ(panel.otherPositions.size(), 2u);
    EXPECT_EQ(panel.otherPositions[0], "M");
    EXPECT_EQ(panel.otherPositions[1], "L");
    EXPECT_EQ(panel.otherSizes[1], std::make_pair(200, 0));
    EXPECT_EQ(panel.LastMode(), 3);
    EXPECT_EQ(panel.SwitchMode(4), 0);
    // Mode 1 is "M", the first entry of the list, so its stored size changes and the panel's
    // current one is not involved.
    EXPECT_EQ(panel.SetModeSize(1, {10, 20}), 1);
    EXPECT_EQ(panel.otherSizes[0], std::make_pair(10, 20));
    EXPECT_EQ(panel.SetModeSize(4, {1, 1}), 0);
    PanelLocation alone;
    alone.position = "M";
    // With no other positions the answer is the panel's own mode.
    EXPECT_EQ(alone.LastMode(), 1);
}

TEST(PanelInfoManager, ReadsPanelsAndReplacesByName)
{
    TiXmlDocument document;
    // The legacy encoding makes the parser take the caption's bytes as they stand instead of
    // reading them as UTF-8.
    document.Parse(R"(<SysConfig><Panels>
        <Panel name="a" position="L" caption="甲" layout="la" grant="T" size="300" maximize="1">
            <OtherPosition position="P" size="800,600"/><OtherPosition position="M"/></Panel>
        <Panel name="b" position="M" maximize="yes"/>
        <Panel name="b" position="P"/>
        <Panel position="D"/>
        </Panels></SysConfig>)", nullptr, TIXML_ENCODING_LEGACY);
    CPanelInfoManager manager;
    manager.Load(&document);
    // Four Panel elements give three records: the second "b" replaces the first, and the panel
    // without a name is kept under the empty name.
    EXPECT_EQ(manager.Count(), 3u);
    PanelLocation* a = manager.Lookup("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->caption, "甲");
    EXPECT_EQ(a->grant, "T");
    EXPECT_EQ(a->width, 0);
    EXPECT_EQ(a->height, 300);
    EXPECT_EQ(a->maximize, 1);
    ASSERT_EQ(a->otherPositions.size(), 2u);
    EXPECT_EQ(a->otherSizes[0], std::make_pair(800, 600));
    EXPECT_EQ(a->otherSizes[1], std::make_pair(0, 0));
    EXPECT_EQ(manager.Lookup("b")->position, "P");
    // This is the second "b", which has no maximize attribute; the "yes" went with the record it
    // replaced.
    EXPECT_EQ(manager.Lookup("b")->maximize, 0);
    EXPECT_NE(manager.Lookup(""), nullptr);
    EXPECT_EQ(manager.Lookup("none"), nullptr);

    // A wrong root, no Panels element and an empty one all leave the manager without records.
    for (const char* text : {"<Other/>", "<SysConfig/>", "<SysConfig><Panels/></SysConfig>"}) {
        TiXmlDocument d;
        d.Parse(text);
        CPanelInfoManager m;
        m.Load(&d);
        EXPECT_EQ(m.Count(), 0u) << text;
    }
}

// On a Traditional Chinese system a panel's caption is shown in Big5 with Traditional
// characters; elsewhere it stays the GBK text of the description.
TEST(PanelInfoManager, CaptionsAreBig5OnATraditionalSystem)
{
    struct Case {
        bool traditional;
        std::string caption;
    } cases[] = {
        {false, "行情报价"},
        {true, "\xA6\xE6\xB1\xA1\xB3\xF8\xBB\xF9"}, // 行情報價
    };
    for (const Case& c : cases) {
        // Set before Load, because the caption is already in its final encoding in the loaded
        // record.
        util::overrideTraditionalChineseSystem(c.traditional);
        TiXmlDocument document;
        document.Parse(R"(<SysConfig><Panels><Panel name="q" position="M" caption="行情报价"/>)"
                       R"(<Panel name="plain" position="M"/></Panels></SysConfig>)",
                       nullptr, TIXML_ENCODING_LEGACY);
        CPanelInfoManager manager;
        manager.Load(&document);
        ASSERT_NE(manager.Lookup("q"), nullptr);
        EXPECT_EQ(manager.Lookup("q")->caption, c.caption) << c.traditional;
        EXPECT_EQ(manager.Lookup("plain")->caption, "") << c.traditional;
    }
    // Dropping the override lets later tests in this process see the real system again.
    util::overrideTraditionalChineseSystem(std::nullopt);
}

} // namespace

namespace {

// Nesting beyond the limit is cut, not refused: of 200 nested nodes 32 levels remain below the
// root, and the load still succeeds. A wrong root or an unclosed element does fail.
TEST(LayoutText, DeepSplitsAreCutAndTheRestReads)
{
    std::string text = "<Layout>";
    for (int i = 0; i < 200; ++i)
        text += "<Node location=\"L\"><Window caption=\"w\" location=\"M.W\"/>";
    for (int i = 0; i < 200; ++i)
        text += "</Node>";
    text += "</Layout>";
    CLayoutContext context("deep");
    ASSERT_TRUE(context.LoadText(text));
    int depth = 0;
    // Each node here has its only child node on the left, so following first walks the full depth.
    for (CLayoutNode* n = context.Root(); n; n = n->first)
        ++depth;
    EXPECT_EQ(depth, 33); // the root and 32 levels
    EXPECT_FALSE(context.LoadText("<Other/>"));
    EXPECT_FALSE(context.LoadText("<Layout>"));
}

} // namespace

// A saved layout's first save cut off before its rename leaves only its temporary: at the
// layout's first load it becomes the layout when it reads whole, else it is kept aside under
// its own name and the page opens without it; no temporary stays.
TEST_F(LayoutFiles, AFirstSaveCutOffBeforeItsRenameIsTakenWhenWholeElseKept)
{
    const struct {
        const char* name;
        std::string temporary;
        bool taken;
    } cases[] = {{"firstwhole", single("saved"), true}, {"firstcut", "<Layout><Node location=\"", false}};
    static int run = 0; // names of their own each run: a layout is settled once a process
    ++run;
    for (const auto& given : cases) {
        auto c = given;
        // The string has to outlive c, whose name points into it from the next line on.
        const std::string name = std::string(given.name) + std::to_string(run);
        c.name = name.c_str();
        SCOPED_TRACE(c.name);
        const std::string file = std::string("public/layout/self/") + c.name + ".xml";
        // The temporary is the layout's file name plus ".tmp", a process id and a counter, for
        // example firstwhole1.xml.tmp4711_3. The layout itself is not written, so Load finds
        // nothing but this.
        Write(file + ".tmp" + std::to_string(::getpid()) + "_3", c.temporary);
        CLayoutContext context(c.name);
        EXPECT_EQ(context.Load(c.name), c.taken);
        if (c.taken) {
            EXPECT_EQ(Caption(context), "saved");
        }
        // Collects what is left in self under this case's name, whatever its ending, so a
        // temporary that stayed or a second copy would show in the count.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home / "public/layout/self"))
            if (entry.path().filename().string().rfind(c.name, 0) == 0)
                names.push_back(entry.path().filename().string());
        ASSERT_EQ(names.size(), 1u) << "a temporary stays";
        if (c.taken) {
            EXPECT_EQ(names[0], std::string(c.name) + ".xml");
        } else {
            // Only the start is compared; what follows the dash is left open.
            EXPECT_EQ(names[0].rfind(std::string(c.name) + ".xml.unfinished-", 0), 0u) << names[0];
        }
    }
}

// The page layout format: documents and their search order, templates, paths by category and
// market, attribute readers, and the built-in "FenShiChart" page read into a layer.
#include "common/XmlTree.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "HolderTestSupport.h"
#include "TestPaths.h"
#include "common/Convert.h"

using namespace holder;
using namespace holder_test;

namespace {

// The built-in document for the lookup tests. "Chain" reaches its content through a second
// template, "RingA" and "RingB" name each other, and "Nowhere" is defined nowhere. Captions tell
// which copy of a page was found: "Both" says "builtin" here and "install" in the other text, and
// FenShiChart differs between Public and Index. Pages with a bare Node exist but have no diagram,
// so they yield an empty caption rather than a failed load.
const char* kBuiltin = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
  <Template>
    <Body><DiagramLayout><Node><Diagram caption="T" location="Quoteboard.DiagramInfo"/></Node></DiagramLayout></Body>
    <Chain template="Body"/>
    <RingA template="RingB"/>
    <RingB template="RingA"/>
  </Template>
  <default>
    <Public>
      <Only><DiagramLayout><Node><Diagram caption="builtin" location="A.B"/></Node></DiagramLayout></Only>
      <Both><DiagramLayout><Node><Diagram caption="builtin" location="A.B"/></Node></DiagramLayout></Both>
      <WithTemplate template="Chain"><DiagramLayout><Node><Diagram caption="own" location="A.B"/></Node></DiagramLayout></WithTemplate>
      <Broken template="Nowhere"/>
      <Ring template="RingA"/>
      <FenShiChart><DiagramLayout><Node><Diagram caption="public" location="A.B"/></Node></DiagramLayout></FenShiChart>
      <Index><FenShiChart><DiagramLayout><Node><Diagram caption="index" location="A.B"/></Node></DiagramLayout></FenShiChart></Index>
    </Public>
    <Securities><FenShiChart><DiagramLayout><Node/></DiagramLayout></FenShiChart></Securities>
  </default>
  <Level2><Public><OnlyLevel2><DiagramLayout><Node/></DiagramLayout></OnlyLevel2></Public></Level2>
</root>)";

// Holds a second "Both" to win over the built-in one, and "Other", which only this text has. It
// lacks "Only", so a lookup of that page has to go on to the built-in document.
const char* kInstall = R"(<?xml version="1.0" encoding="GB2312"?>
<root><default><Public>
  <Both><DiagramLayout><Node><Diagram caption="install" location="A.B"/></Node></DiagramLayout></Both>
  <Other/>
</Public></default></root>)";

std::string firstCaption(const std::string& path)
{
    TiXmlDocument document;
    if (!pagelayout::LoadLayoutDocument(path, document))
        return "<none>";
    // TiXmlHandle passes a null element down the chain, so a page without one of these levels ends
    // in a null diagram instead of a crash.
    const TiXmlElement* diagram = TiXmlHandle(document.RootElement())
                                      .FirstChildElement("DiagramLayout")
                                      .FirstChildElement("Node")
                                      .FirstChildElement("Diagram")
                                      .ToElement();
    // The attribute text belongs to the local document. It is copied into the returned string
    // before that document is destroyed.
    return diagram && diagram->Attribute("caption") ? diagram->Attribute("caption") : "";
}

TEST(HolderPageLayoutTest, DocumentsTemplatesAndTheWholePathRule)
{
    // The texts are shared by all lookups and outlive the test body, which is why this test and
    // the other plain ones clear them at the end.
    pagelayout::LoadPageLayoutTexts(kBuiltin, kInstall);
    struct Case {
        const char* path;
        const char* caption;
    } cases[] = {
        {"default/Public/Both", "install"},       // install document first
        {"default/Public/Only", "builtin"},       // the install document lacks the page
        {"default/Public/WithTemplate", "T"},     // a template (naming a template) replaces the body
        {"default/Public/Broken", "<none>"},      // a template that leads nowhere
        {"default/Public/Ring", "<none>"},        // templates naming each other
        {"Level2/Public/OnlyLevel2", ""},         // present, though no page path reaches it
        {"default/Public/Missing", "<none>"},
    };
    // "WithTemplate" is the longest way: it names "Chain", "Chain" names "Body", and the caption
    // is "T" instead of the page's own "own". "Ring" has to end as a failed load rather than
    // follow its two templates for ever.
    for (const Case& c : cases)
        EXPECT_EQ(firstCaption(c.path), c.caption) << c.path;
    // "Other" stands only in the install document; its parent exists in both: no mixing.
    EXPECT_NE(pagelayout::FindLayoutElement("default/Public/Other"), nullptr);
    // The search takes the whole path in one document or fails. It does not find "Other" in the
    // install text and then look for the rest in the built-in one.
    EXPECT_EQ(pagelayout::FindLayoutElement("default/Public/Other/Deeper"), nullptr);
    TiXmlDocument document;
    // A loaded page becomes a document of its own whose top element is called "root", whatever the
    // page's name, so readers can start from the same element for each page.
    ASSERT_TRUE(pagelayout::LoadLayoutDocument("default/Public/Only", document));
    EXPECT_STREQ(document.RootElement()->Value(), "root");
    pagelayout::ClearPageLayouts();
}

TEST(HolderPageLayoutTest, PathsByCategoryAndMarket)
{
    // The built-in text matters here: for indexes the path depends on which pages are loaded.
    pagelayout::LoadPageLayoutTexts(kBuiltin, "");
    struct Case {
        common::CodeID code;
        const char* name;
        const char* path;
    } cases[] = {
        {{0, 0, ""}, "FenShiChart", "default/Public/FenShiChart"},
        {{0, 0, "600000"}, "FenShiChart", "default/Public/FenShiChart"},
        {{1, 0, "510050"}, "FenShiChart", "default/Securities/FenShiChart"},
        {{3, 1, "112233"}, "FenShiChart", "default/Securities/FenShiChart"},
        {{2, 0, "000001"}, "FenShiChart", "default/Public/Index/FenShiChart"},
        {{2, 0, "000001"}, "TechAnalysis", "default/Public/TechAnalysis"}, // no index page: Public
        {{2, 5, "OAMV01"}, "TechAnalysis", "default/OAMV/TechAnalysis"},   // never falls back
        {{4, 6, "880001"}, "FenShiChart", "default/BlockDetail/FenShiChart"},
        {{7, 0, "X"}, "FenShiChart", "default/Public/FenShiChart"},
    };
    // The code's fields are kind, market and code. Kinds 1 and 3 lead to Securities, 4 to
    // BlockDetail, and 0 and the unknown 7 to Public. Kind 2 takes Public/Index if the page stands
    // there: FenShiChart does, TechAnalysis does not and drops to Public. A path is an answer even
    // if no such page is loaded, as default/OAMV/TechAnalysis shows.
    for (const Case& c : cases)
        EXPECT_EQ(pagelayout::BuildLayoutPath(c.name, c.code), c.path) << c.path;
    EXPECT_EQ(pagelayout::BuiltinResourceId(0), 3154u);
    EXPECT_EQ(pagelayout::BuiltinResourceId(4), 3171u);
    EXPECT_EQ(pagelayout::BuiltinResourceId(9), 3184u);
    // 10 lies beyond the editions with an id of their own and gets the same resource as 0.
    EXPECT_EQ(pagelayout::BuiltinResourceId(10), 3154u);
    pagelayout::ClearPageLayouts();
}

TEST(HolderPageLayoutTest, AttributeReaders)
{
    struct Number {
        const char* text;
        double value;
    } numbers[] = {{"", 0}, {nullptr, 0}, {" 1", 1}, {"0.5", 0.5}, {"200px", 200}, {"0x10", 0}, {"abc", 0}, {"  270 ", 270}};
    // Leading blanks are skipped and reading stops at the first character that is no part of a
    // decimal number: "200px" gives 200. "0x10" gives 0 because it stops at the x; a plain strtod
    // would read it as hexadecimal 16. Null and text without a number count as 0.
    for (const Number& n : numbers)
        EXPECT_DOUBLE_EQ(pagelayout::ReadNumber(n.text), n.value) << (n.text ? n.text : "null");
    EXPECT_EQ(pagelayout::ReadInt(" 1"), 1);
    EXPECT_EQ(pagelayout::ReadInt(""), 0);
    struct Style {
        const char* position;
        const char* style;
        bool region;
        DWORD code;
    } styles[] = {
        {"T", "adaptive", true, 0x21},  {"b", "minsize", false, 0x42}, {"L", "compact", true, 0x33},
        {"L", "compact", false, 0x13},  {"R", "default", true, 0x14},  {"r", nullptr, false, 0x14},
        {"x", "adaptive", true, 0},     {"", "adaptive", true, 0},
    };
    // The low hex digit is the side, in either letter case: T 1, B 2, L 3, R 4. The high digit is
    // the style: default or none 1, adaptive 2, compact 3, minsize 4. "compact" counts only on a
    // region, so "L" gives 0x33 there and 0x13 elsewhere. An unknown side makes the whole code 0,
    // whatever the style.
    for (const Style& s : styles)
        EXPECT_EQ(pagelayout::ReadTabStyle(s.position, s.style, s.region), s.code) << s.position;
}

// These tests take pages straight from a CLayerCache and build no holder or view; the fixture
// supplies only its set-up and tear-down.
class HolderPageLayerTest : public HolderFixture {};

TEST_F(HolderPageLayerTest, TheBuiltinFenShiChartPageBuildsItsTree)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    CLayerCache cache(nullptr);
    auto layer = cache.GetLayer("FenShiChart", common::CodeID(0, 0, "600000"));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->m_tab);
    // 0x13 is side 3, left, with style 1. The strip of the page itself is thus coded differently
    // from the region strip further down, which has 0x31 for top and compact.
    EXPECT_EQ(layer->m_tab->GetStyle(), 0x13u);
    // The page names stand in tab order, so an index into the strip is also an index into this
    // list.
    EXPECT_EQ(layer->m_tabPages, (std::vector<std::string>{"FenShiChart", "TechAnalysis", "F10Info", "DealDetail"}));
    const CRegionNode& root = layer->m_root;
    EXPECT_EQ(root.m_kind, 'R');
    EXPECT_EQ(root.m_fix, 1);
    EXPECT_EQ(root.m_clickHideKey, "fenshir");
    // A split node has both children. The assertion stops the test here because the lines below
    // follow these pointers without a check.
    ASSERT_TRUE(root.m_first && root.m_second);
    EXPECT_EQ(root.m_first->m_kind, 'B');
    EXPECT_EQ(root.m_first->m_clickHideKey, "fenshib");
    EXPECT_DOUBLE_EQ(root.m_second->m_size, 560);
    EXPECT_DOUBLE_EQ(root.m_second->m_first->m_size, 270);
    EXPECT_EQ(root.m_second->m_second->m_location, 'R');
    const CRegionNode* news = root.m_first->m_second;
    EXPECT_DOUBLE_EQ(news->m_size, 250);
    EXPECT_EQ(news->m_tab.GetStyle(), 0x31u); // "T" "compact" on a region
    // The five diagrams share one region behind its tabs, and they are checked by position, so
    // their order in the page text matters.
    ASSERT_EQ(news->m_diagrams.size(), 5u);
    EXPECT_EQ(news->m_diagrams[1]->caption, "个股新闻");
    EXPECT_EQ(news->m_diagrams[4]->caption, "大股东");
    // The leading blank belongs to the value: text parameters are kept as written, unlike numbers,
    // whose leading blanks are skipped.
    EXPECT_EQ(news->m_diagrams[0]->parameters.GetString("titleBlock", ""), " 所属板块");
    // "union" diagrams are shared; the news and holder diagrams are private.
    EXPECT_TRUE(diagramFactory().IsShared(news->m_diagrams[0]->diagram));
    EXPECT_FALSE(diagramFactory().IsShared(news->m_diagrams[1]->diagram));
    // The diagram is told its caption and location joined by a colon, and exactly once.
    EXPECT_EQ(diagramLog().matching("DiagramAnnounceReport", "SetStrAttr 个股公告:Quoteboard.DiagramAnnounceReport").size(), 1u);
}

TEST_F(HolderPageLayerTest, CompositionPagesGetLayersOfTheirOwn)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    CLayerCache cache(nullptr);
    const common::CodeID code(0, 0, "600000");
    auto stock = cache.GetLayer("multistock", code);
    auto period = cache.GetLayer("multiperiod", code);
    ASSERT_TRUE(stock && period);
    EXPECT_NE(stock, period);
    EXPECT_EQ(stock->m_name, "multistock");
    EXPECT_EQ(period->m_name, "multiperiod");
    EXPECT_EQ(cache.GetLayer("multistock", code), stock); // cached
    std::vector<std::string> compositions;
    // The composition name is the last word of a Create line, so everything after the final blank
    // is taken. The filter guarantees that there is a blank to find.
    for (const auto& call : diagramLog().matching(" Create "))
        compositions.push_back(call.substr(call.rfind(' ') + 1));
    EXPECT_NE(std::find(compositions.begin(), compositions.end(), "multistock"), compositions.end());
    EXPECT_NE(std::find(compositions.begin(), compositions.end(), "multiperiod"), compositions.end());
    // Both names are served by the one page "Composition", so the path alone would give them the
    // same key and the second would get the first one's layer. The name after the bar keeps them
    // apart.
    EXPECT_EQ(CLayerCache::CacheKey("multistock", code, nullptr), "default/Public/Composition|multistock");
}

TEST_F(HolderPageLayerTest, RootSettingsOfSelfAndQuoteBrowser)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    CLayerCache cache(nullptr);
    auto self = cache.GetLayer("Self", common::CodeID());
    auto browser = cache.GetLayer("QuoteBrowser", common::CodeID());
    ASSERT_TRUE(self && browser);
    EXPECT_EQ(self->m_root.m_kind, 'N'); // "BlockList" keeps a plain separator
    EXPECT_EQ(browser->m_root.m_kind, 'L');
    EXPECT_TRUE(browser->m_root.m_clickHideKey.empty());
    // Uses count and not the index operator, which would itself add the entry it looks for.
    // Building the page must leave no stored setting under this name.
    EXPECT_TRUE(storedClickHide.count("BlockList") == 0);
}

TEST_F(HolderPageLayerTest, ADiagramThatRefusesItsParametersFailsThePage)
{
    const char* text = R"(<root><default><Public>
      <Bad><DiagramLayout><Node location="L"><Diagram location="Quoteboard.RefuseMe"/></Node>
           <Node location="R"><Diagram location="Quoteboard.Fine"/></Node></DiagramLayout></Bad>
      <Holes><DiagramLayout><Node><Diagram caption="a" location="Quoteboard.UnknownThing"/>
           <Diagram caption="b" location="Quoteboard.Fine"/></Node></DiagramLayout></Holes>
      <Empty><DiagramLayout/></Empty>
    </Public></default></root>)";
    pagelayout::LoadPageLayoutTexts(text, "");
    CLayerCache cache(nullptr);
    // One refusal is enough: the right node's diagram is fine, yet no layer comes back. The
    // refused diagram is still released, and only once.
    EXPECT_FALSE(cache.GetLayer("Bad", common::CodeID()));
    EXPECT_EQ(diagramLog().matching("RefuseMe", "Release").size(), 1u);
    // A layout without a single Node has no root region to build, so it gives no layer either.
    EXPECT_FALSE(cache.GetLayer("Empty", common::CodeID()));
    auto holes = cache.GetLayer("Holes", common::CodeID());
    ASSERT_TRUE(holes);
    ASSERT_EQ(holes->m_root.m_diagrams.size(), 2u);
    // A diagram that cannot be created does not fail the page, unlike one that refuses its
    // parameters. Its entry stays with a null pointer, so positions still match the page text, and
    // code that walks m_diagrams has to expect null.
    EXPECT_EQ(holes->m_root.m_diagrams[0]->diagram, nullptr);
    EXPECT_NE(holes->m_root.m_diagrams[1]->diagram, nullptr);
}

} // namespace

namespace {

TEST(HolderBuiltinLayoutsTest, EveryPageOfEveryGroupIsThere)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    // Each list is one string joined from adjacent literals. The blank at the end of a line is
    // needed, or the last name would run into the first of the next line.
    const std::pair<const char*, const char*> groups[] = {
        {"default/Public/",
         "QuoteBrowser FenShiChart TechAnalysis F10Info F10InfoFullScreen DealDetail PriceBook InfoXXDL "
         "AnalyseOption AnalyseReport BlockMonitor Composition DepthAnalysis DiagramiTPTechKLine "
         "DiagramJiangeHexagon DiagramJiangeSquare DiagramReactOfHistory DiagramSort MiniQuote QuoteReport Self "
         "SelfEx SelfFinance SelfSetting Block ShortWizard SkyMap StockAndInfo AHRelated HKStockConnect Home"},
        {"default/Public/Index/", "FenShiChart TechAnalysis DealDetail PriceBook F10Info F10InfoFullScreen InfoXXDL"},
        {"default/OAMV/", "FenShiChart TechAnalysis"},
        {"default/BlockDetail/", "FenShiChart TechAnalysis DealDetail"},
        {"default/Securities/", "FenShiChart TechAnalysis F10Info F10InfoFullScreen DealDetail PriceBook"},
        {"SingleDiagram/", "SingleImpliedVolatilityFenshi SingleImpliedVolatilityKLine"},
    };
    for (const auto& [group, names] : groups) {
        std::istringstream list(names);
        for (std::string name; list >> name;) {
            TiXmlDocument document;
            EXPECT_EQ(pagelayout::LoadLayoutDocument(group + name, document), 1) << group << name;
            // A failed load above does not stop the test, so the root is checked for null before
            // its child is read. The test then goes on and reports each absent page by group and
            // name.
            EXPECT_NE(document.RootElement() ? document.RootElement()->FirstChildElement("DiagramLayout") : nullptr,
                      nullptr)
                << group << name;
        }
    }
    // The full-screen F10 pages are the template's body.
    TiXmlDocument f10;
    ASSERT_TRUE(pagelayout::LoadLayoutDocument("default/Securities/F10InfoFullScreen", f10));
    // The tab strip comes along with the template's body, so its active_index shows that the body
    // was really put in place.
    EXPECT_STREQ(f10.RootElement()->FirstChildElement("Tab")->Attribute("active_index"), "2");
    pagelayout::ClearPageLayouts();
}

// Every edition's shipped pages reach the web entries: the home page has the 7x24 news as a tab
// of its upper right corner, and the watch list's quote page has the watch-alert column.
TEST(HolderBuiltinLayoutsTest, EveryEditionReachesTheNewsDiagramAndTheWatchAlertColumn)
{
    for (const char* file : {"3154-diagramlayout", "3171-pagelayout", "3177-pagelayout", "3178-pagelayout",
                             "3180-pagelayout", "3182-pagelayout", "3184-pagelayout"}) {
        // A file that cannot be opened leaves the text empty. The failure then shows at the first
        // count below, with the file's name.
        std::ifstream in(testpaths::sourceFolder(std::string("/lang/resources/xml/") + file + ".xml"));
        std::ostringstream text;
        text << in.rdbuf();
        pagelayout::LoadPageLayoutTexts(Convert::utf8_2_gbk(text.str()), "");
        // The diagrams of a page with the parameters each names, and the node each sits in.
        auto find = [](const std::string& page, const char* location) {
            TiXmlDocument document;
            // The lambda's return type is deduced, so both returns must have the same type; an
            // empty brace pair would not do.
            if (!pagelayout::LoadLayoutDocument(page, document))
                return std::vector<std::pair<std::string, std::map<std::string, std::string>>>{};
            std::vector<std::pair<std::string, std::map<std::string, std::string>>> diagrams;
            // A std::function held by reference lets the walk call itself, which a lambda stored
            // with auto could not do by its own name.
            std::function<void(const TiXmlElement*)> walk = [&](const TiXmlElement* node) {
                for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
                    const char* where = child->Attribute("location");
                    // The location is tested before the string is built from it, since most
                    // elements may lack the attribute and a string cannot be made from null.
                    if (child->ValueStr() == "Diagram" && where && std::string(where) == location) {
                        std::map<std::string, std::string> params;
                        // A Param without a name goes under the empty key and one without a value
                        // becomes empty text. If a name occurs twice, the later value wins.
                        for (const TiXmlElement* p = child->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param"))
                            params[p->Attribute("name") ? p->Attribute("name") : ""] = p->Attribute("value") ? p->Attribute("value") : "";
                        // The first half of the pair describes the node around the diagram, not
                        // the diagram: "tab" if that node has a tab_bar attribute.
                        diagrams.push_back({node->Attribute("tab_bar") ? "tab" : "", params});
                    }
                    walk(child);
                }
            };
            walk(document.RootElement());
            return diagrams;
        };
        const auto news = find("default/Public/Home", "Infopop.QuoteBrowserEx");
        // Exactly one match is required before element 0 is read below; two copies on the page
        // would fail as well as none.
        ASSERT_EQ(news.size(), 1u) << file;
        EXPECT_EQ(news[0].first, "tab") << file;
        EXPECT_EQ(news[0].second.at("title"), "7*24小时") << file;
        EXPECT_FALSE(news[0].second.at("option").empty()) << file << ": without an option nothing opens";
        const auto watchList = find("default/Public/Self", "Quoteboard.DiagramQuoteReportSelfBlock");
        ASSERT_EQ(watchList.size(), 1u) << file;
        // Splits at commas and compares whole ids, so "1,5,10039" counts one hit while "110039"
        // counts none. A plain text search would accept both.
        std::istringstream columns(watchList[0].second.at("colInfo"));
        std::vector<std::string> ids;
        for (std::string id; std::getline(columns, id, ',');)
            ids.push_back(id);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "10039"), 1) << file;
        EXPECT_EQ(ids.front(), "1") << file << ": the row number stays first";
        // Cleared inside the loop, so that no page of one edition can answer a lookup meant for
        // the next.
        pagelayout::ClearPageLayouts();
    }
}

} // namespace

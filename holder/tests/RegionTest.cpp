// The region tree: layout vectors, zoom, a region's release of a shared diagram that outlives
// it, the separator's drag and click by injected mouse, and golden pictures of the built-in "FenShiChart" page with the test module's diagrams.
#include "GoldenImage.h"
#include "HolderTestSupport.h"
#include "platform/headless.h"

using namespace holder;
using namespace holder_test;

namespace {

struct Split {
    CRegionNode root, first, second;
    Split(char letter, char otherLetter, char kind = 'N')
    {
        root.m_first = &first;
        root.m_second = &second;
        first.m_parent = second.m_parent = &root;
        first.m_location = letter;
        second.m_location = otherLetter;
        root.m_kind = kind;
    }
    ~Split() { root.m_first = root.m_second = nullptr; }
};

int height(const RECT& r) { return r.bottom - r.top; }
int width(const RECT& r) { return r.right - r.left; }

TEST(HolderRegionLayoutTest, ExtentsOfTheFirstChild)
{
    const int line = HorizontalLine();
    struct Case {
        const char* what;
        double f, fMin, fMax, s;
        char kind;
        int first, separator, second;
    } cases[] = {
        {"0.3 of 1000", 0.3, 0, 0, 0, 'N', 300, line, 1000 - 300 - line},
        {"second 200 pixels", 0, 0, 0, 200, 'N', 800, line, 200 - line},
        {"second half", 0, 0, 0, 0.5, 'N', 500, line, 500 - line},
        {"min 400 wins over 0.3", 0.3, 400, 0, 0, 'N', 400, line, 600 - line},
        {"max 250 wins over min 400", 0.3, 400, 250, 0, 'N', 250, line, 750 - line},
        {"whole extent, positive size", 1000, 0, 0, 0, 'N', 1000, line, 0},
        {"whole extent, no size", 0, 0, 0, 0, 'N', 0, line, 1000 - line},
        // Sizes of a hostile layout beyond any int: laid out as the largest sizes.
        {"first size beyond an int", 1e20, 0, 0, 0, 'N', 1000, line, 0},
        {"second size beyond an int", 0, 0, 0, 1e20, 'N', 0, line, 1000 - line},
        {"maximum beyond an int", 0.3, 0, 1e300, 0, 'N', 300, line, 700 - line},
        {"no separator", 0.5, 0, 0, 0, 'X', 500, 0, 500},
        {"collapsible bar", 0.5, 0, 0, 0, 'T', 500, HorizontalBar(), 500 - HorizontalBar()},
    };
    for (const Case& c : cases) {
        Split split('T', 'B', c.kind);
        split.first.m_size = c.f;
        split.first.m_minSize = c.fMin;
        split.first.m_maxSize = c.fMax;
        split.second.m_size = c.s;
        LayoutNode(&split.root, 0, 0, 100, 1000);
        EXPECT_EQ(height(split.first.m_rect), c.first) << c.what;
        EXPECT_EQ(height(split.root.m_separator), c.separator) << c.what;
        EXPECT_EQ(height(split.second.m_rect), c.second) << c.what;
        EXPECT_EQ(width(split.second.m_rect), 100) << c.what;
    }
}

TEST(HolderRegionLayoutTest, LetterRulesCollapseAndZoom)
{
    {
        Split split('t', 'B'); // a lower-case first letter: neither child is laid out
        split.first.m_size = 0.5;
        LayoutNode(&split.root, 0, 0, 100, 1000);
        EXPECT_TRUE(::IsRectEmpty(&split.first.m_rect));
        EXPECT_TRUE(::IsRectEmpty(&split.second.m_rect));
    }
    {
        Split split('L', 'R', 'L'); // left/right with the right side collapsed
        split.root.m_state = 'R';
        LayoutNode(&split.root, 0, 0, 1000, 100);
        EXPECT_EQ(width(split.first.m_rect), 1000 - VerticalBar());
        EXPECT_EQ(width(split.root.m_separator), VerticalBar());
        EXPECT_EQ(width(split.second.m_rect), 0);
        split.root.m_state = 'L';
        LayoutNode(&split.root, 0, 0, 1000, 100);
        EXPECT_EQ(width(split.first.m_rect), 0);
        EXPECT_EQ(split.second.m_rect.left, VerticalBar());
    }
    {
        Split split('T', 'B');
        split.first.m_size = 0.5;
        CDiagramInfo info;
        split.second.m_zoomed = &info; // a zoomed second child takes the area
        LayoutNode(&split.root, 0, 0, 100, 1000);
        EXPECT_EQ(height(split.first.m_rect), 0);
        EXPECT_EQ(height(split.second.m_rect), 1000);
        split.second.m_zoomed = nullptr;
    }
    {
        Split split('T', 'B');
        LayoutNode(&split.root, 0, 0, 0, 50); // an empty rectangle
        EXPECT_TRUE(::IsRectEmpty(&split.root.m_separator));
    }
}

// A shared diagram outlives the region that goes while another region holds it or private
// diagrams remain; its pushes then must not find the freed region. The region that goes clears
// the diagram's region only when it is its own.
TEST(HolderRegionReleaseTest, ARegionThatGoesLeavesNoSharedDiagramPointingAtIt)
{
    FakeMainWnd mainWnd;
    installTestServices(&mainWnd);
    int created = 0;
    IDrawBase* alone = diagramFactory().CreateDiagram("Quoteboard.DiagramDetachPrivate", 0, &created);
    IDrawBase* shared = diagramFactory().CreateDiagram("Quoteboard.DiagramDetachShared", 1, &created);
    ASSERT_TRUE(alone && shared);
    ASSERT_EQ(diagramFactory().CreateDiagram("Quoteboard.DiagramDetachShared", 1, &created), shared);
    auto holding = [shared] {
        auto* region = new CRegionNode(nullptr);
        auto info = std::make_unique<CDiagramInfo>();
        info->diagram = shared;
        region->m_diagrams.push_back(std::move(info));
        return region;
    };
    CRegionNode* first = holding();
    CRegionNode* second = holding();
    shared->SetRegionNode(first);
    delete second; // not the diagram's region: left as it is
    EXPECT_EQ(shared->GetRegionNode(), first);
    delete first; // no holder left, but a private diagram remains: the shared one lives on
    ASSERT_EQ(diagramFactory().SharedCount(), 1u);
    EXPECT_EQ(shared->GetRegionNode(), nullptr);
    diagramFactory().ReleaseDiagram(alone); // the last private one: the shared one goes too
    EXPECT_EQ(diagramFactory().SharedCount(), 0u);
    resetServices();
}

const char* kSplitPages = R"(<root><default><Public>
  <Split><DiagramLayout>
    <Node location="T" size="0.5"><Diagram caption="上" location="Quoteboard.Top"/></Node>
    <Node location="B"><Diagram caption="下" location="Quoteboard.Bottom"/></Node>
  </DiagramLayout></Split>
  <Pixels><DiagramLayout>
    <Node location="L" size="500"><Diagram caption="左" location="Quoteboard.Left"/></Node>
    <Node location="R"><Diagram caption="右" location="Quoteboard.Right"/></Node>
  </DiagramLayout></Pixels>
  <Collapse><DiagramLayout>
    <rootNode click_hide="B" click_hide_id="k1"/>
    <Node location="T" size="0.5"><Diagram caption="上" location="Quoteboard.Top"/></Node>
    <Node location="B"><Diagram caption="下" location="Quoteboard.Bottom"/></Node>
  </DiagramLayout></Collapse>
  <Fixed><DiagramLayout>
    <rootNode fix="1"/>
    <Node location="T" size="0.5"><Diagram caption="上" location="Quoteboard.Top"/></Node>
    <Node location="B"><Diagram caption="下" location="Quoteboard.Bottom"/></Node>
  </DiagramLayout></Fixed>
</Public></default></root>)";

class HolderSeparatorDragTest : public HolderFixture {
protected:
    CRegionNode& Root() { return holder->View()->CurrentLayer()->m_root; }
    void Drag(POINT from, POINT to, bool escape = false)
    {
        platform::injectMouseMove(from.x, from.y);
        platform::injectMouseButton(platform::MouseButton::Left, true, from.x, from.y);
        if (to.x != from.x || to.y != from.y)
            platform::injectMouseMove(to.x, to.y);
        if (escape)
            platform::injectKey(VK_ESCAPE, true);
        platform::injectMouseButton(platform::MouseButton::Left, false, to.x, to.y);
        Pump();
    }
};

TEST_F(HolderSeparatorDragTest, DragKeepsTheUnitAndStaysOffTheEnds)
{
    pagelayout::LoadPageLayoutTexts(kSplitPages, "");
    MakeHolder("DiagramView", "Split", 400, 1000);
    ASSERT_EQ(LayerName(), "Split");
    ASSERT_EQ(Root().m_separator.top, 500);
    Drag({200, 501}, {200, 601});
    EXPECT_DOUBLE_EQ(Root().m_first->m_size, 0.6); // a fraction stays a fraction
    EXPECT_EQ(Root().m_separator.top, 600);
    Drag({200, 601}, {200, 20}); // 15 % of 1000 from the top at least
    EXPECT_DOUBLE_EQ(Root().m_first->m_size, 0.15);
    Drag({200, 151}, {200, 990});
    EXPECT_EQ(Root().m_separator.bottom, 850);
    Drag({200, Root().m_separator.top + 1}, {200, 500}, true); // Esc gives the drag up
    EXPECT_EQ(Root().m_separator.bottom, 850);
}

TEST_F(HolderSeparatorDragTest, PixelSizesStayPixels)
{
    pagelayout::LoadPageLayoutTexts(kSplitPages, "");
    MakeHolder("DiagramView", "Pixels", 1000, 300);
    ASSERT_EQ(Root().m_separator.left, 500);
    Drag({501, 100}, {401, 100});
    EXPECT_DOUBLE_EQ(Root().m_first->m_size, 400);
}

TEST_F(HolderSeparatorDragTest, AClickCollapsesAndTheStateIsStoredUnderItsKey)
{
    pagelayout::LoadPageLayoutTexts(kSplitPages, "");
    MakeHolder("DiagramView", "Collapse", 400, 1000);
    EXPECT_EQ(storedClickHide["k1"], "BN");
    const int top = Root().m_separator.top;
    Drag({200, top + 2}, {200, top + 2});
    EXPECT_EQ(storedClickHide["k1"], "TB"); // bottom collapsed, arrow up
    EXPECT_EQ(height(Root().m_second->m_rect), 0);
    EXPECT_EQ(Root().m_separator.bottom, 1000);
    Drag({200, 997}, {200, 997});
    EXPECT_EQ(storedClickHide["k1"], "BN"); // twice: back where it was
    storedClickHide["k1"] = "TB";
    Root().UpdateSeparators(); // every region with the key reads it at its next layout
    EXPECT_EQ(Root().m_kind, 'T');
    EXPECT_EQ(Root().m_state, 'B');
}

TEST_F(HolderSeparatorDragTest, AFixedPlainSeparatorIsNoTarget)
{
    pagelayout::LoadPageLayoutTexts(kSplitPages, "");
    MakeHolder("DiagramView", "Fixed", 400, 1000);
    int code = 0;
    EXPECT_EQ(Root().HitTest(POINT{200, 501}, code), 0);
    Drag({200, 501}, {200, 700});
    EXPECT_EQ(Root().m_separator.top, 500);
}

// ---- the built-in "FenShiChart" page ----

class HolderFenShiChartPageTest : public HolderFixture {
protected:
    void Open()
    {
        pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
        MakeHolder("DiagramView", "FenShiChart", 1200, 800, "600000", 0x1101);
    }
    CRegionNode& Root() { return holder->View()->CurrentLayer()->m_root; }
    ::testing::AssertionResult Golden(const std::string& name)
    {
        // The strips draw a tab under the mouse as hot: the mouse rests outside the page.
        platform::injectMouseMove(1900, 1060);
        Pump();
        HBITMAP picture = platform::renderWindow(holder->GetSafeHwnd(), false);
        auto result = quorvin_test::matchesGolden(picture, name);
        DeleteObject(picture);
        return result;
    }
};

TEST_F(HolderFenShiChartPageTest, LaidOutWithItsTabStrips)
{
    Open();
    ASSERT_EQ(LayerName(), "FenShiChart");
    // The page's security reached the diagrams (it is not made current: no code list yet).
    EXPECT_FALSE(diagramLog().matching("DiagramRStockTitleEx#", "SetCodeProperty 600000").empty());
    // The right part is 560 wide with the root's bar, split into two columns of 270.
    EXPECT_EQ(width(Root().m_second->m_rect) + VerticalBar(), 560);
    EXPECT_EQ(width(Root().m_second->m_first->m_rect), 270);
    EXPECT_TRUE(Golden("fenshichart_page"));
}

TEST_F(HolderFenShiChartPageTest, CollapsedRootKeepsTheRightStrip)
{
    storedClickHide["fenshir"] = "LR"; // the right side collapsed
    Open();
    EXPECT_EQ(width(Root().m_second->m_rect), 270);
    EXPECT_EQ(width(Root().m_second->m_first->m_rect), 270);
    EXPECT_EQ(width(Root().m_second->m_second->m_rect), 0);
    EXPECT_EQ(Root().m_separator.right, Root().m_rect.right - 270);
    EXPECT_TRUE(Golden("fenshichart_collapsed"));
}

TEST_F(HolderFenShiChartPageTest, AZoomedDiagramFillsItsTopmostZoomedAncestor)
{
    Open();
    CRegionNode* chart = Root().m_first->m_first;
    ASSERT_EQ(chart->m_diagrams.size(), 1u);
    EXPECT_EQ(chart->ZoomRegion(chart->m_diagrams[0]->diagram, 1), 1);
    // The root's zoomed first child leaves the 270-pixel strip of the right part.
    EXPECT_EQ(width(chart->m_rect), width(Root().m_rect) - 270 - VerticalBar());
    EXPECT_EQ(height(chart->m_rect), height(Root().m_rect) - HorizontalBar());
    EXPECT_TRUE(Golden("fenshichart_zoomed"));
    EXPECT_EQ(chart->ZoomRegion(chart->m_diagrams[0]->diagram, 0), 1);
    EXPECT_EQ(width(Root().m_second->m_rect) + VerticalBar(), 560);
    EXPECT_EQ(chart->ZoomRegion(nullptr, 1), 0);
}

TEST_F(HolderFenShiChartPageTest, ARegionTabSwitchesTheShownDiagram)
{
    Open();
    CRegionNode* news = Root().m_first->m_second;
    ASSERT_TRUE(news->HasTabStrip());
    diagramLog().clear();
    news->OnTabChanged(news->m_tab.GetAt(2), news->m_tab.GetAt(0));
    EXPECT_EQ(news->m_active, 2);
    EXPECT_EQ(diagramLog().matching("DiagramAnnounceReport#", "f=1").size(), 1u);
    EXPECT_EQ(diagramLog().matching("DiagramBlockDescrip#", "SetStyle 0").size(), 1u);
    news->OnTabChanged(news->m_tab.GetAt(9), news->m_tab.GetAt(2)); // no such tab
    EXPECT_EQ(news->m_active, 2);
    EXPECT_TRUE(Golden("fenshichart_news_tab"));
}

} // namespace

namespace {

TEST_F(HolderFenShiChartPageTest, ADiagramsLinkageRequestOpensOrHidesItsPanelForItsOwnerFirst)
{
    Open();
    CRegionNode* chart = Root().m_first->m_first;
    mainWnd.calls.clear();
    layout.sent.clear();
    CDrawBaseParam param;
    param.SetString("diagram_layout_name", "TechAnalysis");
    chart->PostLinkageMsg(10003, &param, "trade_panel", 0, "trade_owner", 1);
    chart->SendLinkageMsg(10008, nullptr, "trade_panel", 0, "trade_owner", 0);
    chart->SendLinkageMsg(10009, nullptr, "", 0, "trade_owner", 1); // no panel: no panel call
    EXPECT_EQ(mainWnd.calls, (std::vector<std::string>{"ShowPanel trade_panel 1 trade_owner",
                                                        "ShowPanel trade_panel 3 trade_owner"}));
    ASSERT_EQ(layout.sent.size(), 3u);
    EXPECT_EQ(layout.sent[0].msgId, 10003);
    EXPECT_EQ(layout.sent[0].post, 1);
    EXPECT_EQ(layout.sent[0].record.GetParamText("diagram_layout_name"), "TechAnalysis");
    EXPECT_EQ(layout.sent[0].record.GetParamText("view_from"), "DiagramView");
    EXPECT_EQ(layout.sent[1].msgId, 10008);
    EXPECT_EQ(layout.sent[1].post, 0);
    EXPECT_EQ(layout.sent[2].msgId, 10009);
}

TEST_F(HolderFenShiChartPageTest, NotificationsReachTheShownDiagramButTheRefreshesReachThemAll)
{
    Open();
    CRegionNode* news = Root().m_first->m_second; // 所属板块 shown, then the news, notices, reports
    ASSERT_EQ(news->m_diagrams.size(), 5u);
    CDrawBaseParam param;
    diagramLog().clear();
    news->OnLayoutNotify(1020, &param);
    news->OnLayoutNotify(1002, &param);
    news->OnLayoutNotify(1013, &param);
    EXPECT_EQ(diagramLog().matching("OnLayoutNotify 1020").size(), 5u);
    EXPECT_EQ(diagramLog().matching("OnLayoutNotify 1002").size(), 5u);
    ASSERT_EQ(diagramLog().matching("OnLayoutNotify 1013").size(), 1u);
    EXPECT_EQ(diagramLog().matching("DiagramBlockDescrip#", "OnLayoutNotify 1013").size(), 1u);
    // The strip's setting button is the diagram's own command, at the tab it belongs to.
    diagramLog().clear();
    news->OnTabMenu(1, 5, 7);
    news->OnTabMenu(9, 5, 7);
    ASSERT_EQ(diagramLog().matching("OnUserCommand").size(), 1u);
    EXPECT_EQ(diagramLog().matching("DiagramAnnounceReport#", "OnUserCommand 5,7").size(), 1u);
}

// An index's time-sharing page (上证指数): the chart fills the left column from the top to the
// foot; no sector description stands under it (an index belongs to no sector), and the right
// column holds the title, the index list and the ticks.
TEST_F(HolderFenShiChartPageTest, AnIndexPageGivesTheWholeLeftColumnToTheChart)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    MakeHolder("DiagramView", "FenShiChart", 1200, 800, "000001", 0x1100);
    ASSERT_EQ(LayerName(), "FenShiChart");
    EXPECT_FALSE(diagramLog().matching("DiagramIndex#", "SetCodeProperty 000001").empty());
    EXPECT_TRUE(diagramLog().matching("DiagramBlockDescrip#", "").empty());
    CRegionNode* left = Root().m_first;
    ASSERT_TRUE(left->IsLeaf());
    EXPECT_EQ(left->m_rect.top, 0);
    EXPECT_EQ(left->m_rect.bottom, 800);
    EXPECT_TRUE(Golden("index_fenshichart_page"));
}

TEST(HolderRegionLayoutTest, AnArrowWiderThanItsSeparatorStartsAtTheSeparator)
{
    Split split('T', 'B');
    split.root.SetClickHide("T", ""); // a collapsible separator: bar and arrow
    LayoutNode(&split.root, 0, 0, 41, 40);
    split.root.m_separator = RECT{0, 20, 41, 23}; // thinner than the arrow (5 rows)
    HBITMAP bitmap = quorvin_test::paintCase(41, 40, [&](HDC dc) { split.root.DrawSeparator(dc); });
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The up arrow's apex column, on the separator's rows and just below them.
    EXPECT_EQ(GetPixel(dc, 20, 21), RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(dc, 20, 23), RGB(200, 200, 200));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

} // namespace

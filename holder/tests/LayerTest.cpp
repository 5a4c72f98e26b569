// Layers: keys, wheel and mouse routing, the 1007 veto reaching every page, data requests with
// the diagrams' tags, the layer tab strip and the layer strip's band.
#include "HolderTestSupport.h"

using namespace holder;
using namespace holder_test;

namespace {

// Every diagram has a location of its own, so a log line shows which leaf was reached. "Two"
// splits at 0.5: in a view 1000 wide, x = 10 to 120 lies in the KeyA leaf and x = 800 in the KeyB
// leaf. In "Tabbed" the first tab names the page itself, and the third leads to "One" under the
// caption 基本资料, which tab switching treats apart. "TopTab" has its strip on the top side, where
// the gap rule differs.
const char* kPages = R"(<root><default><Public>
  <Two><DiagramLayout>
    <Node location="L" size="0.5"><Diagram caption="甲" location="Quoteboard.KeyA"/></Node>
    <Node location="R"><Diagram caption="乙" location="Quoteboard.KeyB"/></Node>
  </DiagramLayout></Two>
  <One><DiagramLayout><Node><Diagram caption="丙" location="Quoteboard.WheelC"/></Node></DiagramLayout></One>
  <Tabbed>
    <Tab tab_bar_pos="L" tab_bar_style="default" active_index="0">
      <Node caption="一" layout="Tabbed"/><Node caption="二" layout="Two"/><Node caption="基本资料" layout="One"/>
    </Tab>
    <DiagramLayout><Node><Diagram caption="丁" location="Quoteboard.D"/></Node></DiagramLayout>
  </Tabbed>
  <TopTab><Tab tab_bar_pos="T"><Node caption="a" layout="One"/></Tab>
    <DiagramLayout><Node><Diagram caption="戊" location="Quoteboard.E"/></Node></DiagramLayout></TopTab>
</Public></default></root>)";

class HolderLayerTest : public HolderFixture {
protected:
    void SetUp() override
    {
        // The pages go in after the base set-up and before a test calls MakeHolder, which asks for
        // a layout by name. The install text stays empty, so these pages are the only ones given.
        HolderFixture::SetUp();
        pagelayout::LoadPageLayoutTexts(kPages, "");
    }
    // Asks the view afresh on each call: after ShowLayer it gives the new page's layer, while a
    // layer kept in a local variable is still the old page's.
    std::shared_ptr<CDiagramLayer> Layer() { return holder->View()->CurrentLayer(); }
};

TEST_F(HolderLayerTest, KeysGoToEveryLeafUntilOneTakesThemThenOnlyToTheActiveRegion)
{
    MakeHolder("DiagramView", "Two", 1000, 400);
    auto layer = Layer();
    diagramLog().clear();
    EXPECT_EQ(layer->OnKey(65, 1, 0), 0); // nobody takes it: both leaves were asked
    EXPECT_EQ(diagramLog().matching("OnKey 65").size(), 2u);
    diagramLog().takeKeys = {"KeyA"};
    diagramLog().clear();
    EXPECT_EQ(layer->OnKey(66, 1, 0), 1);
    EXPECT_EQ(diagramLog().matching("OnKey 66").size(), 1u); // the first took it
    // Before any mouse move the leaf that took a key becomes the active one: its top layer is
    // drawn (a chart's cross cursor placed by the arrows) and the next keys are its own.
    EXPECT_EQ(layer->m_activeRegion, layer->m_root.m_first);
    // KeyA takes nothing from here on but stays the active region. The next key therefore ends in
    // 0 after one leaf was asked, with no second round over the other.
    diagramLog().takeKeys.clear();
    diagramLog().clear();
    EXPECT_EQ(layer->OnKey(68, 1, 0), 0);
    EXPECT_EQ(diagramLog().matching("OnKey 68").size(), 1u);
    // The mouse enters the right leaf: keys go there only.
    layer->OnMouse(0, 0, POINT{800, 100});
    EXPECT_EQ(layer->m_activeRegion, layer->m_root.m_second);
    diagramLog().clear();
    EXPECT_EQ(layer->OnKey(67, 1, 0), 0);
    ASSERT_EQ(diagramLog().matching("OnKey 67").size(), 1u);
    EXPECT_NE(diagramLog().matching("OnKey 67")[0].find("KeyB"), std::string::npos);
}

TEST_F(HolderLayerTest, TheWheelGoesToTheActiveLeafOrARootLeaf)
{
    MakeHolder("DiagramView", "Two", 1000, 400);
    // All three diagrams are willing to take the wheel, so the 0 below means that no leaf was
    // asked, not that one refused.
    diagramLog().takeWheel = {"KeyA", "KeyB", "WheelC"};
    EXPECT_EQ(Layer()->OnMouseWheel(0, 120, POINT{10, 10}), 0); // no active region, root no leaf
    Layer()->OnMouse(0, 0, POINT{10, 10});
    EXPECT_EQ(Layer()->OnMouseWheel(0, 120, POINT{10, 10}), 1);
    // "One" has a single node, so its root is itself a leaf and gets the wheel without a mouse
    // move first.
    holder->View()->ShowLayer("One", EmptyCodeProperty(), 1);
    EXPECT_EQ(Layer()->OnMouseWheel(0, -120, POINT{10, 10}), 1);
}

TEST_F(HolderLayerTest, MovingIntoAnotherLeafRepaintsOnce)
{
    MakeHolder("DiagramView", "Two", 1000, 400);
    auto layer = Layer();
    HWND view = holder->View()->GetSafeHwnd();
    layer->OnMouse(0, 0, POINT{100, 100});
    // Pump lets the paint of the first move run and ValidateRect drops what may be left, so the
    // update region read below can only come from the next move.
    Pump();
    ::ValidateRect(view, nullptr);
    layer->OnMouse(0, 0, POINT{120, 100}); // same leaf
    RECT dirty{};
    EXPECT_FALSE(::GetUpdateRect(view, &dirty, FALSE));
    layer->OnMouse(0, 0, POINT{800, 100});
    // Nothing is pumped after the move, so the repaint is still pending and GetUpdateRect can see
    // it.
    EXPECT_TRUE(::GetUpdateRect(view, &dirty, FALSE));
    diagramLog().clear();
    // Operations 1 to 4 arrive as MouseDown, MouseUp, MouseDBDown and RButtonDown, while 0 is the
    // plain move. One log line for each, naming KeyB, shows that the left leaf hears none of them.
    layer->OnMouse(1, 0, POINT{800, 100});
    layer->OnMouse(2, 0, POINT{800, 100});
    layer->OnMouse(3, 0, POINT{800, 100});
    layer->OnMouse(4, 0, POINT{800, 100});
    for (const char* operation : {"MouseDown", "MouseUp", "MouseDBDown", "RButtonDown"}) {
        ASSERT_EQ(diagramLog().matching(operation).size(), 1u) << operation;
        EXPECT_NE(diagramLog().matching(operation)[0].find("KeyB"), std::string::npos);
    }
}

TEST_F(HolderLayerTest, A1007VetoKeepsThePageAndReachesDiagramsOfEveryPage)
{
    MakeHolder("DiagramView", "Two", 1000, 400);
    holder->View()->ShowLayer("One", EmptyCodeProperty(), 1);
    diagramLog().vetoLeave = {"KeyA"}; // a diagram of the page that is not shown
    diagramLog().clear();
    EXPECT_EQ(holder->View()->ShowLayer("Two", EmptyCodeProperty(), 1), nullptr);
    EXPECT_EQ(LayerName(), "One");
    // KeyA and KeyB of "Two" plus WheelC of "One" make three: the notice goes to pages opened
    // earlier too, and a veto does not keep it from the rest.
    EXPECT_EQ(diagramLog().matching("OnLayoutNotify 1007").size(), 3u);
    diagramLog().vetoLeave.clear();
    EXPECT_NE(holder->View()->ShowLayer("Two", EmptyCodeProperty(), 1), nullptr);
}

TEST_F(HolderLayerTest, DataRequestsAreForcedOnlyTheFirstTime)
{
    MakeHolder("DiagramView", "One", 1000, 400);
    const auto code = security(0, 0, "600000");
    // Drops the request logged while the view was created, so that the three calls below are
    // counted from zero.
    diagramLog().clear();
    Layer()->GetRequestData(code, 1, 0);
    Layer()->GetRequestData(code, 1, 0);
    Layer()->GetRequestData(code, 1, 1);
    const auto requests = diagramLog().matching("WheelC", "GetRequestData");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].find("f=0"), std::string::npos) << "the view's creation already asked once";
    EXPECT_NE(requests[2].find("600000 f=1"), std::string::npos);
    EXPECT_EQ(diagramLog().matching("WheelC", "SetStrAttr2").size(), 3u);
}

TEST_F(HolderLayerTest, TheFirstRequestOfADiagramIsForced)
{
    MakeHolder("DiagramView", "One", 1000, 400);
    holder->View()->ShowLayer("Two", EmptyCodeProperty(), 1);
    diagramLog().clear();
    Layer()->GetRequestData(security(0, 0, "600000"), 1, 0);
    // Both diagrams of "Two" get f=1 although the caller passes 0, so switching to the page has
    // not used up their first request. The second argument, 1, reaches them as their tag.
    EXPECT_EQ(diagramLog().matching("GetRequestData 600000 f=1").size(), 2u);
    EXPECT_EQ(diagramLog().matching("SetTag 1").size(), 2u);
}

TEST_F(HolderLayerTest, LayerTabsSwitchPagesThroughTheHolder)
{
    MakeHolder("DiagramView", "Tabbed", 1000, 400);
    auto layer = Layer();
    ASSERT_TRUE(layer->m_tab);
    EXPECT_EQ(layer->m_root.m_rect.left, layer->m_tab->GetRegionSize()); // a left strip: no gap
    mainWnd.calls.clear();
    layout.sent.clear();
    // The first argument is the tab picked, the second the one left. The layer does not change the
    // page itself: it posts one 10003 record that carries the page name and the sending view.
    layer->OnTabChanged(layer->m_tab->GetAt(1), layer->m_tab->GetAt(0));
    ASSERT_EQ(layout.sent.size(), 1u);
    EXPECT_EQ(layout.sent[0].msgId, 10003);
    EXPECT_EQ(layout.sent[0].post, 1);
    EXPECT_EQ(layout.sent[0].record.GetParamText("diagram_layout_name"), "Two");
    EXPECT_EQ(layout.sent[0].record.GetParamText("diagram_msg_id"), "1004");
    EXPECT_EQ(layout.sent[0].record.GetParamText("view_from"), "DiagramView");
    EXPECT_EQ(layer->m_tab->GetActiveItem(), 0); // the strip keeps showing its own page
    // The vectors are compared element by element, so the order of the three calls is part of the
    // rule.
    EXPECT_EQ(mainWnd.calls, (std::vector<std::string>{"SetCurrentBusinessWindow Two", "SetCurrentTabCaption 二",
                                                        "ShowPanel quote_f10_browse 3 public_owner"}));
    mainWnd.calls.clear();
    layout.sent.clear();
    layer->OnTabChanged(layer->m_tab->GetAt(0), layer->m_tab->GetAt(1)); // its own name
    EXPECT_TRUE(layout.sent.empty());
    mainWnd.calls.clear();
    layer->OnTabChanged(layer->m_tab->GetAt(2), layer->m_tab->GetAt(0)); // "基本资料" keeps F10
    EXPECT_EQ(mainWnd.calls.size(), 2u);
}

TEST_F(HolderLayerTest, ATopStripLeavesAOnePixelGap)
{
    MakeHolder("DiagramView", "TopTab", 1000, 400);
    // A strip 24 pixels high would put the page at 25, whereas the left strip of "Tabbed" would
    // put it at exactly its own width.
    EXPECT_EQ(Layer()->m_root.m_rect.top, Layer()->m_tab->GetRegionSize() + 1);
}

} // namespace

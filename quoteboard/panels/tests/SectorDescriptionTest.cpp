// The sector description: the two reports' parameters, the 340-pixel split, events to the left
// report first, keys and the wheel to the report under the pointer, golden pictures.
#include "DrawBlockDescripMng.h"
#include "DrawMiniQuoteReport.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;

std::vector<std::string> g_securityOrder; // which report took the page's security, in order

// An element that records what reached it and answers as told.
struct Recorder : CDrawBase {
    std::string name;
    std::vector<std::string> calls;
    std::map<std::string, std::string> created;
    BOOL answer = 0;
    BOOL Create(IDrawBaseParam* param) override
    {
        for (const char* key : {"marketInfo", "title", "pageType", "defaultSortType", "fixSelect"})
            created[key] = param->GetString(key, "<none>");
        return answer;
    }
    BOOL UpdateParam(IDrawBaseParam* param) override
    {
        created["update.pageType"] = param->GetString("pageType", "<none>");
        created["update.title"] = param->GetString("title", "<none>");
        return 1;
    }
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override
    {
        g_securityOrder.push_back(name);
        return CDrawBase::SetCodeProperty(property);
    }
    BOOL MouseDown(UINT, POINT, mxRefMouseMsg*) override { return note("down"); }
    BOOL OnKey(UINT, UINT, UINT) override { return note("key"); }
    BOOL OnMouseWheel(UINT, short, POINT) override { return note("wheel"); }
    BOOL OnDiagramMsgPost(UINT, LPARAM) override { return note("post"); }
    BOOL note(const char* what)
    {
        calls.push_back(what);
        return answer;
    }
};

TEST(SectorDescription, ParametersSplitAndRouting)
{
    auto* left = new Recorder;
    auto* right = new Recorder;
    CDrawBlockDescripMng panel{std::unique_ptr<CDrawBase>(left), std::unique_ptr<CDrawBase>(right)};
    CDrawBaseParam param;
    param.SetString("marketInfoBlock", "4352");
    param.SetString("marketInfoCode", "4608");
    param.SetString("titleBlock", "所属板块");
    param.SetString("titleCode", "成分股");
    param.SetString("pageTypeBlock", "1280");
    // Without the left report the right one is not made.
    EXPECT_EQ(panel.Create(&param), 0);
    EXPECT_TRUE(right->created.empty());
    left->answer = 1;
    right->answer = 1;
    EXPECT_EQ(panel.Create(&param), 1);
    EXPECT_EQ(left->created["marketInfo"], "4352");
    EXPECT_EQ(left->created["title"], "所属板块");
    EXPECT_EQ(left->created["pageType"], "1280");
    EXPECT_EQ(right->created["marketInfo"], "4608");
    EXPECT_EQ(right->created["title"], "成分股");
    EXPECT_EQ(right->created["pageType"], "");
    EXPECT_EQ(left->GetParentDraw(), &panel);
    panel.UpdateParam(&param);
    EXPECT_EQ(left->created["update.pageType"], "<none>"); // not mapped on an update
    EXPECT_EQ(left->created["update.title"], "所属板块");

    struct Split {
        RECT panel, left, right;
    };
    const Split splits[] = {
        {{0, 0, 300, 400}, {0, 0, 300, 400}, {300, 0, 300, 400}},
        {{10, 20, 810, 420}, {10, 20, 350, 420}, {350, 20, 810, 420}},
    };
    for (const Split& s : splits) {
        EXPECT_EQ(panel.SetRect(s.panel), 1);
        EXPECT_EQ(panel.SetRect(s.panel), 0); // the same rectangle again
        const RECT l = left->GetRect(), r = right->GetRect();
        EXPECT_TRUE(EqualRect(&s.left, &l)) << s.panel.right;
        EXPECT_TRUE(EqualRect(&s.right, &r)) << s.panel.right;
    }

    // Clicks: the left report first; the right one only when the left did not take it.
    left->calls.clear();
    right->calls.clear();
    EXPECT_EQ(panel.MouseDown(0, POINT{500, 100}, nullptr), 1);
    EXPECT_EQ(left->calls, std::vector<std::string>{"down"});
    EXPECT_TRUE(right->calls.empty());
    left->answer = 0;
    EXPECT_EQ(panel.MouseDown(0, POINT{500, 100}, nullptr), 1);
    EXPECT_EQ(right->calls, std::vector<std::string>{"down"});
    // The posted message reaches the right report only after the left one took it.
    left->calls.clear();
    right->calls.clear();
    EXPECT_EQ(panel.OnDiagramMsgPost(1, 0), 0);
    EXPECT_TRUE(right->calls.empty());
    left->answer = 1;
    panel.OnDiagramMsgPost(1, 0);
    EXPECT_EQ(right->calls, std::vector<std::string>{"post"});
    // The wheel goes to the report under its point, and nowhere outside both.
    left->calls.clear();
    right->calls.clear();
    panel.OnMouseWheel(0, 120, POINT{600, 100});
    panel.OnMouseWheel(0, 120, POINT{100, 100});
    EXPECT_EQ(panel.OnMouseWheel(0, 120, POINT{900, 100}), 0);
    EXPECT_EQ(left->calls, std::vector<std::string>{"wheel"});
    EXPECT_EQ(right->calls, std::vector<std::string>{"wheel"});

    // A new security reaches the member report first: the sector report then reloads and
    // chooses its first sector, which the member report must hear after its own reload.
    left->name = "left";
    right->name = "right";
    g_securityOrder.clear();
    panel.SetCodeProperty(common::CodeProperty(common::CodeID(0, 0, "600000")));
    EXPECT_EQ(g_securityOrder, (std::vector<std::string>{"right", "left"}));
}

class SectorDescriptionGolden : public PanelFixture {};

TEST_F(SectorDescriptionGolden, AtThreeHundredAndEightHundredPixels)
{
    addSector("881001", 3);
    TestRegion region;
    for (int width : {300, 800}) {
        CDrawBlockDescripMng panel{std::make_unique<CDrawMiniQuoteReport>(), std::make_unique<CDrawMiniQuoteReport>()};
        panel.SetRegionNode(&region);
        CDrawBaseParam param;
        param.SetString("titleBlock", "所属板块");
        param.SetString("titleCode", "板块成分");
        param.SetString("colInfoBlock", "4,25");
        param.SetString("colInfoCode", "3,4,9,25");
        panel.Create(&param);
        panel.SetRect(RECT{0, 0, width, 160});
        choose(panel, stock("600000"));
        expectGolden("sector_description_" + std::to_string(width), width, 160, [&](HDC dc) { panel.Draw(dc); });
    }
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "ChartbaseTestSupport.h"
#include "chartbase/DiagramToTrade.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"
#include "host/MxBizDialog.h"
#include "RecordingMainWnd.h"
#include "modhost/IModulePluginMgr.h"

namespace {

// Copies the values out of the parameter object during the call, so the checks do not depend on
// how long that object lives.
class PostingRegionNode : public chartbase_test::TestRegionNode {
public:
    PostingRegionNode() : TestRegionNode(50, 50) {}
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel, int,
                        const std::string& owner, int active) override
    {
        Posted p;
        p.message = message;
        p.panel = panel;
        p.owner = owner;
        p.active = active;
        // Reading with the default "\x01" tells an absent key from one with an empty value. Absent
        // keys stay out of the map, so comparing the whole map also proves which of these six were
        // not sent. Any other key goes unnoticed.
        for (const char* key : {"price", "HavePrice", "Direction", "code", "market", "trade_direction"}) {
            const std::string value = param->GetString(key, "\x01");
            if (value != "\x01")
                p.values[key] = value;
        }
        posted.push_back(p);
    }
    struct Posted {
        UINT message;
        std::string panel, owner;
        int active;
        std::map<std::string, std::string> values;
    };
    std::vector<Posted> posted;
};

class DiagramToTradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        useSettings(1, 1);
        std::memcpy(code.m_cCode, "600000", 6);
        // 0x1101 is 4353 in decimal, the text expected under "market".
        code.m_cCodeType = 0x1101;
    }
    // The recording window is a member of the fixture and dies with it, so the plug-in manager
    // must let go of its pointer first.
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        CDiagramToTrade::SetSettingsSource(nullptr);
    }
    // Replaces the settings source in the middle of a test. The lambda captures both numbers by
    // value, so it stays valid after this call returns.
    void useSettings(int support, int mode)
    {
        CDiagramToTrade::SetSettingsSource([support, mode] {
            return CDiagramToTrade::Settings{support, mode, "trade_panel"};
        });
    }

    RecordingMainWnd main;
    PostingRegionNode node;
    CodeInfo code;
};

} // namespace

TEST_F(DiagramToTradeTest, ModeOnePostsTheOrderThroughTheRegionNode)
{
    // Direction 0 is the sell side and ends in "lightning_entrust_s"; 1 gives
    // "lightning_entrust_b". With an empty price no "price" key is sent at all, and HavePrice is
    // "0".
    CDiagramToTrade::QuoteQuickTrade(&node, 0, "", &code);
    ASSERT_EQ(node.posted.size(), 1u);
    const auto& p = node.posted[0];
    EXPECT_EQ(p.message, 1001u);
    EXPECT_EQ(p.panel, "trade_panel");
    EXPECT_EQ(p.owner, "public_owner");
    EXPECT_EQ(p.active, 0) << "the panel had to be opened first";
    EXPECT_EQ(main.shows, std::vector<std::string>{"trade_panel/3/public_owner"});
    EXPECT_EQ(p.values, (std::map<std::string, std::string>{{"HavePrice", "0"},
                                                            {"Direction", "lightning_entrust_s"},
                                                            {"code", "600000"},
                                                            {"market", "4353"}}));
    // With the panel up, a buy at a price goes straight to it.
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "10.50", &code);
    // The first order opened the panel, so this one is posted with active 1 instead of 0 and the
    // list of shows does not grow.
    ASSERT_EQ(node.posted.size(), 2u);
    EXPECT_EQ(node.posted[1].active, 1);
    EXPECT_EQ(node.posted[1].values.at("price"), "10.50");
    EXPECT_EQ(node.posted[1].values.at("Direction"), "lightning_entrust_b");
    EXPECT_EQ(main.shows.size(), 1u);

    CDiagramToTrade::CancelTradeOrder(&node);
    ASSERT_EQ(node.posted.size(), 3u);
    // A cancel has its own message number and carries none of the recorded keys.
    EXPECT_EQ(node.posted[2].message, 1011u);
    EXPECT_TRUE(node.posted[2].values.empty());
}

TEST_F(DiagramToTradeTest, ModesTwoAndThreeSendToTheMainWindowsListeners)
{
    for (int mode : {2, 3}) {
        useSettings(1, mode);
        // The same window records every pass, so it is cleared to let the count of one hold for
        // each mode.
        main.sent.clear();
        CDiagramToTrade::QuoteQuickTrade(&node, 1, "", &code);
        ASSERT_EQ(main.sent.size(), 1u) << mode;
        const auto& s = main.sent[0];
        EXPECT_EQ(s.msgId, 1001);
        EXPECT_EQ(s.extra, 0);
        EXPECT_EQ(s.post, 0);
        // On the region node route trade_direction takes the place of HavePrice and Direction; the
        // dialog route tested further down keeps all three.
        EXPECT_EQ(s.record.GetParamText("trade_direction"), "1");
        EXPECT_EQ(s.record.GetParamText("code"), "600000");
        EXPECT_FALSE(s.record.HasParam("HavePrice"));
        EXPECT_FALSE(s.record.HasParam("Direction"));
        EXPECT_TRUE(node.posted.empty());
    }
    // The settings still hold mode 3 from the last pass.
    CDiagramToTrade::CancelTradeOrder(&node); // only mode 1 cancels
    EXPECT_TRUE(node.posted.empty());
}

TEST_F(DiagramToTradeTest, NothingLeavesWithoutTradeOrForAMarketWithoutQuickTrade)
{
    code.m_cCodeType = 0x5101;
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "", &code);
    // The accepted market is restored before the next case, so that each refusal has a single
    // cause: first the market, then support 0, an unknown mode 7, a null code and a null node.
    code.m_cCodeType = 0x1101;
    useSettings(0, 1);
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "", &code);
    useSettings(1, 7);
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "", &code);
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "", nullptr);
    // QuoteQuickTrade is overloaded for nodes and dialogs; the cast selects the node version,
    // which a bare nullptr could not do.
    CDiagramToTrade::QuoteQuickTrade(static_cast<IRegionNode*>(nullptr), 1, "", &code);
    EXPECT_TRUE(node.posted.empty());
    EXPECT_TRUE(main.sent.empty());
    // A panel that cannot be opened stops mode 1.
    useSettings(1, 1);
    // Nothing was sent so far in this test, so the panel is not up and mode 1 has to try to open
    // it.
    main.canShow = false;
    CDiagramToTrade::QuoteQuickTrade(&node, 1, "", &code);
    EXPECT_TRUE(node.posted.empty());
}

namespace {

// A business dialog whose linkage posts are recorded (the layout is not needed for that).
class PostingDialog : public CMxBizDialog {
public:
    PostingDialog() : CMxBizDialog(0, nullptr, 0) {}
    ~PostingDialog() override
    {
        for (CLinkageParam* record : posted)
            record->Release(); // the receiver's part
    }
    // Stores the pointer and not a copy. The records stay readable for the checks until the
    // destructor releases them, so no test may release one itself.
    int PostLinkageHook(CLinkageParam* record, int msgId) override
    {
        messages.push_back(msgId);
        posted.push_back(record);
        return 0;
    }
    std::vector<int> messages;
    std::vector<CLinkageParam*> posted;
};

} // namespace

TEST_F(DiagramToTradeTest, BusinessDialogsPostInModeOneAndSendInModesTwoAndThree)
{
    // Two main windows are in play: the dialog's own and the one the fixture registered with the
    // plug-in manager. Seeing which of them recorded something tells the two routes apart.
    PostingDialog dialog;
    RecordingMainWnd own; // the main window the dialog was given
    dialog.SetBizContext(&own, nullptr, nullptr);

    // Mode 1: the panel is opened through the dialog's main window, then the record is posted.
    CDiagramToTrade::QuoteQuickTrade(&dialog, 0, "", &code);
    ASSERT_EQ(dialog.posted.size(), 1u);
    EXPECT_EQ(dialog.messages[0], 1001);
    EXPECT_EQ(own.shows, std::vector<std::string>{"trade_panel/3/public_owner"});
    const CLinkageParam& sell = *dialog.posted[0];
    // The pairs are compared as a vector, so their order counts as well, unlike in the region node
    // test, which uses a map.
    EXPECT_EQ(sell.GetParams(), (std::vector<std::pair<std::string, std::string>>{
                                    {"HavePrice", "0"},
                                    {"Direction", "lightning_entrust_s"},
                                    {"code", "600000"},
                                    {"market", "4353"}}));
    // The panel is up now: straight to it; a price comes first.
    CDiagramToTrade::QuoteQuickTrade(&dialog, 1, "9.80", &code);
    ASSERT_EQ(dialog.posted.size(), 2u);
    EXPECT_EQ(own.shows.size(), 1u);
    EXPECT_EQ(dialog.posted[1]->GetParams().front(),
              (std::pair<std::string, std::string>{"price", "9.80"}));
    CDiagramToTrade::CancelTradeOrder(&dialog);
    ASSERT_EQ(dialog.posted.size(), 3u);
    EXPECT_EQ(dialog.messages[2], 1011);
    EXPECT_EQ(dialog.posted[2]->GetParamCount(), 0u);
    // A posted record carries release flag 1 and is released by its receiver, here the dialog's
    // destructor. The records sent in modes 2 and 3 carry 0.
    EXPECT_EQ(dialog.posted[2]->GetRelease(), 1);
    EXPECT_TRUE(main.sent.empty());

    // Modes 2 and 3: the plug-in manager's main window gets the record, with HavePrice and
    // Direction kept and trade_direction added.
    for (int mode : {2, 3}) {
        useSettings(1, mode);
        main.sent.clear();
        CDiagramToTrade::QuoteQuickTrade(&dialog, 1, "", &code);
        ASSERT_EQ(main.sent.size(), 1u) << mode;
        const CLinkageParam& r = main.sent[0].record;
        EXPECT_EQ(main.sent[0].msgId, 1001);
        EXPECT_EQ(r.GetParamText("HavePrice"), "0");
        EXPECT_EQ(r.GetParamText("Direction"), "lightning_entrust_b");
        EXPECT_EQ(r.GetParamText("trade_direction"), "1");
        EXPECT_EQ(r.GetRelease(), 0);
        // Must add nothing to dialog.posted: the three posts counted after the loop are the sell,
        // the buy and the cancel of mode 1.
        CDiagramToTrade::CancelTradeOrder(&dialog);
    }
    EXPECT_EQ(dialog.posted.size(), 3u) << "no post in modes 2 and 3, no cancel either";

    // Nothing for group 0x5000, for SupportTrade other than 1 or when the panel cannot open.
    code.m_cCodeType = 0x5101;
    CDiagramToTrade::QuoteQuickTrade(&dialog, 1, "", &code);
    code.m_cCodeType = 0x1101;
    // Support must be exactly 1; the value 2 is refused even though the mode is valid.
    useSettings(2, 1);
    CDiagramToTrade::QuoteQuickTrade(&dialog, 1, "", &code);
    useSettings(1, 1);
    RecordingMainWnd closed;
    closed.canShow = false;
    dialog.SetBizContext(&closed, nullptr, nullptr);
    CDiagramToTrade::QuoteQuickTrade(&dialog, 1, "", &code);
    // In mode 1 a cancel needs the panel too, so it is dropped when the panel cannot be opened.
    CDiagramToTrade::CancelTradeOrder(&dialog);
    CDiagramToTrade::QuoteQuickTrade(static_cast<CMxBizDialog*>(nullptr), 1, "", &code);
    EXPECT_EQ(dialog.posted.size(), 3u);
    // The one record left is from the mode 3 pass, as the list was cleared at the start of each
    // pass. None of the refused calls added to it.
    EXPECT_TRUE(main.sent.size() == 1u);
}

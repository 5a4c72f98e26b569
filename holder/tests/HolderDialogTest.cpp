// The holder dialog and the module's entry: view ids, the keyboard wizard seeing keys first,
// Esc reaching the view, the layer factory's handles, and the exports as the plug-in manager
// reaches them.
#include "HolderTestSupport.h"
#include "holder/PanehostIds.h"
#include "host/IKeyboard.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"

using namespace holder;
using namespace holder_test;

namespace {

// Keeps the keys offered to it and the last show request; the empty overrides are there because
// the interface demands them.
class FakeKeyboard : public IKeyboard {
public:
    std::vector<WPARAM> keys;
    KeyboardShowParam shown;
    // The answer to the next keys: true means the wizard has used the key, false lets the key go
    // on to the holder and its view.
    bool take = true;
    bool PreTranslateKey(const MSG* message, int) override
    {
        keys.push_back(message->wParam);
        return take;
    }
    int Show(const KeyboardShowParam* param) override
    {
        // Copied, because the pointer belongs to the caller and need not be valid after the call.
        shown = *param;
        return 1;
    }
    void ShowText(const std::string*) override {}
    void ShowEmpty(int) override {}
    void Hide() override {}
    void SetAnchorRect(int, int, int, int) override {}
    void Create() override {}
    void ClearTypedText() override {}
    void Destroy() override {}
};

// Tests call Open after they have set the services they need, since the holder and its view are
// built there.
class HolderDialogTest : public HolderFixture {
protected:
    void Open(const std::string& viewClass = "DiagramView")
    {
        // The layouts are loaded before the holder is made, so that the layout name can be found
        // when the view is built.
        pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
        MakeHolder(viewClass, "QuoteReport", 800, 600);
    }
    // Hands a key straight to the holder's PreTranslateMessage, without a message loop. TRUE means
    // that the key was used up there and would not be dispatched.
    BOOL PreTranslate(UINT message, WPARAM key)
    {
        MSG msg{};
        // Keys are addressed to the view when there is one, as if it had the focus; without a view
        // the holder itself is the target.
        msg.hwnd = holder->View() ? holder->View()->GetSafeHwnd() : holder->GetSafeHwnd();
        msg.message = message;
        msg.wParam = key;
        // The low word of a key message's lParam is the repeat count: one press.
        msg.lParam = 1;
        return holder->PreTranslateMessage(&msg);
    }
};

TEST_F(HolderDialogTest, TheKeyboardWizardSeesTypedKeysFirst)
{
    FakeKeyboard keyboard;
    services().keyboard = [&] { return static_cast<IKeyboard*>(&keyboard); };
    Open();
    ::SetFocus(holder->View()->GetSafeHwnd());
    EXPECT_TRUE(PreTranslate(WM_CHAR, '6'));
    EXPECT_EQ(keyboard.keys, std::vector<WPARAM>{'6'});
    EXPECT_EQ(keyboard.shown.hwndOwner, holder->GetSafeHwnd());
    EXPECT_EQ(keyboard.shown.commandFilter, 0); // the quote report
    EXPECT_EQ(keyboard.shown.sources, 11);
    // From here on the wizard declines keys, so Esc gets past it.
    keyboard.take = false;
    diagramLog().clear();
    // Esc is not the dialog's: it reaches the page view (back) and the holder stays.
    EXPECT_TRUE(PreTranslate(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_TRUE(::IsWindow(holder->GetSafeHwnd()));
}

TEST_F(HolderDialogTest, TheFocusGivenToTheHolderPassesToItsView)
{
    FakeKeyboard keyboard;
    services().keyboard = [&] { return static_cast<IKeyboard*>(&keyboard); };
    Open();
    // The keyboard wizard gives the focus back to its owner, the holder, before and after a
    // choice: the keys (F5, the arrows) go to the view and its page, as in a dialog.
    ::SetFocus(nullptr);
    ::SetFocus(holder->GetSafeHwnd());
    // The focus was taken away first, so giving it to the holder was a real change that the holder
    // had to pass on.
    EXPECT_EQ(::GetFocus(), holder->View()->GetSafeHwnd());
    // The code travels as a pointer to this local. That works because SendMessage returns only
    // after the holder has handled it.
    common::CodeProperty code;
    code.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000");
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1002, 4096, LPARAM(&code));
    ::SetFocus(holder->GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), holder->View()->GetSafeHwnd());
}

// The message box is replaced by a responder that notes the request and answers OK at once. It
// moves the focus to the owner, for otherwise the focus would never leave the view and the last
// check would prove nothing.
TEST_F(HolderDialogTest, LayerInfoIsAnOkBoxOfTheHolderAndTheFocusGoesBackToTheView)
{
    Open();
    std::vector<platform::MessageBoxRequest> boxes;
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        ::SetFocus(box.owner); // the box takes the focus while it is up
        return IDOK;
    });
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1000, 9, 0);
    // Put back before the first ASSERT, which leaves the test at once on failure; the responder
    // refers to the local list of boxes.
    platform::setMessageBoxResponder(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, holder->GetSafeHwnd());
    // The low four bits hold the set of buttons, so an icon flag in the type does not disturb the
    // check.
    EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_OK));
    EXPECT_NE(boxes[0].text.find("QuoteReport"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(::GetFocus(), holder->View()->GetSafeHwnd());
}

// An empty view class name leaves the holder without a view. Both the key and the layer info
// request must then pass without a call to the wizard or a message box.
TEST_F(HolderDialogTest, AHolderWithoutAViewAsksNoWizardAndShowsNoLayerInfo)
{
    FakeKeyboard keyboard;
    services().keyboard = [&] { return static_cast<IKeyboard*>(&keyboard); };
    Open("");
    ASSERT_EQ(holder->View(), nullptr);
    PreTranslate(WM_CHAR, '6');
    EXPECT_TRUE(keyboard.keys.empty()) << "no view: the wizard is not asked";
    std::vector<platform::MessageBoxRequest> boxes;
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    ::SendMessage(holder->GetSafeHwnd(), 0x0400 + 1000, 9, 0);
    platform::setMessageBoxResponder(previous);
    EXPECT_TRUE(boxes.empty());
}

// Globals, because a window procedure is a plain function and cannot capture the test's locals.
std::vector<std::pair<WPARAM, LPARAM>> g_holderFocusReports;
WNDPROC g_holderParentProcedure = nullptr;
// Notes the focus reports and passes every message on to the parent's former procedure, so the
// parent behaves as before.
LRESULT CALLBACK holderFocusRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 0x0400 + 1060)
        g_holderFocusReports.emplace_back(wParam, lParam);
    return ::CallWindowProc(g_holderParentProcedure, window, message, wParam, lParam);
}

// The parent's procedure is swapped for the recorder just for two focus changes, into the view and
// out again. They must give 1 and then 0, both with the holder's handle and not the view's.
TEST_F(HolderDialogTest, TheViewsFocusIsReportedToTheHoldersParentAsTheHolders)
{
    Open();
    HWND other = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    ::SetFocus(other);
    // Emptied after the focus has moved to the other window, so that earlier reports do not count.
    g_holderFocusReports.clear();
    g_holderParentProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(holderFocusRecorder)));
    ::SetFocus(holder->View()->GetSafeHwnd());
    ::SetFocus(other);
    ::SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(g_holderParentProcedure));
    const LPARAM self = LPARAM(holder->GetSafeHwnd());
    EXPECT_EQ(g_holderFocusReports, (std::vector<std::pair<WPARAM, LPARAM>>{{1, self}, {0, self}}));
    ::DestroyWindow(other);
}

// The fixture's SetUp sets the counter back to 1000, so the first view gets 1000 and a second
// holder's view 1001, whatever tests ran before.
TEST_F(HolderDialogTest, ViewsAreNumberedFrom1000)
{
    Open();
    EXPECT_EQ(holder->View()->GetDlgCtrlID(), 1000);
    CHolderParam second;
    second.Set("ViewClassName", "DiagramSingleView");
    second.Set("LayoutName", "DiagramRTick");
    auto* other = new CDlgPanehost(CWnd::FromHandle(parent), 1);
    ASSERT_TRUE(other->CreateHolder(CWnd::FromHandle(parent)));
    other->SetBizContext(&mainWnd, &layout, &second);
    ASSERT_NE(other->View(), nullptr);
    EXPECT_EQ(other->View()->GetDlgCtrlID(), 1001);
    // The fixture closes just the holder it made; this one is closed here, while its parent still
    // exists.
    other->DestroyWindow();
}

TEST_F(HolderDialogTest, WithoutALayoutPanelNothingIsDelivered)
{
    Open();
    holder->SetBizContext(&mainWnd, nullptr, &param); // the view stays; no panel now
    auto* record = new CLinkageParam(10001);
    // With no panel to deliver to, the answer is -1 and the test releases the record itself.
    EXPECT_EQ(holder->SendLinkageHook(record, 10001), -1);
    record->Release();
}

TEST_F(HolderDialogTest, TheLayerFactoryPlacesASingleViewHolder)
{
    pagelayout::LoadPageLayoutTexts(builtinLayouts(), "");
    // Stored in the fixture's member so that TearDown destroys it.
    parent = makeParent(400, 300);
    CDiagramLayerFactory factory;
    IDiagramLayer* handle = factory.CreateLayer(parent, "DiagramRTick");
    ASSERT_NE(handle, nullptr);
    handle->MoveLayer(RECT{10, 10, 210, 110});
    // The parent has no other children, so its first child is the holder that the factory made.
    HWND made = ::GetWindow(parent, GW_CHILD);
    RECT placed{};
    ::GetWindowRect(made, &placed);
    // GetWindowRect gives screen coordinates, so the width is checked and not the position: 210 -
    // 10 = 200.
    EXPECT_EQ(placed.right - placed.left, 200);
    // Cleared so that the request found below can come only from the change of code.
    diagramLog().clear();
    handle->ChangeCode(common::CodeID(0, 0, "600000"));
    EXPECT_FALSE(diagramLog().matching("DiagramRTick", "GetRequestData 600000").empty());
    // The first release closes the holder's window; a second one for the same handle finds nothing
    // and answers 0.
    EXPECT_EQ(factory.ReleaseLayer(handle), 1);
    EXPECT_EQ(factory.ReleaseLayer(handle), 0);
    EXPECT_FALSE(::IsWindow(made));
}

// Uses no fixture: the services are asked of the plug-in manager by id, and names that the module
// does not know answer null.
TEST(HolderEntryTest, ExportsThroughThePluginManager)
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    EXPECT_NE(plugins->GetServiceObject(panehost::kDiagramFactoryServiceId, nullptr), nullptr);
    EXPECT_NE(plugins->GetServiceObject(panehost::kDiagramLayerFactoryServiceId, nullptr), nullptr);
    EXPECT_EQ(plugins->GetServiceObject("Panehost.diagramfactory", nullptr), nullptr);
    EXPECT_EQ(plugins->GetEntityInstance("Panehost.NoSuchWindow", nullptr), nullptr);
    plugins->OnFrameNotify(1);
    plugins->OnFrameNotify(1); // a second closing finds the map empty
    EXPECT_EQ(plugins->OnMenuMessage("Panehost", "Panehost.Unknown", ""), 1);
}

} // namespace

// The skin engine: attachment by class and kind, detaching, re-skin, frame exclusion, hook mode,
// the rerouted window calls, paint redirection, colour adjustment values, layout placement and
// the release by UnstallVeneer. Test painters sit on the painter base in its real shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "platform/headless.h"
#include "platform/reroutes.h"
#include "platform/winansi.h"
#include "skin/DirectUI.h"
#include "skin/SkinAnimation.h"
#include "skin/SkinBoxPlacement.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

extern "C" {
// These names have C linkage, which carries no parameter types, so the linker would not notice a
// declaration here that differs from the definition. Change both together.
int Veneer_SubclassWindow(HWND window, const char* name);
int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);
int Veneer_UnsubclassWindow(HWND window);
int Veneer_EnableHookSkin(BOOL enable);
int Veneer_SkinDialogsWhenShown(BOOL enable);
int Veneer_GetLastError();
int Veneer_SetFrameEnableSkin(HWND window, BOOL flag);
int Veneer_SetHSB(int hue, int saturation, int brightness);
COLORREF Veneer_SetColorHSB(COLORREF colour);
int Veneer_RefreshAllControls();
}

namespace {

// A control painter: counts the messages it sees before handing them on, draws its record's
// elements over a filled face.
class TestPainter : public CSkinScroller {
public:
    // Scroll bars are off by default. ScrollCallsAreAnsweredFromThePainterState sets the field to
    // 1 on its own painter before it makes a scroll call.
    explicit TestPainter(HWND window) : CSkinScroller(window) { m_drawsScrollBars = 0; }
    // The engine deletes the painters, so the tests read this count to see when that happened.
    ~TestPainter() override { ++destroyed; }
    // Counts the call and then passes the three values on to the elements, so a test can tell that
    // the painter was re-tinted without comparing colours.
    void ApplyColourAdjust(int h, int s, int b) override
    {
        ++adjusts;
        ItemsApplyColourAdjust(h, s, b);
    }
    // The cast gives null both for a window without a painter and for one whose painter has
    // another type; either way the message goes to DefWindowProcA. A message is traced before it
    // is passed on, so "painter" stands ahead of whatever a procedure beneath it adds.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* painter = dynamic_cast<TestPainter*>(CSkinBase::FromWindow(window));
        if (!painter)
            return DefWindowProcA(window, message, wParam, lParam);
        trace.push_back("painter");
        // The painter is deleted along with its window, so this message goes to OnNcDestroy and
        // its result is returned at once. Nothing may touch the painter after that call.
        if (message == WM_NCDESTROY)
            return painter->OnNcDestroy(wParam, lParam);
        return painter->CallOldProc(message, wParam, lParam);
    }
    // Called by the engine with the record it chose. The static_cast holds because this function
    // is registered only together with createTest, which makes nothing but TestPainter. A kind
    // registered with another create function must not use it.
    static void Apply(CSkinBase* painter, SkinRecordHead* record, int automatic)
    {
        auto* self = static_cast<TestPainter*>(painter);
        self->record = record;
        self->automatic = automatic;
        self->SetLayoutPos(record);
    }
    SkinRecordHead* record = nullptr;
    // -1 means that no record has been applied yet. Afterwards it is 1 for a control reached
    // through Veneer_Init with recursion and 0 for one attached by Veneer_SubclassWindow.
    int automatic = -1;
    int adjusts = 0;
    // Shared by all test painters and kept from one test to the next in the same process, like the
    // trace below, so SetUp resets both.
    static inline int destroyed = 0;
    static inline std::vector<std::string> trace;
};

// A frame painter that does no calculation of its own: the colour and frame overrides only count
// their calls and do not forward to the base. It owns its background brush from constructor to
// destructor.
class TestFrame : public CSkinFramePainter {
public:
    explicit TestFrame(HWND window) : CSkinFramePainter(window)
    {
        m_frameKind = 1;
        m_backColour = RGB(10, 20, 30);
        m_backBrush = CreateSolidBrush(m_backColour);
    }
    ~TestFrame() override { DeleteObject(m_backBrush); }
    void ApplyColourAdjust(int, int, int) override { ++adjusts; }
    // Replaces the base calculation with a count, which AFrameReskinRecomputesItsFrame compares
    // before and after a second skin call.
    void CalcFrameRects() override { ++frameRects; }
    int frameRects = 0;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* painter = dynamic_cast<TestFrame*>(CSkinBase::FromWindow(window));
        if (!painter)
            return DefWindowProcA(window, message, wParam, lParam);
        // The frame routing sees each message first and fills the result by reference when it
        // answers one. Only what it leaves over reaches the destroy branch and the old procedure,
        // so the order of these three steps decides who handles a message.
        if (LRESULT result; painter->RouteFrameMessage(message, wParam, lParam, result))
            return result;
        if (message == WM_NCDESTROY)
            return painter->OnNcDestroy(wParam, lParam);
        return painter->CallOldProc(message, wParam, lParam);
    }
    int adjusts = 0;
};

// Hands out a raw pointer that the engine takes over: detaching a window or destroying it deletes
// the painter, so a test never deletes one.
CSkinBase* createTest(HWND window) { return new TestPainter(window); }
CSkinBase* createFrame(HWND window) { return new TestFrame(window); }

// BS_OWNERDRAW is 0xB, so bits 0, 1 and 3 must all be set for a button to be refused.
// BS_AUTORADIOBUTTON is 9, and 9 & 0xB is 9, so that button is accepted.
bool notOwnerDrawn(HWND window)
{
    return (GetWindowLongPtr(window, GWL_STYLE) & 0xB) != 0xB;
}

// Runs in each SetUp and again after UnstallVeneer, so registering a kind that is already known
// has to work. Five control kinds share one painter class and differ in code, record kind and
// filter.
void registerTestPainters()
{
    const std::pair<int, const char*> kinds[] = {{kSkinButton, "button"}, {kSkinCheckButton, "checkbutton"},
                                                 {kSkinRadioButton, "radiobutton"}, {kSkinEdit, "edit"},
                                                 {kSkinGroupBox, "groupbutton"}};
    for (auto [code, record] : kinds) {
        SkinPainterKind kind;
        kind.kind = code;
        kind.recordKind = record;
        kind.create = createTest;
        kind.applyRecord = TestPainter::Apply;
        kind.procedure = TestPainter::Procedure;
        // The low style bits of an edit control mean alignment and letter case, not a button type,
        // so the owner-draw test would misread them. Edits therefore get no filter.
        kind.accepts = code == kSkinEdit ? nullptr : notOwnerDrawn;
        RegisterSkinPainter(kind);
    }
    // The frame has no applyRecord function, so a TestFrame stores no record. With isFrame set it
    // is counted by FrameCount and not by ControlCount.
    SkinPainterKind frame;
    frame.kind = kSkinFrame;
    frame.recordKind = "window";
    frame.create = createFrame;
    frame.procedure = TestFrame::Procedure;
    frame.isFrame = true;
    RegisterSkinPainter(frame);
}

// Paints the whole client area in RGB(200, 0, 0), the colour the paint tests probe for to learn
// whether the window's own drawing came through.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region. Without the pair of BeginPaint and EndPaint
        // the window would keep receiving WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts with the common control classes, the host class, the test painters and a loaded
// skin. Top-level windows are collected in a list and closed at the end.
struct EngineFixture : ::testing::Test {
    void SetUp() override
    {
        // Registers the common control classes, among them SysTabControl32, which the property
        // sheet test puts into its dialog template.
        InitCommonControls();
        skintest::registerHostClass("VeneerHost", hostProcedure);
        registerTestPainters();
        TestPainter::destroyed = 0;
        TestPainter::trace.clear();
        // A failed ASSERT in SetUp makes the test framework skip the test body, so the tests below
        // can rely on a loaded skin and an existing engine.
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        ASSERT_NE(GetSkinEngine(), nullptr);
    }
    // Only top-level windows are in the list. Child windows are destroyed together with their
    // parents and need no entry.
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    // Makes a 300 by 200 window that stays hidden unless the style holds WS_VISIBLE. With WS_POPUP
    // and no border the client area is the full size, so the pixel probes at (50, 50) fall inside
    // it.
    HWND top(const char* cls = "VeneerHost", DWORD style = WS_OVERLAPPEDWINDOW)
    {
        HWND window = CreateWindowExA(0, cls, "host", style, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
        windows.push_back(window);
        return window;
    }
    // All children get the same place, (10, 10) with 80 by 24 pixels. The id travels in the menu
    // parameter, as CreateWindowExA expects for a child window, and becomes the skin name when
    // none is given.
    HWND child(HWND parent, const char* cls, DWORD style, int id)
    {
        return CreateWindowExA(0, cls, "child", WS_CHILD | WS_VISIBLE | style, 10, 10, 80, 24, parent,
                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
    std::vector<HWND> windows;
};

// Returns null when the window has no painter and also when its painter is not a T. To check that
// a window has no painter at all, leave T at its default; a specific T could hide a painter of
// another type.
template <class T = CSkinBase>
T* painterOf(HWND window)
{
    return dynamic_cast<T*>(CSkinBase::FromWindow(window));
}

// Covers a call without recursion, which touches only the dialog, and then one with it. Of the
// four buttons two are taken, so the engine ends with two controls and one frame.
TEST_F(EngineFixture, InitSkinsTheWindowAndWithRecursionItsChildren)
{
    HWND dialog = top("VeneerHost", WS_OVERLAPPEDWINDOW);
    HWND ok = child(dialog, "Button", BS_PUSHBUTTON, 1);
    HWND check = child(dialog, "Button", BS_AUTOCHECKBOX, 2);
    HWND owner = child(dialog, "Button", BS_OWNERDRAW, 3);
    // Button type 8 is BS_USERBUTTON. It passes notOwnerDrawn, since 8 & 0xB is 8, so it stays
    // plain because its type matches no registered kind and not because of the filter.
    HWND user = child(dialog, "Button", 8, 4);

    ASSERT_EQ(Veneer_Init(dialog, FALSE), 1);
    EXPECT_NE(painterOf<TestFrame>(dialog), nullptr) << "a captioned window of any class gets the frame";
    EXPECT_EQ(painterOf(ok), nullptr);

    // The dialog already has its frame painter here. The call still succeeds, goes on to the
    // children and adds no second frame, as the count of 1 below shows.
    ASSERT_EQ(Veneer_Init(dialog, TRUE), 1);
    ASSERT_NE(painterOf<TestPainter>(ok), nullptr);
    // With recursion the control id written as text serves as the name: id 1 gives "1".
    EXPECT_EQ(painterOf<TestPainter>(ok)->m_skinName, "1");
    EXPECT_EQ(painterOf<TestPainter>(ok)->automatic, 1);
    EXPECT_EQ(painterOf<TestPainter>(ok)->record, LookupSkinRecord("button", "button"))
        << "the control id names no record: the default record";
    EXPECT_NE(painterOf<TestPainter>(check), nullptr);
    EXPECT_EQ(painterOf(owner), nullptr) << "owner-drawn buttons keep their look";
    EXPECT_EQ(painterOf(user), nullptr);
    EXPECT_EQ(GetSkinEngine()->ControlCount(), 2u);
    EXPECT_EQ(GetSkinEngine()->FrameCount(), 1u);
}

TEST_F(EngineFixture, SubclassWindowTakesTheNamedRecordOrTheDefault)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    // A name without a record is no failure as long as the kind has a default record: the call
    // gives 1 and the last error stays 0.
    ASSERT_EQ(Veneer_SubclassWindow(button, "no such record"), 1);
    auto* painter = painterOf<TestPainter>(button);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->record, LookupSkinRecord("button", "button"));
    EXPECT_EQ(painter->automatic, 0);
    EXPECT_EQ(Veneer_GetLastError(), 0);

    // A second call re-skins the same painter with the new name.
    ASSERT_EQ(Veneer_SubclassWindow(button, "other"), 1);
    // Comparing the pointers shows that the painter was kept and not replaced by a new one, so
    // what it holds apart from the skin survives a change of name.
    EXPECT_EQ(painterOf<TestPainter>(button), painter);
    EXPECT_EQ(painter->m_skinName, "other");

    // Kind codes: an explicit kind chooses the painter whatever the class; an empty name
    // is the control id; kinds outside the table give 0.
    HWND edit = child(host, "Static", 0, 1001);
    // The window is a Static, so its class alone would not lead to the edit painter; the code
    // passed here does. The empty name becomes "1001", the control id.
    ASSERT_EQ(Veneer_SubclassWindowEx(edit, kSkinEdit, ""), 1);
    EXPECT_EQ(painterOf<TestPainter>(edit)->m_skinName, "1001");
    EXPECT_EQ(Veneer_SubclassWindowEx(edit, 1024, ""), 0);
    EXPECT_EQ(Veneer_SubclassWindowEx(edit, 1036, ""), 0);
}

TEST_F(EngineFixture, AMissingRecordSetsLastErrorOne)
{
    // Releasing the engine drops the records SetUp loaded. The kinds are registered again below,
    // so the 0 returned later comes from the missing record and not from a missing kind.
    UnstallVeneer(); // an empty store: not even the default records
    registerTestPainters();
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    EXPECT_EQ(Veneer_SubclassWindow(button, "x"), 0);
    EXPECT_EQ(Veneer_GetLastError(), 1);
    EXPECT_EQ(painterOf(button), nullptr);
    // The sticky error refuses hook mode in both directions.
    EXPECT_EQ(Veneer_EnableHookSkin(TRUE), 0);
}

TEST_F(EngineFixture, DetachRestoresTheProcedureAndDeletesThePainter)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    // Read past the reroute on purpose. GetWindowLongPtr reports the window's own procedure even
    // while a painter is attached, so it could not show the change.
    auto before = Real_GetWindowLongA(button, GWLP_WNDPROC);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    EXPECT_NE(Real_GetWindowLongA(button, GWLP_WNDPROC), before);
    ASSERT_EQ(Veneer_UnsubclassWindow(button), 1);
    EXPECT_EQ(Real_GetWindowLongA(button, GWLP_WNDPROC), before);
    EXPECT_EQ(GetPropA(button, "VENEER_PROC"), nullptr);
    EXPECT_EQ(TestPainter::destroyed, 1);
    EXPECT_EQ(GetSkinEngine()->ControlCount(), 0u);
    // Detaching a window that has no painter gives 0 and changes nothing, so the count of
    // destroyed painters is still 1 at this point.
    EXPECT_EQ(Veneer_UnsubclassWindow(button), 0);

    // A destroyed window takes its painter with it.
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    DestroyWindow(button);
    // One painter went with the explicit detach above and this second one with DestroyWindow,
    // which makes 2.
    EXPECT_EQ(TestPainter::destroyed, 2);
    EXPECT_EQ(GetSkinEngine()->ControlCount(), 0u);
}

TEST_F(EngineFixture, FrameExclusionKeepsTheFrameButSkinsItsChildren)
{
    HWND dialog = top();
    HWND ok = child(dialog, "Button", BS_PUSHBUTTON, 1);
    // TRUE keeps the frame skin off the window, although the name of the call suggests the
    // opposite. FALSE lifts the exclusion, and the next Veneer_Init attaches a frame.
    ASSERT_EQ(Veneer_SetFrameEnableSkin(dialog, TRUE), 1);
    ASSERT_EQ(Veneer_Init(dialog, TRUE), 1);
    EXPECT_EQ(painterOf(dialog), nullptr);
    EXPECT_NE(painterOf(ok), nullptr);
    ASSERT_EQ(Veneer_SetFrameEnableSkin(dialog, FALSE), 1);
    ASSERT_EQ(Veneer_Init(dialog, FALSE), 1);
    EXPECT_NE(painterOf<TestFrame>(dialog), nullptr);
}

TEST_F(EngineFixture, ReskinAfterASecondFolderLoadKeepsThePainters)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, "named"), 1);
    auto* painter = painterOf<TestPainter>(button);
    // Taken before the load and compared with "greater than" below, because the test does not fix
    // how often a load re-tints a painter.
    int adjusts = painter->adjusts;
    // A second skin folder (the same description in another place) re-skins what is attached.
    std::string second = "/tmp/veneer-second-" + std::to_string(getpid());
    // The process id in the folder name keeps test processes that run at the same time from
    // removing each other's folder.
    std::filesystem::create_directories(second);
    // Only the description is copied, without the pictures. That is enough, since the checks below
    // look at painters, names and folder and draw nothing.
    std::filesystem::copy_file(GetAppDir() + "skin/ZelSkins/skin.xml", second + "/skin.xml",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder(second.c_str()), 1);
    std::filesystem::remove_all(second);
    // A load must re-skin in place: the same painter object, with the name given by hand and
    // automatic still 0. A new painter would lose both.
    EXPECT_EQ(painterOf<TestPainter>(button), painter);
    EXPECT_GT(painter->adjusts, adjusts);
    EXPECT_EQ(painter->m_skinName, "named");
    EXPECT_EQ(painter->automatic, 0);
    EXPECT_FALSE(painter->m_skinFolder.empty());
}

TEST_F(EngineFixture, HookModeSkinsNewWindowsOfTheThread)
{
    EXPECT_EQ(Veneer_EnableHookSkin(FALSE), 0) << "off when it was never on";
    HWND host = top();
    // Hook mode answers 1 only when the call changes the state, so switching it on twice gives 1
    // and then 0, and switching it off while off gives 0 as well.
    ASSERT_EQ(Veneer_EnableHookSkin(TRUE), 1);
    EXPECT_EQ(Veneer_EnableHookSkin(TRUE), 0);
    EXPECT_NE(painterOf(host), nullptr) << "existing windows are skinned at once";

    // No skin call is made for this button. It already has its painter when CreateWindowExA
    // returns, named "12" after its id.
    HWND button = child(host, "Button", BS_PUSHBUTTON, 12);
    ASSERT_NE(painterOf<TestPainter>(button), nullptr);
    EXPECT_EQ(painterOf(button)->m_skinName, "12");
    EXPECT_NE(GetPropA(button, "VENEER_A"), nullptr);

    // A kind left in "VENEER_C" before the request chooses the painter; 27184 asks again.
    HWND plain = CreateWindowExA(0, "VeneerHost", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
    // A captionless child of the host class matches no kind by itself, so it stays plain until a
    // kind is written on it.
    EXPECT_EQ(painterOf(plain), nullptr);
    RemovePropA(plain, "VENEER_A");
    // The kind has to be on the window before the message goes out: SendMessageA handles the
    // request at once, and the painter is looked up right after it.
    SetPropA(plain, "VENEER_C", reinterpret_cast<HANDLE>(intptr_t(kSkinCheckButton)));
    SendMessageA(plain, SkinRequestMessage, 0, 0);
    EXPECT_NE(painterOf<TestPainter>(plain), nullptr);

    // Veneer_Init is refused while hook mode is on.
    EXPECT_EQ(Veneer_Init(host, TRUE), 0);
    // Error 4 tells this refusal apart from error 1, which stands for a missing record.
    EXPECT_EQ(Veneer_GetLastError(), 4);
}

// Handles no message and makes no skin call, so painters found on these dialogs come from the
// engine or from an explicit call in the test.
INT_PTR CALLBACK plainDialogProcedure(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Walks through the cases that decide whether a dialog is skinned on showing: caption, child
// style, window class, an existing painter and the mode itself.
TEST_F(EngineFixture, DialogsOfEveryModuleAreSkinnedWhenTheyFirstShow)
{
    // Builds a hidden dialog with one OK button. Only a dialog without a parent is put on the list
    // for TearDown, as a child dialog goes with its parent.
    auto dialog = [&](DWORD style, HWND parent) {
        platform::DialogTemplate shape;
        shape.caption = "公式管理器";
        shape.style = style;
        shape.cx = 120;
        shape.cy = 80;
        shape.items = {{IDOK, "Button", "确定", 10, 10, 40, 14, BS_PUSHBUTTON, 0}};
        HWND made = platform::createDialogFromTemplate(shape, parent, plainDialogProcedure, 0);
        if (!parent)
            windows.push_back(made);
        return made;
    };
    ASSERT_EQ(Veneer_SkinDialogsWhenShown(TRUE), 1);
    EXPECT_EQ(Veneer_SkinDialogsWhenShown(TRUE), 0) << "on already";
    // A dialog that never asks for the skin: as it shows, it and its controls get painters.
    HWND plain = dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(painterOf(plain), nullptr) << "not before it shows";
    // The painters are attached during this call, so the checks can follow directly without
    // pumping messages.
    ShowWindow(plain, SW_SHOW);
    EXPECT_NE(painterOf<TestFrame>(plain), nullptr);
    EXPECT_NE(painterOf<TestPainter>(GetDlgItem(plain, IDOK)), nullptr);
    // One without a caption draws its own face (a picture guide), a child dialog belongs to the
    // window it sits in, a window of another class is no dialog: all left alone.
    HWND picture = dialog(WS_POPUP, nullptr);
    ShowWindow(picture, SW_SHOW);
    EXPECT_EQ(painterOf(picture), nullptr);
    HWND panel = dialog(WS_CHILD, plain);
    ShowWindow(panel, SW_SHOW);
    EXPECT_EQ(painterOf(GetDlgItem(panel, IDOK)), nullptr);
    // The same host class with a caption does get a frame from an explicit Veneer_Init. The
    // automatic way is narrower and takes dialogs only.
    HWND other = top("VeneerHost", WS_POPUP | WS_CAPTION);
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(painterOf(other), nullptr);
    // A dialog that skinned itself keeps its painter.
    HWND own = dialog(WS_POPUP | WS_CAPTION, nullptr);
    ASSERT_EQ(Veneer_Init(own, TRUE), 1);
    // Kept so that the comparison after ShowWindow can tell a painter that stayed from one that
    // was detached and made anew.
    CSkinBase* before = painterOf(own);
    ASSERT_NE(before, nullptr);
    ShowWindow(own, SW_SHOW);
    EXPECT_EQ(painterOf(own), before);
    // Off: the next dialog stays plain.
    EXPECT_EQ(Veneer_SkinDialogsWhenShown(FALSE), 1);
    HWND after = dialog(WS_POPUP | WS_CAPTION, nullptr);
    ShowWindow(after, SW_SHOW);
    EXPECT_EQ(painterOf(after), nullptr);
}

// A property sheet is a captioned dialog holding the sheet's tab control (id 0x3020) and its
// pages, child dialogs made one by one as their tabs are first shown. The controls of every
// page take the skin as a dialog's own controls do: those of the page made before the sheet
// shows, those of a page made and shown later, and those of a sheet that skinned itself before
// its pages existed. A child dialog of a dialog without the sheet's tab control stays its
// owner's business.
TEST_F(EngineFixture, ThePagesOfASheetTakeTheSkinWithTheirControls)
{
    // Like the helper of the previous test, but the items come from the caller. They are taken by
    // value and moved into the template, so one constant list can serve several sheets.
    auto dialog = [&](DWORD style, HWND parent, std::vector<platform::DialogItemTemplate> items) {
        platform::DialogTemplate shape;
        shape.caption = "外观设置";
        shape.style = style;
        shape.cx = 160;
        shape.cy = 100;
        shape.items = std::move(items);
        HWND made = platform::createDialogFromTemplate(shape, parent, plainDialogProcedure, 0);
        if (!parent)
            windows.push_back(made);
        return made;
    };
    // The tab control with id 0x3020 is what makes the engine treat a dialog as a sheet. The last
    // dialog of this test leaves it out, and its child dialog stays plain.
    const std::vector<platform::DialogItemTemplate> sheetItems = {
        {0x3020, "SysTabControl32", "", 4, 4, 150, 70, WS_TABSTOP, 0},
        {IDOK, "Button", "确定", 60, 80, 40, 14, BS_DEFPUSHBUTTON, 0}};
    // Gives three controls with consecutive ids: for 1000 these are the radio button 1000, the
    // group box 1001 and the push button 1002. Each page uses its own thousand, so the ids never
    // meet.
    auto pageItems = [](int first) {
        return std::vector<platform::DialogItemTemplate>{
            {first, "Button", "单击", 10, 10, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP, 0},
            {first + 1, "Button", "配色方案", 4, 2, 140, 40, BS_GROUPBOX, 0},
            {first + 2, "Button", "字体", 10, 26, 40, 14, BS_PUSHBUTTON, 0}};
    };
    // The page is made without WS_VISIBLE and placed without SWP_SHOWWINDOW, so it stays hidden
    // until the test shows it. That keeps making a page and showing it as two separate steps.
    auto page = [&](HWND sheet, int first) {
        HWND made = dialog(WS_CHILD | DS_CONTROL, sheet, pageItems(first));
        SetWindowPos(made, HWND_TOP, 8, 24, 280, 120, SWP_NOACTIVATE);
        return made;
    };
    // Counts how many of the three controls have a TestPainter: 3 means the whole page is skinned
    // and 0 means it was left alone. A painter of another type would not be counted.
    auto controlsSkinned = [&](HWND window, int first) {
        int skinned = 0;
        for (int id = first; id < first + 3; ++id)
            skinned += painterOf<TestPainter>(GetDlgItem(window, id)) != nullptr;
        return skinned;
    };
    ASSERT_EQ(Veneer_SkinDialogsWhenShown(TRUE), 1);

    // The first page is made and shown while the sheet is still hidden, the second after.
    HWND sheet = dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, sheetItems);
    ASSERT_NE(sheet, nullptr);
    HWND first = page(sheet, 1000);
    // A child can be shown while its parent is hidden, but it is not visible then. The sheet has
    // no painter yet either, so this call alone attaches nothing.
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(controlsSkinned(first, 1000), 0) << "not before the sheet shows";
    // A control the page skinned itself (without a name) keeps its painter and its name.
    ASSERT_EQ(Veneer_SubclassWindow(GetDlgItem(first, 1002), nullptr), 1);
    // The empty name is the mark to watch. Had the engine skinned this control again on showing
    // the sheet, the name would be its id, "1002".
    CSkinBase* own = painterOf(GetDlgItem(first, 1002));
    ShowWindow(sheet, SW_SHOW);
    ASSERT_NE(painterOf<TestFrame>(sheet), nullptr);
    EXPECT_NE(painterOf<TestPainter>(GetDlgItem(sheet, IDOK)), nullptr);
    EXPECT_NE(painterOf(first), nullptr);
    ASSERT_EQ(controlsSkinned(first, 1000), 3) << "the shown page's controls";
    EXPECT_EQ(painterOf(GetDlgItem(first, 1000))->m_skinName, "1000") << "named by their ids";
    EXPECT_EQ(painterOf(GetDlgItem(first, 1002)), own);
    EXPECT_EQ(own->m_skinName, "") << "a control skinned by its page keeps its own skin";
    // The sheet is visible and skinned by now, so only the hidden state of the new page can
    // explain the 0 that follows.
    HWND second = page(sheet, 2000);
    EXPECT_EQ(controlsSkinned(second, 2000), 0) << "not before the page shows";
    // Hiding one page and showing the other is what a change of tab does. The first page keeps its
    // painters while hidden, which the return to it below relies on.
    ShowWindow(first, SW_HIDE);
    ShowWindow(second, SW_SHOW);
    EXPECT_NE(painterOf(second), nullptr);
    EXPECT_EQ(controlsSkinned(second, 2000), 3) << "a page made after the sheet showed";
    CSkinBase* kept = painterOf(GetDlgItem(first, 1000));
    ShowWindow(second, SW_HIDE);
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(painterOf(GetDlgItem(first, 1000)), kept) << "a page shown again keeps its painters";

    // A sheet that skinned itself as it was made, before its pages existed.
    HWND ownSheet = dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, sheetItems);
    // Recursion finds only the tab control and the OK button here, because the page does not exist
    // yet.
    ASSERT_EQ(Veneer_Init(ownSheet, TRUE), 1);
    HWND ownPage = page(ownSheet, 3000);
    // The sheet itself is still hidden, yet the page is skinned at once because the sheet already
    // has its painter. In the first case the sheet had none, and the same step attached nothing.
    ShowWindow(ownPage, SW_SHOW);
    EXPECT_EQ(controlsSkinned(ownPage, 3000), 3) << "the page of a sheet that skinned itself";
    ShowWindow(ownSheet, SW_SHOW);

    // A sheet that keeps the skin off keeps it off for its pages too.
    HWND off = dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, sheetItems);
    ASSERT_EQ(Veneer_Init(off, TRUE), 1);
    // Set after Veneer_Init, so this sheet does have a painter. What keeps the page plain is this
    // property alone, which must therefore be looked at when a page shows and not only when a
    // sheet is skinned.
    SetPropA(off, kSkinOffProperty, reinterpret_cast<HANDLE>(1));
    HWND offPage = page(off, 4000);
    ShowWindow(offPage, SW_SHOW);
    EXPECT_EQ(controlsSkinned(offPage, 4000), 0) << "a sheet that keeps the skin off";

    // A child dialog of a skinned dialog without the sheet's tab control.
    HWND plain = dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        nullptr, {{IDOK, "Button", "确定", 60, 80, 40, 14, BS_DEFPUSHBUTTON, 0}});
    ShowWindow(plain, SW_SHOW);
    ASSERT_NE(painterOf(plain), nullptr);
    HWND panel = page(plain, 5000);
    ShowWindow(panel, SW_SHOW);
    EXPECT_EQ(controlsSkinned(panel, 5000), 0) << "a child dialog that is no page";
    // The mode belongs to the engine and not to a window, so it is switched off here before the
    // next test makes its dialogs.
    EXPECT_EQ(Veneer_SkinDialogsWhenShown(FALSE), 1);
}

// A host that subclasses a skinned window has to end up between painter and control. The order of
// a message is then painter, host, original procedure, and the host never sees the painter's
// procedure.
TEST_F(EngineFixture, WindowProcedureReroutesGoBeneathThePainter)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC));
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    // The rerouted read hides the painter: it still reports the procedure the window had before it
    // was skinned.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC)), original);

    // A lambda converts to a plain WNDPROC only without captures. It can use a static without
    // capturing it, which is why the original procedure is stored here.
    static WNDPROC below = nullptr;
    below = original;
    WNDPROC host_sub = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        TestPainter::trace.push_back("host");
        return CallWindowProcA(below, w, m, wp, lp);
    };
    // The reroute stores host_sub beneath the painter and returns what was there before, the
    // original procedure. The host can pass messages on to that value as it would on an unskinned
    // window.
    LONG_PTR previous = SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(host_sub));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(previous), original);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC)), host_sub);
    // Earlier messages have left entries in the trace. After clearing it, the single message below
    // must give exactly two: "painter" and then "host".
    TestPainter::trace.clear();
    SendMessageA(button, WM_USER + 7, 0, 0);
    ASSERT_EQ(TestPainter::trace.size(), 2u);
    EXPECT_EQ(TestPainter::trace[0], "painter");
    EXPECT_EQ(TestPainter::trace[1], "host");
    Veneer_UnsubclassWindow(button);
}

TEST_F(EngineFixture, ScrollCallsAreAnsweredFromThePainterState)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    auto* painter = painterOf<TestPainter>(button);
    // From here on the scroll calls are answered from m_bars in the painter instead of the
    // control. Without this the checks below would not reach that state.
    painter->m_drawsScrollBars = 1;

    // The first members are what goes into the SCROLLINFO; the last is the position expected back
    // after limiting.
    struct Case {
        UINT mask;
        int nMin, nMax;
        UINT page;
        int pos;
        int stored;
    };
    // The position is limited to 0 and 99 - page + 1. With page 10 the top is 90, so 95 becomes
    // 90; with page 0 the top is 99, so 150 becomes 99; -5 becomes 0. The second and third cases
    // do not set the range and rely on the one the first left behind, so their order matters.
    const Case cases[] = {
        {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 90},
        {SIF_PAGE | SIF_POS, 0, 99, 0, 150, 99},
        {SIF_POS, 0, 99, 0, -5, 0},
    };
    for (const Case& c : cases) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = c.mask;
        info.nMin = c.nMin;
        info.nMax = c.nMax;
        info.nPage = c.page;
        info.nPos = c.pos;
        EXPECT_EQ(SetScrollInfo(button, SB_VERT, &info, FALSE), c.stored);
        EXPECT_EQ(GetScrollPos(button, SB_VERT), c.stored);
    }
    EXPECT_EQ(painter->m_bars[SB_VERT].shown, 1);
    int low = -1, high = -1;
    EXPECT_TRUE(GetScrollRange(button, SB_VERT, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 99);
    // SetScrollPos returns the position before the change, which is the 0 left by the last case,
    // and not the new value of 40.
    EXPECT_EQ(SetScrollPos(button, SB_VERT, 40, FALSE), 0);
    EXPECT_EQ(GetScrollPos(button, SB_VERT), 40);

    // Equal bounds hide a shown bar; SB_CTL with both bars hidden answers 0, untouched.
    SetScrollRange(button, SB_VERT, 5, 5, FALSE);
    EXPECT_EQ(painter->m_bars[SB_VERT].shown, 0);
    // Filled with 1234 to see whether the call writes. It asks for all fields, so a call that
    // answered would overwrite nPos.
    SCROLLINFO untouched{};
    untouched.cbSize = sizeof untouched;
    untouched.fMask = SIF_ALL;
    untouched.nPos = 1234;
    EXPECT_EQ(GetScrollInfo(button, SB_CTL, &untouched), 0);
    EXPECT_EQ(untouched.nPos, 1234);
}

// Follows one DC from BeginPaint to EndPaint and then compares two pictures, one with the window's
// drawing dropped and one with it kept.
TEST_F(EngineFixture, PaintWindowPaintsIntoAnOffscreenBufferThatWindowFromDcKnows)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    // This kind is not among those registerTestPainters adds, so its painter comes from the
    // engine.
    ASSERT_EQ(Veneer_SubclassWindowEx(host, kSkinPaintWindow, nullptr), 1);
    EXPECT_NE(GetPropA(host, "VENEER_D"), nullptr);

    // BeginPaint hands out a memory DC registered with the window.
    InvalidateRect(host, nullptr, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(host, &paint);
    ASSERT_NE(dc, nullptr);
    // A memory DC belongs to no window, so the system call answers null below. The rerouted call
    // looks among the engine's offscreen DCs and finds the host, which code that asks a DC for its
    // window depends on.
    EXPECT_EQ(WindowFromDC(dc), host);
    EXPECT_EQ(Real_WindowFromDC(dc), nullptr);
    EXPECT_EQ(GetSkinEngine()->OffscreenDCCount(), 1u);
    EndPaint(host, &paint);
    EXPECT_EQ(GetSkinEngine()->OffscreenDCCount(), 0u);

    // Mode 1 drops what the window paints itself: the picture keeps the background.
    auto* record = static_cast<SkinPaintRedirectRecord*>(GetPropA(host, "VENEER_D"));
    record->mode = 1;
    HBITMAP picture = platform::renderWindow(host);
    ASSERT_NE(picture, nullptr);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, picture);
    EXPECT_NE(GetPixel(probe, 50, 50), RGB(200, 0, 0));
    record->mode = 0;
    // A bitmap cannot be deleted while it is selected into a DC. Putting the old one back first
    // frees the picture and lets the same DC take the next one.
    SelectObject(probe, old);
    DeleteObject(picture);
    picture = platform::renderWindow(host);
    old = SelectObject(probe, picture);
    EXPECT_EQ(GetPixel(probe, 50, 50), RGB(200, 0, 0)) << "mode 0 composes the window's own drawing";
    SelectObject(probe, old);
    DeleteObject(picture);
    DeleteDC(probe);
}

// Counts the buffers and not only the pictures, since a new buffer for each paint would look the
// same on the screen.
TEST_F(EngineFixture, RepaintsOfAPaintWindowKeepItsBufferWhileItKeepsItsSize)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    MoveWindow(host, 0, 0, 800, 600, FALSE);
    ASSERT_EQ(Veneer_SubclassWindowEx(host, kSkinPaintWindow, nullptr), 1);
    auto* record = static_cast<SkinPaintRedirectRecord*>(GetPropA(host, "VENEER_D"));
    ASSERT_NE(record, nullptr);
    // The checks use the difference from this value, so buffers made while the painter was
    // attached do not matter.
    const int before = record->buffersMade;
    for (int i = 0; i < 100; ++i) {
        InvalidateRect(host, nullptr, FALSE);
        // UpdateWindow sends WM_PAINT at once. Without it the 100 invalidations would merge into a
        // single paint and the test would prove nothing.
        UpdateWindow(host);
    }
    EXPECT_EQ(record->buffersMade - before, 1) << "100 repaints, one window buffer";
    EXPECT_EQ(GetSkinEngine()->OffscreenDCCount(), 0u);
    // The kept buffer still shows what the window paints now.
    HBITMAP picture = platform::renderWindow(host);
    ASSERT_NE(picture, nullptr);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, picture);
    EXPECT_EQ(GetPixel(probe, 50, 50), RGB(200, 0, 0));
    SelectObject(probe, old);
    DeleteObject(picture);
    DeleteDC(probe);

    // Another size: a buffer of that size replaces the kept one.
    MoveWindow(host, 0, 0, 640, 480, FALSE);
    // MoveWindow was told not to repaint, so the paint that notices the new size has to be asked
    // for here. It makes the second buffer: one for 800 by 600 and one for 640 by 480.
    InvalidateRect(host, nullptr, FALSE);
    UpdateWindow(host);
    EXPECT_EQ(record->buffersMade - before, 2);
    EXPECT_EQ(record->keptSize.cx, 640);
}

// Releasing the engine must undo everything it put into windows and calls. The window stays alive
// throughout, so what is left on it can be checked.
TEST_F(EngineFixture, ReroutesEndWithTheEngine)
{
    ASSERT_NE(platform::userReroutes(), nullptr);
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    LONG_PTR original = Real_GetWindowLongA(button, GWLP_WNDPROC);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    UnstallVeneer();
    EXPECT_EQ(Real_GetWindowLongA(button, GWLP_WNDPROC), original) << "the window keeps its own procedure";
    EXPECT_EQ(platform::userReroutes(), nullptr);
    // PeekSkinEngine only looks, while GetSkinEngine makes a new engine when there is none. The
    // check must come before the GetSkinEngine call below, or it would find that new one.
    EXPECT_EQ(PeekSkinEngine(), nullptr);
    EXPECT_EQ(GetPropA(button, "VENEER_PROC"), nullptr) << "painters go with the engine";
    EXPECT_EQ(TestPainter::destroyed, 1);
    TestPainter::trace.clear();
    SendMessageA(button, WM_USER + 3, 0, 0);
    EXPECT_TRUE(TestPainter::trace.empty()) << "no painter procedure is called after UnstallVeneer";
    ASSERT_NE(GetSkinEngine(), nullptr) << "a new, empty engine";
    EXPECT_EQ(GetSkinEngine()->ControlCount(), 0u);
}

TEST_F(EngineFixture, ColourAdjustmentValues)
{
    // Has to come before the first Veneer_SetHSB of this test. The 0 says that no adjustment has
    // been made and is not a shifted colour.
    EXPECT_EQ(Veneer_SetColorHSB(RGB(1, 2, 3)), 0u) << "before the first adjustment";
    struct Case {
        int hue, saturation, brightness, hueValue, saturationValue, brightnessValue;
    };
    // The stored values fit 100 + hue * 100 / 180 for the hue and 100 + value for the other two:
    // 180 gives 200, 10 gives 110, -20 gives 80. For hue -1 the exact result is 99.44 and 99 is
    // expected. Integer division would turn -100 / 180 into 0 and leave 100, so the last row
    // guards the rounding.
    const Case cases[] = {{0, 0, 0, 100, 100, 100}, {180, 10, -20, 200, 110, 80}, {-180, 0, 0, 0, 100, 100},
                          {-1, 0, 0, 99, 100, 100}};
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    for (const Case& c : cases) {
        // Read anew for each case, so the check asks for exactly one re-tint per call and would
        // also catch a painter tinted twice.
        int adjusts = painterOf<TestPainter>(button)->adjusts;
        ASSERT_EQ(Veneer_SetHSB(c.hue, c.saturation, c.brightness), 1);
        EXPECT_EQ(GetSkinEngine()->m_hue, c.hueValue) << c.hue;
        EXPECT_EQ(GetSkinEngine()->m_saturation, c.saturationValue);
        EXPECT_EQ(GetSkinEngine()->m_brightness, c.brightnessValue);
        EXPECT_EQ(painterOf<TestPainter>(button)->adjusts, adjusts + 1) << "every painter re-tinted";
    }
    // Even a neutral adjustment counts as one, so colours are converted from now on. The colour
    // tried is not black, whose value would be 0 as well.
    Veneer_SetHSB(0, 0, 0);
    EXPECT_NE(Veneer_SetColorHSB(RGB(40, 80, 120)), 0u) << "after an adjustment colours are shifted";
}

// Places the button in an area of 300 by 100 that is passed in by hand and does not depend on the
// client size of the host.
TEST_F(EngineFixture, LayoutPlacementTable)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    auto* painter = painterOf<TestPainter>(button);
    struct Case {
        SkinLayoutPos p;
        RECT expected;
        int result;
    };
    // The first four numbers are left, right, top and bottom, followed by width and height.
    // Centred: (300 - 100) / 2 = 100, so the button runs from 100 to 200. Negative edges count
    // from the far side: 300 - 50 = 250 and 300 - 10 = 290. In the last row the bottom is 100 - 5
    // = 95. The third row has a size but no edge, so the button stays where it was.
    const Case cases[] = {
        {{10000, 0, 5, 0, 100, 20, 0}, {100, 5, 200, 25}, 1},   // centred
        {{-50, -10, 5, 30, 0, 0, 0}, {250, 5, 290, 30}, 1},     // from the far edge
        {{0, 0, 0, 0, 40, 40, 0}, {10, 10, 90, 34}, 0},         // all zero: not moved
        {{5, 0, 5, -5, 0, 0, 0}, {5, 5, 300, 95}, 1},           // right 0 is the far edge
    };
    for (const Case& c : cases) {
        // The painter takes a pointer to a position that can be changed and does not copy it, so
        // the constant row is copied into a local that lives for this pass.
        SkinLayoutPos position = c.p;
        painter->m_layoutPos = &position;
        // Puts the button back at its starting place. Otherwise the row that must not move it
        // would find the rectangle of the row before.
        MoveWindow(button, 10, 10, 80, 24, FALSE);
        EXPECT_EQ(painter->CalcLayoutPos(nullptr, 0, 0, 300, 100), c.result);
        RECT rect;
        GetWindowRect(button, &rect);
        // GetWindowRect gives screen coordinates, while the table is in client coordinates of the
        // host. The rectangle is converted as two points.
        MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
    // The position it pointed to ended with the loop, so the pointer is cleared before closing the
    // window can make the painter lay itself out again.
    painter->m_layoutPos = nullptr;
}

// Sets several conditions at once to pin which one wins: disabled comes before pressed, and focus
// shows only when neither of these applies.
TEST_F(EngineFixture, DrawStateFollowsEnableHoverPressAndFocus)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    auto* painter = painterOf<TestPainter>(button);
    painter->m_hover = 1;
    painter->m_pressed = 1;
    EnableWindow(button, FALSE);
    // With hover, press and disabled all set, the result is state 3 with mask 8, so disabled hides
    // the other two.
    painter->UpdateState();
    EXPECT_EQ(painter->m_drawState, 3);
    EXPECT_EQ(painter->m_stateMask, 8);
    EnableWindow(button, TRUE);
    painter->UpdateState();
    EXPECT_EQ(painter->m_drawState, 2);
    EXPECT_EQ(painter->m_stateMask, 4);
    // Only the hover flag is cleared here, and m_pressed is not touched. The state still turns to
    // 4 for focus, so a press counts only while the mouse is over the control.
    painter->m_hover = 0;
    SetFocus(button);
    painter->UpdateState();
    EXPECT_EQ(painter->m_drawState, 4);
    EXPECT_EQ(painter->m_stateMask, 1);
}

} // namespace

namespace {

// The kind serves as the name too, which asks for the default record of list views.
SkinRecordHead* listViewRecord()
{
    return LookupSkinRecord("listview", "listview");
}

TEST_F(EngineFixture, ElementsOfTheShippedSkinDrawnAsGolden)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    SetWindowTextA(button, "按钮");
    ASSERT_EQ(Veneer_SubclassWindow(button, "buttonRefresh"), 1);
    auto* painter = painterOf<TestPainter>(button);
    ASSERT_EQ(painter->m_items.size(), 2u) << "image and text of the record";

    // The list view's cell layout: rectangle, image, event item, line, text, animation.
    SkinRecordHead* record = listViewRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->elements.size(), 1u);
    // The cell element is owned by this pointer and refers to the button's painter, so the window
    // has to outlive it. The static_cast below is valid because DUI_DRAWITEM is the type asked
    // for.
    auto cell = CreateSkinElement(*record->elements[0], painter, DUI_DRAWITEM);
    ASSERT_NE(cell, nullptr);
    auto* drawItem = static_cast<DirectUI_DrawItem*>(cell.get());
    ASSERT_EQ(drawItem->m_children.size(), 6u);
    // The value goes to the child with the given name: 1 when there is one and 0 when there is
    // none, as the next line shows.
    EXPECT_EQ(drawItem->SetSubItemValue("caption", "平安银行"), 1);
    EXPECT_EQ(drawItem->SetSubItemValue("nothing", "x"), 0);

    // The button face takes rows 0 to 24 and the two cells rows 30 to 52 and 54 to 76, so the
    // three drawings do not overlap within the 80 rows.
    HBITMAP picture = quorvin_test::paintCase(200, 80, [&](HDC dc) {
        RECT face{0, 0, 80, 24};
        HBRUSH brush = CreateSolidBrush(RGB(240, 242, 245));
        FillRect(dc, &face, brush);
        DeleteObject(brush);
        // The state is worked out before drawing, because the elements choose their look by it.
        painter->UpdateState();
        painter->DrawItems(dc, face);
        // Two cells: normal, then with the mouse over its event item.
        drawItem->Draw(dc, painter, 0, 30, 200, 52);
        // The hit test needs rectangles, so the cell is laid out before the mouse moves over it.
        // The point (100, 60) lies within rows 54 to 76, and only this cell is drawn hot.
        drawItem->Layout(painter, 0, 54, 200, 76);
        drawItem->MouseMove(0, 100, 60);
        drawItem->Draw(dc, painter, 0, 54, 200, 76);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "engine_elements"));
    DeleteObject(picture);
}

TEST_F(EngineFixture, EventItemClickPostsTheNotificationOnlyAfterAPressInside)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    auto cell = CreateSkinElement(*listViewRecord()->elements[0], painterOf(button), DUI_DRAWITEM);
    auto* drawItem = static_cast<DirectUI_DrawItem*>(cell.get());
    drawItem->Layout(painterOf(button), 0, 0, 200, 22);
    // Nothing is drawn in this test, so each child gets its rectangle here from that of the draw
    // item. Without it the points below might hit no event item.
    for (auto& c : drawItem->m_children)
        c->CalcRect(drawItem->m_rect.left, drawItem->m_rect.top, drawItem->m_rect.right, drawItem->m_rect.bottom);
    // Empties the queue first, so that the counts below hold only what the clicks post.
    platform::pumpMessages();
    // The filter has the same message as lower and upper bound, so nothing else is taken from the
    // queue. PM_REMOVE makes each call count from zero again.
    auto clicks = [&] {
        int count = 0;
        MSG message;
        while (PeekMessageA(&message, host, SkinElementClickMessage, SkinElementClickMessage, PM_REMOVE))
            ++count;
        return count;
    };
    // A release alone gives 0 and posts nothing. The press below is what arms the item, and only
    // then does a release inside it count as a click.
    EXPECT_EQ(drawItem->LButtonUp(0, 50, 10), 0) << "released without a press";
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(drawItem->LButtonDown(0, 50, 10), 1);
    EXPECT_EQ(drawItem->LButtonUp(0, 50, 10), 1);
    EXPECT_EQ(drawItem->m_clickedId, "hit");
    EXPECT_EQ(clicks(), 1) << "posted to the parent of a control";
}

TEST_F(EngineFixture, GifFramesAdvanceOnTheirTimerAndStripsKeepApart)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    CSkinGifPlayer* gif = GetSkinResourceManager()->GetGifPlayer("busy");
    ASSERT_NE(gif, nullptr);
    ASSERT_GT(gif->GetFrameCount(), 1);
    // Both targets are set before Play, since the timer and the repaint need a window to go to.
    gif->SetTimerTarget(host, 10);
    gif->SetPaintTarget(host, RECT{0, 0, 16, 16});
    gif->Play(1);
    EXPECT_EQ(GetPropA(host, CSkinGifPlayer::kProperty), gif);
    int first = gif->CurrentFrame();

    // A strip player on the same window binds apart: stopping it leaves the GIF running.
    CSkinPngPlayer strip;
    CSkinDrawImage* image = GetSkinResourceManager()->GetImage("button_normal");
    ASSERT_NE(image, nullptr);
    strip.Init(host, image, 4, 10, 0);
    strip.Play(1);
    strip.Play(0);
    EXPECT_EQ(GetPropA(host, CSkinGifPlayer::kProperty), gif);

    // Wait for the GIF's own timer tick (the message, not a sleep).
    MSG message;
    // The filter lets timer messages of the window through, whichever timer they come from. Each
    // one is dispatched first and its id checked afterwards, so when the loop ends the GIF's own
    // tick has already been handled.
    while (GetMessageA(&message, host, WM_TIMER, WM_TIMER)) {
        DispatchMessageA(&message);
        if (message.wParam == CSkinGifPlayer::kTimerId)
            break;
    }
    EXPECT_NE(gif->CurrentFrame(), first);
    gif->Play(0);
    EXPECT_EQ(GetPropA(host, CSkinGifPlayer::kProperty), nullptr);

    // Strip frames: without cycling 1, 2, 3, 4 and stays; with cycling back to 1.
    std::vector<int> frames;
    // Tick is called directly, without a timer, so the sequence is exact. From frame 1 five ticks
    // give 2, 3, 4, 4, 4: at the last frame a strip without cycling stays.
    strip.m_current = 1;
    for (int i = 0; i < 5; ++i) {
        strip.Tick();
        frames.push_back(strip.m_current);
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 4, 4}));
    strip.m_cycle = 1;
    strip.Tick();
    EXPECT_EQ(strip.m_current, 1);
}

TEST_F(EngineFixture, PaintWindowAsGolden)
{
    HWND host = CreateWindowExA(0, "VeneerHost", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 120, 60, nullptr,
                                nullptr, nullptr, nullptr);
    windows.push_back(host);
    HWND label = CreateWindowExA(0, "VeneerHost", "", WS_CHILD | WS_VISIBLE, 20, 15, 80, 30, host, nullptr,
                                 nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(host, kSkinPaintWindow, nullptr), 1);
    ASSERT_EQ(Veneer_SubclassWindowEx(label, kSkinPaintWindow, nullptr), 1);
    // Changes neither place nor size. SWP_FRAMECHANGED makes the window work out its non-client
    // area again, now with the painter attached, before the picture is taken.
    SetWindowPos(host, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    HBITMAP picture = platform::renderWindow(host);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "engine_paint_window"));
    DeleteObject(picture);
}

} // namespace

namespace {

TEST_F(EngineFixture, RedirectedGetDcComposesOverGrayAndWindowFromDcFindsIt)
{
    HWND host = CreateWindowExA(0, "VeneerHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, nullptr, nullptr,
                                nullptr, nullptr);
    windows.push_back(host);
    // Lets the window finish its first paint before the redirection starts, so that paint cannot
    // change the entries counted below.
    platform::pumpMessages();
    SkinDCRedirectRecord record(host);
    record.SetMode(0, nullptr);
    // The property holds a pointer to a local variable, so it must be removed again before this
    // test returns.
    SetPropA(host, "VENEER_E", &record);

    HDC first = GetDC(host);
    HDC second = GetDC(host);
    ASSERT_NE(first, second);
    // Each GetDC gets a buffer and an entry of its own. They may be released in another order than
    // they were taken, as the second goes first here.
    EXPECT_EQ(record.entries.size(), 2u);
    EXPECT_EQ(WindowFromDC(first), host);
    EXPECT_EQ(Real_WindowFromDC(first), nullptr) << "a memory DC of the engine";
    ReleaseDC(host, second);

    RECT all{0, 0, 40, 20};
    // The face colour plays the part of "nothing drawn": where the buffer still has it after
    // composing, the gray brush shows in its place.
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(first, &all, face);
    DeleteObject(face);
    MoveToEx(first, 0, 10, nullptr);
    // LineTo leaves out its end point, so the line covers x from 0 to 39, the full width of the
    // window, in the default black pen.
    LineTo(first, 40, 10);
    EXPECT_EQ(ReleaseDC(host, first), 1);
    EXPECT_TRUE(record.entries.empty());
    EXPECT_EQ(GetSkinEngine()->OffscreenDCCount(), 0u);

    // What reached the window (read past the reroute, without a repaint).
    HDC probe = Real_GetDC(host);
    EXPECT_EQ(GetPixel(probe, 5, 10), RGB(0, 0, 0)) << "the line is kept";
    EXPECT_EQ(GetPixel(probe, 5, 3), RGB(128, 128, 128)) << "the face colour shows the gray brush";
    Real_ReleaseDC(host, probe);

    // Mode 1 drops the drawing; the window DC is redirected the same way.
    record.SetMode(1, nullptr);
    HDC whole = GetWindowDC(host);
    EXPECT_EQ(WindowFromDC(whole), host);
    EXPECT_EQ(record.entries.back().kind, 4);
    EXPECT_EQ(ReleaseDC(host, whole), 1);
    // The property goes first, so that no later GetDC can find the record, and the record is
    // cleared after that.
    RemovePropA(host, "VENEER_E");
    record.Clear();
    EXPECT_EQ(GetSkinEngine()->OffscreenDCCount(), 0u);
}

} // namespace

namespace {

TEST(SkinBoxPlacementTest, AlignmentCodesMoveTheRectangle)
{
    struct Case {
        int code, dx, dy;
    };
    // The 10 by 10 rectangle leaves 21 pixels free across and 11 down in the 31 by 21 box. Far
    // alignment therefore moves it by 21 or 11, and centring by half of that, rounded down to 10
    // or 5. The unknown code -3 falls back to the top left corner.
    const Case cases[] = {{1, 0, 0},   {2, 10, 0},   {4, 21, 0},    {8, 0, 0},     {16, 0, 5},   {32, 10, 5},
                          {64, 21, 5}, {256, 0, 11}, {512, 10, 11}, {1024, 21, 11}, {-3, 0, 0}};
    for (const Case& c : cases) {
        RECT rect;
        PlaceRectInBox(&rect, 0, 0, 31, 21, 10, 10, c.code);
        EXPECT_EQ(rect.left, c.dx) << c.code;
        EXPECT_EQ(rect.top, c.dy) << c.code;
        EXPECT_EQ(rect.right - rect.left, 10);
    }
}

TEST(SkinBoxPlacementTest, ImageAndTextShareTheBoxByArrangement)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE plain = MeasureText(dc, "Ab", 0);
    EXPECT_EQ(MeasureText(dc, "&Ab", 0).cx, plain.cx) << "a leading mnemonic marker is not measured";
    // Only a marker at the start is left out of the measurement. One inside the text is measured
    // like a character, so "A&b" is wider than "Ab".
    EXPECT_GT(MeasureText(dc, "A&b", 0).cx, plain.cx);
    EXPECT_EQ(MeasureText(dc, "", 0).cx, 0);
    // With the last argument 1 the width returned is the height of the line, so the two sizes
    // change places.
    EXPECT_EQ(MeasureText(dc, "Ab", 1).cx, plain.cy);

    // Image left of text: x0 = (100 - tw - 16) / 2 splits the box.
    RECT image, text;
    PlaceImageAndText(dc, &image, &text, 0, 0, 100, 20, 16, 16, "Ab", 16, 16, 4, 0);
    // For a text 14 pixels wide this gives (100 - 14 - 16) / 2 = 35, and the text box starts at
    // 51. The image code 16 means left and middle, so the image stays at 0 in its own part of the
    // box.
    int x0 = (100 - plain.cx - 16) / 2;
    EXPECT_EQ(image.left, 0);
    EXPECT_EQ(text.left, x0 + 16);
    PlaceImageAndText(dc, &image, &text, 0, 0, 100, 20, 16, 16, "Ab", 32, 32, 0, 0);
    // Code 32 centres in both directions, as in the table of the test above: (100 - 16) / 2 = 42.
    // The width of the text plays no part here.
    EXPECT_EQ(image.left, 42) << "other arrangements use the whole box for both";
    DeleteDC(dc);
}

} // namespace

extern "C" {
int Veneer_DirectUI_SetSubItemValue(HWND window, const char* sub, const char* value, BOOL redraw);
int Veneer_DirectUI_SetSubItemVisible(HWND window, const char* sub, BOOL visible, BOOL redraw);
int Veneer_DirectUI_SetSubItemPlayAnimate(HWND window, const char* sub, BOOL play);
int Veneer_DirectUI_SetDrawItemSubItemValue(HWND, const char*, const char*, const char*, BOOL);
// The names lead from the outside in: the draw item, the event item inside it, and the sub item
// inside that.
int Veneer_DirectUI_SetDrawItemEventItemSubItemVisible(HWND, const char*, const char*, const char*, BOOL, BOOL);
}

namespace {

TEST_F(EngineFixture, ElementExportsFollowTheirPaths)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    HWND plain = child(host, "VeneerHost", 0, 8);
    ASSERT_EQ(Veneer_SubclassWindow(button, "buttonRefresh"), 1);
    auto* painter = painterOf<TestPainter>(button);

    struct Case {
        const char* what;
        int result;
        int expected;
    };
    // The calls run while this table is being built, from top to bottom, as a braced list
    // guarantees. The order matters: "hide again" gives 0 only because the row before it has
    // already hidden the icon. The loop below merely compares the results.
    const Case cases[] = {
        {"text value", Veneer_DirectUI_SetSubItemValue(button, "label", "更新", 0), 1},
        {"no such element", Veneer_DirectUI_SetSubItemValue(button, "nothing", "x", 0), 0},
        {"null name refused", Veneer_DirectUI_SetSubItemValue(button, nullptr, "x", 0), 0},
        {"no painter", Veneer_DirectUI_SetSubItemValue(plain, "label", "x", 0), 0},
        {"hide", Veneer_DirectUI_SetSubItemVisible(button, "icon", 0, 1), 1},
        {"hide again changes nothing", Veneer_DirectUI_SetSubItemVisible(button, "icon", 0, 1), 0},
        {"no animation", Veneer_DirectUI_SetSubItemPlayAnimate(button, "icon", 1), 0},
        {"no draw item", Veneer_DirectUI_SetDrawItemSubItemValue(button, "cell", "caption", "x", 0), 0},
        {"draw item event null", Veneer_DirectUI_SetDrawItemEventItemSubItemVisible(button, "cell", nullptr, "hot", 1, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // Item 1 is the text and item 0 the image of the record. The value from the first row must
    // still be there, since the refused calls after it may not change it.
    EXPECT_EQ(static_cast<DirectUI_Text*>(painter->m_items[1].get())->m_text, "更新");
    EXPECT_EQ(painter->m_items[0]->IsVisible(), 0);
}

} // namespace

#include "platform/menuwindow.h"

namespace {

TEST_F(EngineFixture, PopupMenusAreSkinnedWhileMenuSkinningIsOn)
{
    SkinPainterKind menuKind;
    menuKind.kind = kSkinMenuWindow;
    menuKind.recordKind = "menu";
    // Using the same painter class lets the menu window fill the shared trace and the count of
    // destroyed painters.
    menuKind.create = createTest;
    menuKind.applyRecord = TestPainter::Apply;
    menuKind.procedure = TestPainter::Procedure;
    RegisterSkinPainter(menuKind);
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "打开");

    // TrackPopupMenu runs its own message loop until the menu closes, so the Escape key has to be
    // queued before the call. Otherwise the test would hang. The counters are reset first, so each
    // run is judged alone.
    auto track = [&] {
        TestPainter::destroyed = 0;
        TestPainter::trace.clear();
        platform::injectKeyPress(VK_ESCAPE);
        TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, host, nullptr);
        platform::pumpMessages();
    };
    ASSERT_EQ(Veneer_Menu_EnableSkin(TRUE), 1);
    EXPECT_EQ(Veneer_Menu_EnableSkin(TRUE), 0) << "the same value again";
    track();
    EXPECT_FALSE(TestPainter::trace.empty()) << "the menu window's messages passed its painter";
    EXPECT_EQ(TestPainter::destroyed, 1) << "the painter went with the menu window";
    // The engine must forget a menu window once it is gone, or the list would keep a handle that
    // is no longer valid.
    EXPECT_TRUE(GetSkinEngine()->m_menuWindows.empty());

    // Switching off returns 0 although it takes effect, so the return value does not tell success
    // here. The empty trace after the next run does.
    EXPECT_EQ(Veneer_Menu_EnableSkin(FALSE), 0);
    track();
    EXPECT_TRUE(TestPainter::trace.empty());
    DestroyMenu(menu);
    // Restores the former tracker and takes the menu kind out again, so tests that run later in
    // this process start with neither.
    platform::setPopupMenuTracker(previous);
    UnregisterSkinPainter(kSkinMenuWindow);
}

} // namespace

extern "C" {
int Veneer_SetMsgCallbackFunction(SkinMsgCallback callback);
int Veneer_SetFrameTitleText(HWND window, const char* text);
int Veneer_EnableTitleMenuBar(HWND window, BOOL flag);
}

namespace {

// What the callback was given, without the LPARAM, which this test does not check.
struct Notification {
    HWND window;
    UINT message;
    WPARAM wParam;
};
// The callback is a plain function without a context argument, so its records have to live outside
// the test. The test clears them before it starts.
std::vector<Notification> g_notifications;

LRESULT hostCallback(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    g_notifications.push_back({window, message, wParam});
    // A value the default procedure would not give for these messages, so finding it as the result
    // of SendMessageA proves that the callback's answer was passed back.
    return 77;
}

TEST_F(EngineFixture, SkinNotificationsOfAFrameReachTheHostCallback)
{
    g_notifications.clear();
    HWND frame = top();
    HWND button = child(frame, "Button", BS_PUSHBUTTON, 1);
    ASSERT_EQ(Veneer_Init(frame, TRUE), 1);
    EXPECT_EQ(SendMessageA(frame, SkinElementClickMessage, WPARAM(button), 0), 0) << "no callback: old procedure";
    ASSERT_EQ(Veneer_SetMsgCallbackFunction(hostCallback), 1);
    EXPECT_EQ(SendMessageA(frame, SkinElementClickMessage, WPARAM(button), 0), 77);
    EXPECT_EQ(SendMessageA(frame, SkinNotifyLast, 1, 0), 77);
    // SkinNotifyLast itself still belongs to the range and the number after it does not. That
    // message goes to the old procedure, which answers 0.
    EXPECT_EQ(SendMessageA(frame, SkinNotifyLast + 1, 1, 0), 0) << "outside the range";
    // Of the four messages only two are recorded: the first was sent before the callback was set
    // and the last is out of range.
    ASSERT_EQ(g_notifications.size(), 2u);
    EXPECT_EQ(g_notifications[0].window, frame);
    EXPECT_EQ(g_notifications[0].wParam, WPARAM(button));

    // Frame exports need a frame painter.
    EXPECT_EQ(Veneer_SetFrameTitleText(frame, "行情"), 1);
    char title[32] = {};
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "行情");
    // The button does have a painter, but not a frame painter, so the export gives 0 and leaves
    // the text alone.
    EXPECT_EQ(Veneer_SetFrameTitleText(button, "x"), 0);
    EXPECT_EQ(Veneer_EnableTitleMenuBar(frame, TRUE), 1);
    EXPECT_EQ(painterOf<TestFrame>(frame)->m_titleMenuBarShown, 1);
    EXPECT_EQ(Veneer_EnableTitleMenuBar(button, TRUE), 0);
}

} // namespace

#include <thread>

namespace {

// The painter state belongs to the thread of the window, so the reroute answers from it only
// there. A call from another thread sees the procedure that is really installed.
TEST_F(EngineFixture, ReroutesAnswerWindowsOfOtherThreadsFromTheSystemPath)
{
    HWND host = top();
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    LONG_PTR real = Real_GetWindowLongA(button, GWLP_WNDPROC);
    ASSERT_EQ(Veneer_SubclassWindow(button, nullptr), 1);
    LONG_PTR painterProcedure = Real_GetWindowLongA(button, GWLP_WNDPROC);
    ASSERT_NE(painterProcedure, real);
    LONG_PTR seenHere = GetWindowLongPtr(button, GWLP_WNDPROC);
    LONG_PTR seenThere = 0;
    std::thread other([&] { seenThere = GetWindowLongPtr(button, GWLP_WNDPROC); });
    // Waiting for the thread to end makes its result visible here, so seenThere can be read
    // without a lock.
    other.join();
    EXPECT_EQ(seenHere, real) << "the owning thread sees beneath the painter";
    EXPECT_EQ(seenThere, painterProcedure) << "another thread gets the system answer";
}

} // namespace

extern "C" {
int Veneer_DirectUI_SetSubItemImage(HWND window, const char* sub, const char* path, BOOL redraw);
int Veneer_UI_StretchBlt(const char* name, HDC dc, int x, int y, int width, int height);
}

namespace {

TEST_F(EngineFixture, ImageExportsRegisterTheFileOnceAndDrawIt)
{
    HWND host = top("VeneerHost", WS_POPUP | WS_VISIBLE);
    HWND button = child(host, "Button", BS_PUSHBUTTON, 7);
    ASSERT_EQ(Veneer_SubclassWindow(button, "buttonRefresh"), 1);
    std::string path = GetAppDir() + "skin/ZelSkins/check/check_checked.bmp";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(Veneer_DirectUI_SetSubItemImage(button, "icon", path.c_str(), 0), 1);
    // The picture is registered under its full path, so the same string that named the file also
    // finds it in the manager.
    CSkinDrawImage* registered = GetSkinResourceManager()->GetImage(path);
    ASSERT_NE(registered, nullptr);
    EXPECT_GT(registered->GetWidth(), 0);
    // The element points at the registered picture and holds no copy of its own, so the picture
    // must stay in the manager as long as the element uses it.
    EXPECT_EQ(static_cast<DirectUI_Image*>(painterOf(button)->m_items[0].get())->m_image, registered);
    EXPECT_EQ(Veneer_DirectUI_SetSubItemImage(button, "icon", path.c_str(), 0), 1);
    // The same pointer after a second call means that the file was not loaded again, and the
    // element's pointer stays valid.
    EXPECT_EQ(GetSkinResourceManager()->GetImage(path), registered) << "registered once";

    HBITMAP picture = quorvin_test::paintCase(20, 20, [&](HDC dc) {
        EXPECT_EQ(Veneer_UI_StretchBlt(path.c_str(), dc, 0, 0, 20, 20), 1);
        EXPECT_EQ(Veneer_UI_StretchBlt("no such image", dc, 0, 0, 20, 20), 0);
    });
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, picture);
    // White counts as the untouched background here, so another colour in the middle of the 20 by
    // 20 picture shows that the image was drawn.
    EXPECT_NE(GetPixel(probe, 10, 10), RGB(255, 255, 255)) << "the picture was drawn";
    SelectObject(probe, old);
    DeleteDC(probe);
    DeleteObject(picture);
}

} // namespace

namespace {

// The first attachment and a later re-skin differ: only the second has to work out the frame
// again, because the painter is kept while its skin changes.
TEST_F(EngineFixture, AFrameReskinRecomputesItsFrame)
{
    HWND frame = top();
    ASSERT_EQ(Veneer_Init(frame, FALSE), 1);
    auto* painter = painterOf<TestFrame>(frame);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->frameRects, 0);
    ASSERT_EQ(Veneer_SubclassWindow(frame, "dialog"), 1);
    EXPECT_EQ(painterOf<TestFrame>(frame), painter);
    // Exactly one calculation for one re-skin. The count was 0 after Veneer_Init, so the call
    // comes from Veneer_SubclassWindow.
    EXPECT_EQ(painter->frameRects, 1);
    EXPECT_EQ(painter->m_skinName, "") << "a captioned window of an unknown class takes no name";
}

} // namespace

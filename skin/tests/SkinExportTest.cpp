// The exports that forward to the control painters: the dialog frame and its shadows, skinned
// scroll bars, menu command images, the per-control setters and the cell exports of header,
// list box, list view and tree. The painters are test painters on the real painter-side classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/DirectUI.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerExports.h"
#include "util/AppFolder.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace skinexporttest {

namespace {

// A painter of one of the painter-side classes: takes its record, hands every message on.
template <class Base, class Record>
class Painter : public Base {
public:
    explicit Painter(HWND window) : Base(window) {}
    // Counts the re-colourings so that a test can compare the count before and after a setter. The
    // base's own adjustment runs just for the group box: the border check in
    // ColourImageAndLockSetters needs it, because m_borderColour is derived there from the record.
    void ApplyColourAdjust(int h, int s, int b) override
    {
        ++adjusts;
        if constexpr (std::is_same_v<Base, CSkinGroupBtnSB>)
            Base::ApplyColourAdjust(h, s, b);
    }
    static CSkinBase* Create(HWND window) { return new Painter(window); }
    // The casts are unchecked, so the record kind a painter is registered under must be the one
    // its Record type stands for. The pairs are set in registerPainters; a wrong pair would read
    // one record's memory as another's.
    static void Apply(CSkinBase* painter, SkinRecordHead* record, int)
    {
        auto* self = static_cast<Painter*>(painter);
        // Keeps the pointer, not a copy. A test that writes through m_record changes the record
        // the exports read, and a setter's change to the record can be checked through the
        // painter.
        self->m_record = static_cast<Record*>(record);
        self->SetLayoutPos(record);
    }
    // Window procedure of the attached window. It finds the painter from the window handle at each
    // message, so it holds no state of its own.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Null both when the window has no painter and when its painter is of another class;
        // either way the message gets default handling.
        auto* painter = dynamic_cast<Painter*>(CSkinBase::FromWindow(window));
        if (!painter)
            return DefWindowProcA(window, message, wParam, lParam);
        // The last message a window receives. It must go to OnNcDestroy and not on to CallOldProc,
        // since this is where the painter parts from its window.
        if (message == WM_NCDESTROY)
            return painter->OnNcDestroy(wParam, lParam);
        return painter->CallOldProc(message, wParam, lParam);
    }
    int adjusts = 0;
};

using Button = Painter<CSkinButtonSB, SkinButtonRecord>;
using Check = Painter<CSkinCheckBtnSB, SkinCheckRecord>;
using Radio = Painter<CSkinRadioBtnSB, SkinCheckRecord>;
using Static = Painter<CSkinStaticSB, SkinStaticRecord>;
using Edit = Painter<CSkinEditSB, SkinEditRecord>;
using Combo = Painter<CSkinComboBoxSB, SkinComboBoxRecord>;
using Group = Painter<CSkinGroupBtnSB, SkinGroupBoxRecord>;
using Address = Painter<CSkinIPAddressSB, SkinIpAddressRecord>;
using Tab = Painter<CSkinTabCtrlSB, SkinTabCtrlRecord>;
using Header = Painter<CSkinHeaderSB, SkinHeaderRecord>;
using ListBox = Painter<CSkinListBoxSB, SkinListBoxRecord>;
using ListView = Painter<CSkinListCtrlSB, SkinListViewRecord>;
using Tree = Painter<CSkinTreeCtrlSB, SkinTreeRecord>;

// The dialog frame: shadows on only with a frame image, counted redraws.
class Dialog : public CSkinFramePainter {
public:
    explicit Dialog(HWND window) : CSkinFramePainter(window) { m_frameKind = 1; }
    void ApplyColourAdjust(int, int, int) override {}
    void CalcFrameRects() override { ++frameRects; }
    // Stands in for the real shadow switch. Without a frame image it answers 0 and leaves
    // m_shadowOn and the counter alone, so a test can provoke a refusal by clearing hasFrameImage.
    int EnableShadow(int enable) override
    {
        if (!hasFrameImage)
            return 0;
        m_shadowOn = enable;
        ++shadowSwitches;
        return 1;
    }
    void RedrawShadows() override { ++shadowRedraws; }
    LRESULT ShadowWindowProc(HWND shadow, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class handles the message, so the list also shows messages whose
        // handling ends in another override, such as OnShadowActivate.
        shadowMessages.push_back(message);
        return CSkinFramePainter::ShadowWindowProc(shadow, message, wParam, lParam);
    }
    void OnShadowActivate(HWND, WPARAM wParam, LPARAM) override { activations.push_back(int(wParam)); }
    std::vector<UINT> shadowMessages;
    std::vector<int> activations;
    static CSkinBase* Create(HWND window) { return new Dialog(window); }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* painter = dynamic_cast<Dialog*>(CSkinBase::FromWindow(window));
        if (!painter)
            return DefWindowProcA(window, message, wParam, lParam);
        if (message == WM_NCDESTROY)
            return painter->OnNcDestroy(wParam, lParam);
        return painter->CallOldProc(message, wParam, lParam);
    }
    // True by default so that shadows can be switched on; the dialog test clears it for its last
    // EnableAero call.
    bool hasFrameImage = true;
    int frameRects = 0, shadowSwitches = 0, shadowRedraws = 0;
};

// P has to offer static Create, Apply and Procedure with the signatures of Painter. The frame
// painter has no Apply and is therefore registered by hand in registerPainters.
template <class P>
void registerKind(int code, const char* record)
{
    SkinPainterKind kind;
    kind.kind = code;
    kind.recordKind = record;
    kind.create = P::Create;
    kind.applyRecord = P::Apply;
    kind.procedure = P::Procedure;
    RegisterSkinPainter(kind);
}

// Runs in each SetUp, and again in the tests that call UnstallVeneer halfway and still want to
// attach painters afterwards.
void registerPainters()
{
    registerKind<Button>(kSkinButton, "button");
    registerKind<Check>(kSkinCheckButton, "checkbutton");
    registerKind<Radio>(kSkinRadioButton, "radiobutton");
    registerKind<Static>(kSkinStatic, "static");
    registerKind<Edit>(kSkinEdit, "edit");
    registerKind<Combo>(kSkinComboBox, "combobox");
    registerKind<Group>(kSkinGroupBox, "groupbutton");
    registerKind<Address>(kSkinIPAddress, "ipaddress");
    registerKind<Tab>(kSkinTabCtrl, "tabctrl");
    registerKind<Header>(kSkinHeader, "header");
    registerKind<ListBox>(kSkinListBox, "listbox");
    registerKind<ListView>(kSkinListView, "listview");
    registerKind<Tree>(kSkinTree, "tree");
    // The frame kind gets no record kind and no applyRecord; isFrame marks it instead. The tests
    // attach it through Veneer_SubclassFrameEx, not through Veneer_SubclassWindowEx.
    SkinPainterKind dialog;
    dialog.kind = kSkinDialogFrame;
    dialog.create = Dialog::Create;
    dialog.procedure = Dialog::Procedure;
    dialog.isFrame = true;
    RegisterSkinPainter(dialog);
}

// Gives each test loaded skin resources, registered painters and a visible host window, and takes
// them down again, so the tests don't depend on the order they run in.
struct ExportFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        registerPainters();
        // Starts without scroll-bar entries. The scroll-bar test relies on this: its first attach
        // has to answer 0 before it installs entries of its own.
        SetSkinScrollBarEntries({});
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // with host still null.
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        host = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override
    {
        // The windows go first, while the engine and the painters attached to them still exist;
        // destroying host also destroys its children. The check covers a null host and a host the
        // test has already destroyed.
        if (IsWindow(host))
            DestroyWindow(host);
        UnstallVeneer();
        SetSkinScrollBarEntries({});
        // Empties the message queue so that nothing posted during this test is delivered in the
        // next one.
        platform::pumpMessages();
    }
    // A child window given the painter of that kind.
    HWND skinned(int kind, const char* cls = "Static", int id = 100)
    {
        // For a child window the menu argument carries the control id, hence the cast from a
        // number to HMENU.
        HWND window = CreateWindowExA(0, cls, "child", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, host,
                                      reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        // EXPECT and not ASSERT, because a function that returns a value can't use the ASSERT
        // macros. After a failure the window is still returned, without the painter the caller
        // counts on, and the kind is printed to tell which call it was.
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kind, ""), 1) << kind;
        return window;
    }
    HWND host = nullptr;
};

// Null when the window has no painter or one of another class, so a null result also serves as the
// check that nothing was attached.
template <class T>
T* painterOf(HWND window)
{
    return dynamic_cast<T*>(CSkinBase::FromWindow(window));
}

// One row of a table of calls. The call itself stands in the row, so it has run by the time the
// row exists.
struct Case {
    const char* what;
    int result;
    int expected;
};

// Compares results only after all calls of the table are done. The rows of a braced list are
// evaluated from top to bottom, so a table is a script: a row may depend on the rows above it, and
// moving one can change the results below it. State checked after the table is what the last row
// left.
void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

// Gives each setter a painter of its own kind, then a wrong kind and no painter at all. The stored
// state is checked as well as the result, because some setters answer 0 although they did their
// work.
TEST_F(ExportFixture, FontCursorAndTooltipSettersActOnTheirOwnKind)
{
    HWND button = skinned(kSkinButton);
    HWND check = skinned(kSkinCheckButton);
    HWND radio = skinned(kSkinRadioButton);
    HWND label = skinned(kSkinStatic);
    HWND edit = skinned(kSkinEdit);
    HWND group = skinned(kSkinGroupBox);
    HWND tab = skinned(kSkinTabCtrl);
    // Never given a painter, for the row that expects a refusal.
    HWND plain = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
    HFONT caption = Veneer_UI_GetFont("caption");
    ASSERT_NE(caption, nullptr);
    HFONT own = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    // Cursors handed over belong to the painters: each gets a copy of its own.
    HCURSOR cursor = HCURSOR(CopyIcon(HICON(LoadCursor(nullptr, IDC_CROSS))));
    HCURSOR cursor2 = HCURSOR(CopyIcon(HICON(LoadCursor(nullptr, IDC_CROSS))));
    // Read before the table, because attaching may already have re-coloured the painter; only the
    // growth after this point belongs to the setter.
    int groupAdjusts = painterOf<Group>(group)->adjusts;

    expectCases({
        {"button font by name", Veneer_Button_SetFont(button, "caption", 0), 1},
        {"check font by name, re-coloured", Veneer_Check_SetFont(check, "caption", 1), 1},
        {"radio font handle", Veneer_Radio_SetFontEx(radio, own, 0), 1},
        {"group font handle, re-coloured", Veneer_GroupBox_SetFontEx(group, own, 1), 1},
        {"tab font unknown: null stored", Veneer_TabCtrl_SetFont(tab, "no such font", 0), 1},
        {"edit font by name", Veneer_Edit_SetFont(edit, "caption", 0), 1},
        {"static font handle", Veneer_Static_SetFontEx(label, own, 1), 1},
        {"a button painter is not a static", Veneer_Static_SetFont(button, "caption", 0), 0},
        {"a radio painter is not a check box", Veneer_Check_SetFont(radio, "caption", 0), 0},
        {"no painter", Veneer_Button_SetFont(plain, "caption", 0), 0},
        {"button cursor", Veneer_Button_SetCursor(button, cursor), 1},
        {"static cursor answers 0", Veneer_Static_SetCursor(label, cursor2), 0},
        {"button tooltip", Veneer_Button_SetToolTipText(button, "刷新"), 1},
        {"check tooltip answers 0", Veneer_Check_SetToolTipText(check, "选中"), 0},
        {"radio tooltip through the record", Veneer_Radio_SetToolTipText(radio, "单选"), 1},
        {"static tooltip answers 0", Veneer_Static_SetToolTipText(label, "标签"), 0},
        {"text below 0x10000 reads as empty", Veneer_Button_SetToolTipText(button, reinterpret_cast<const char*>(5)), 1},
    });
    EXPECT_EQ(painterOf<Button>(button)->m_font, caption);
    EXPECT_EQ(painterOf<Check>(check)->m_font, caption);
    EXPECT_EQ(painterOf<Group>(group)->m_font, own);
    EXPECT_GT(painterOf<Group>(group)->adjusts, groupAdjusts) << "redraw re-colours";
    // An unknown font name isn't refused: the setter answers 1 and the painter is left without a
    // font.
    EXPECT_EQ(painterOf<Tab>(tab)->m_font, nullptr);
    EXPECT_EQ(painterOf<Edit>(edit)->m_font, caption);
    // The label was given the font handle earlier in the table. The later tooltip row applied the
    // record again, which put the default font back.
    EXPECT_EQ(painterOf<Static>(label)->m_font, Veneer_UI_GetFont("default")) << "the tooltip re-applied the record";
    EXPECT_EQ(painterOf<Button>(button)->m_cursor, cursor);
    EXPECT_EQ(painterOf<Static>(label)->m_cursor, cursor2) << "set, although the result is 0";
    // The last row of the table replaced the first tooltip: a pointer value of 5 can't be a string
    // address and is taken as empty text, not read.
    EXPECT_EQ(painterOf<Button>(button)->m_toolTipText, "");
    EXPECT_EQ(painterOf<Check>(check)->m_toolTipText, "选中");
    EXPECT_EQ(painterOf<Radio>(radio)->m_toolTipText, "单选");
    EXPECT_EQ(painterOf<Radio>(radio)->m_record->toolTip, "单选");
    EXPECT_EQ(painterOf<Radio>(radio)->m_font, Veneer_UI_GetFont("default")) << "re-applying resets the font";
    EXPECT_EQ(painterOf<Static>(label)->m_toolTipText, "标签");
    // The radio record carries a skin cursor: re-applying takes the store's shared cursor.
    EXPECT_EQ(painterOf<Radio>(radio)->m_cursor, GetSkinResourceManager()->GetCursor("hand"));
    painterOf<Radio>(radio)->m_record->toolTip.clear();
    // Detaches the radio painter while its m_cursor is the store's cursor, so that the next check
    // can tell whether the painter destroyed a cursor it didn't own.
    Veneer_UnsubclassWindow(radio);
    EXPECT_NE(GetSkinResourceManager()->GetCursor("hand"), nullptr) << "the shared cursor stays the store's";
    DeleteObject(own);
}

// Covers setters that write to the record, to the painter or to both, and combo box setters that
// pass their value on to the edit field. Each result is checked against the place where the value
// has to arrive.
TEST_F(ExportFixture, ColourImageAndLockSetters)
{
    HWND button = skinned(kSkinButton);
    HWND label = skinned(kSkinStatic);
    HWND edit = skinned(kSkinEdit);
    HWND combo = skinned(kSkinComboBox);
    // A child of host and not of the combo, so attaching can't link the two; the test sets m_edit
    // itself below. EditFieldsOfComboBoxesAndAddressControlsTakeTheParentsLook covers linking
    // through the parent.
    HWND comboField = skinned(kSkinEdit, "Static", 1001);
    // Keeps no edit field, for the rows where the combo box setters answer 0.
    HWND lonelyCombo = skinned(kSkinComboBox);
    HWND group = skinned(kSkinGroupBox);
    HWND tab = skinned(kSkinTabCtrl);
    painterOf<Combo>(combo)->m_edit = comboField;
    std::string png = GetAppDir() + "skin/ZelSkins/list/tree_expand.png";
    std::string bmp = GetAppDir() + "skin/ZelSkins/check/check_checked.bmp";
    // The rows that load images from a file need it; stopping here tells a missing skin folder
    // apart from a failing setter.
    ASSERT_TRUE(std::filesystem::exists(png));

    expectCases({
        {"static text colour answers 0", Veneer_Static_SetTextColor(label, RGB(1, 2, 3), 1), 0},
        {"edit text colour", Veneer_Edit_SetTextColor(edit, RGB(4, 5, 6), 1), 1},
        {"edit text colour on a button", Veneer_Edit_SetTextColor(button, RGB(4, 5, 6), 1), 0},
        {"edit backgrounds", Veneer_Edit_SetBackgroundColor(edit, RGB(7, 8, 9), RGB(9, 9, 9), 1), 1},
        {"combo text colour reaches its field", Veneer_ComboBox_SetTextColor(combo, RGB(10, 11, 12)), 1},
        {"combo without a field", Veneer_ComboBox_SetTextColor(lonelyCombo, RGB(13, 14, 15)), 0},
        {"combo font goes to the field", Veneer_ComboBox_SetFont(combo, "caption", 1), 1},
        {"combo font without a field", Veneer_ComboBox_SetFontEx(lonelyCombo, nullptr, 0), 0},
        {"group text colour", Veneer_GroupBox_SetTextColor(group, RGB(20, 21, 22), 1), 1},
        {"group border colour", Veneer_GroupBox_SetBorderColor(group, RGB(30, 31, 32), 1), 1},
        {"group rounding", Veneer_GroupBox_SetRoundRgn(group, 9, 0), 1},
        {"group logo by name", Veneer_GroupBox_SetLogoImage(group, "radio_checked", 0), 1},
        {"group title", Veneer_GroupBox_SetTitleText(group, "行情"), 1},
        {"tab image by name", Veneer_TabCtrl_SetItemImage(tab, 2, "radio_checked", 0), 1},
        {"tab image replaced", Veneer_TabCtrl_SetItemImage(tab, 2, "check_checked", 1), 1},
        {"tab image from a file", Veneer_TabCtrl_SetItemImageEx(tab, 3, png.c_str(), 0), 1},
        {"tab image from a bitmap file stays unset", Veneer_TabCtrl_SetItemImageEx(tab, 4, bmp.c_str(), 0), 1},
        {"lock", Veneer_Button_EnableLockState(button, 1), 1},
        {"lock on a static", Veneer_Button_EnableLockState(label, 1), 0},
    });
    EXPECT_EQ(painterOf<Static>(label)->m_record->textColour, RGB(1, 2, 3)) << "done, although the result is 0";
    EXPECT_EQ(painterOf<Edit>(edit)->m_textColour, RGB(4, 5, 6));
    EXPECT_EQ(painterOf<Edit>(edit)->m_record->backgroundNormalColour, RGB(7, 8, 9));
    EXPECT_EQ(painterOf<Edit>(edit)->m_record->backgroundDisableColour, RGB(9, 9, 9));
    // The setter was called on the combo, but the colour is read from the field's own painter.
    EXPECT_EQ(painterOf<Edit>(comboField)->m_textColour, RGB(10, 11, 12));
    EXPECT_EQ(painterOf<Edit>(comboField)->m_font, Veneer_UI_GetFont("caption"));
    // The 0 in the table speaks of the missing field only; the combo has taken the colour all the
    // same.
    EXPECT_EQ(painterOf<Combo>(lonelyCombo)->m_textColour, RGB(13, 14, 15)) << "the combo's own colours are set";
    auto* box = painterOf<Group>(group);
    EXPECT_EQ(box->m_record->textColour, RGB(20, 21, 22));
    EXPECT_EQ(box->m_record->borderColour, RGB(30, 31, 32));
    EXPECT_EQ(box->m_borderColour, RGB(30, 31, 32)) << "re-colour derives it from the record again";
    EXPECT_EQ(box->m_record->borderRound, 9);
    // Compares pointers: the painter holds the store's image itself and no copy of it.
    EXPECT_EQ(box->m_logo, GetSkinResourceManager()->GetImage("radio_checked"));
    EXPECT_EQ(box->m_titleText, "行情");
    char title[32] = {};
    GetWindowTextA(group, title, sizeof title);
    EXPECT_STREQ(title, "行情");
    auto* tabs = painterOf<Tab>(tab);
    EXPECT_EQ(tabs->ItemImage(2), GetSkinResourceManager()->GetImage("check_checked"));
    EXPECT_EQ(tabs->m_itemImages.size(), 2u) << "item 2 replaced, item 3 added, item 4 not decoded";
    ASSERT_NE(tabs->ItemImage(3), nullptr);
    EXPECT_GT(tabs->ItemImage(3)->GetWidth(), 0);
    std::string upper = png;
    // The cast matters for paths with bytes above 127: as a negative char they would be outside
    // the range std::toupper accepts.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(GetSkinResourceManager()->GetImage(upper), tabs->ItemImage(3)) << "kept under the upper-cased path";
    EXPECT_EQ(painterOf<Button>(button)->m_locked, 1);
    // Unlocks again; afterwards both the lock and the hover state must be 0.
    EXPECT_EQ(Veneer_Button_EnableLockState(button, 0), 1);
    EXPECT_EQ(painterOf<Button>(button)->m_locked, 0);
    EXPECT_EQ(painterOf<Button>(button)->m_hover, 0);
}

// A command image is bound under a command's id or its text, and the first binding wins. The tests
// tell a refusal from a success that answers 0 by counting the bindings.
TEST_F(ExportFixture, MenuCommandImagesBindOnce)
{
    // The loaded skin brings bindings of its own, so the counts are checked relative to this one.
    // Two rows add a binding, \"40999\" and the one from the file, which makes before + 2;
    // removing \"40999\" leaves before + 1.
    int before = Veneer_Menu_GetImageItemCount();
    std::string png = GetAppDir() + "skin/ZelSkins/list/tree_expand.png";
    expectCases({
        {"from the skin", Veneer_Menu_SetItemImage("40999", "radio_checked", 1), 1},
        {"bound already: kept", Veneer_Menu_SetItemImage("40999", "check_checked", 1), 0},
        {"bound by the skin: kept", Veneer_Menu_SetItemImage("32771", "check_checked", 1), 0},
        {"from a file answers 0", Veneer_Menu_SetItemImage("打开", png.c_str(), 0), 0},
        {"count", Veneer_Menu_GetImageItemCount(), before + 2},
        {"remove", Veneer_Menu_RemoveItem("40999"), 1},
        {"remove again", Veneer_Menu_RemoveItem("40999"), 0},
        {"count after", Veneer_Menu_GetImageItemCount(), before + 1},
    });
    // Looked up by the menu text it was bound under, not by the file's path.
    CSkinDrawImage* fromFile = GetSkinResourceManager()->GetImageByName("打开");
    ASSERT_NE(fromFile, nullptr) << "the file was bound although the result is 0";
    EXPECT_GT(fromFile->GetWidth(), 0);
    EXPECT_NE(GetSkinResourceManager()->GetImage("radio_checked"), nullptr) << "removing keeps the image";
    // The refused row must not have changed what the skin had bound to this command.
    EXPECT_EQ(GetSkinResourceManager()->GetImageByName("32771"), GetSkinResourceManager()->GetImage("cmd_refresh"));
}

// Follows a frame from the first attach through a second one to its shadow settings. Beside it
// stand a frame without a border, an excluded frame and a painted control that isn't a frame, for
// the refusals.
TEST_F(ExportFixture, DialogFrameAttachReapplyAndShadows)
{
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "文件");
    // Has a menu and both scroll bars on purpose: attaching must take them off the window, which
    // the checks after the attach look for.
    HWND dialog = CreateWindowExA(0, "Static", "dialog", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE,
                                  0, 0, 300, 200, nullptr, menu, nullptr, nullptr);
    HWND borderless = CreateWindowExA(0, "Static", "bare", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                      nullptr);
    HWND excluded = CreateWindowExA(0, "Static", "kept", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
    // Here the value 1 keeps the window out of skinning, whatever the name suggests: the first row
    // of the table expects the attach to be refused.
    Veneer_SetFrameEnableSkin(excluded, 1);
    HWND label = skinned(kSkinStatic);

    // A record name that isn't found is no error as long as the store has a default window record.
    // The test after this one shows the result without one.
    ASSERT_EQ(Veneer_SubclassFrameEx(dialog, "no such record"), 1) << "the default window record";
    auto* frame = painterOf<Dialog>(dialog);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetMenu(dialog), nullptr);
    EXPECT_EQ(GetWindowLongPtr(dialog, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_EQ(GetSkinEngine()->FindFrame(dialog), frame);
    // The second attach names another record. It must keep the painter object, as the engine and
    // the window refer to it.
    EXPECT_EQ(Veneer_SubclassFrameEx(dialog, "dialog"), 1);
    EXPECT_EQ(painterOf<Dialog>(dialog), frame) << "re-applied, not replaced";
    // Counted over both attaches together.
    EXPECT_EQ(frame->frameRects, 1);
    ASSERT_EQ(Veneer_SubclassFrameEx(borderless, ""), 1);

    expectCases({
        {"excluded frame", Veneer_SubclassFrameEx(excluded, ""), 0},
        {"shadow on", Veneer_EnableAero(dialog, 1), 1},
        {"no border, no shadow", Veneer_EnableAero(borderless, 1), 0},
        {"not a frame", Veneer_EnableAero(label, 1), 0},
        {"settings while on", Veneer_SetAeroAttribute(dialog, 5, 0, 7, 20, 0x1FF, 0x80, 0x40), 1},
        {"settings without a frame", Veneer_SetAeroAttribute(label, 1, 1, 1, 1, 0, 0, 0), 0},
        {"title menu bar needs a frame", Veneer_EnableTitleMenuBar(label, 1), 0},
        {"title text needs a frame", Veneer_SetFrameTitleText(label, "x"), 0},
        {"title text", Veneer_SetFrameTitleText(dialog, "委托"), 1},
    });
    // The first setting is stored one lower than it was passed, 5 as 4, while the third is stored
    // as it is, 7 as 7.
    EXPECT_EQ(frame->m_shadowSetting1, 4);
    EXPECT_EQ(frame->m_shadowSetting2, 0) << "0 leaves the setting";
    EXPECT_EQ(frame->m_shadowSetting3, 7);
    // The call passed 20, just outside the range, so the depth keeps the value it had.
    EXPECT_EQ(frame->m_shadowDepth, 0) << "depth only 1 to 19";
    // Red was passed as 0x1FF and arrives as 0xFF, the most a colour channel can hold.
    EXPECT_EQ(frame->m_shadowColour, RGB(0xFF, 0x80, 0x40));
    // Changing settings while the shadows are on redraws them once and doesn't switch them on
    // again, so the switch count below stays at the one from EnableAero.
    EXPECT_EQ(frame->shadowRedraws, 1);
    EXPECT_EQ(frame->shadowSwitches, 1);

    // Off: the settings turn the shadows on; a frame without a frame image refuses them.
    ASSERT_EQ(Veneer_EnableAero(dialog, 0), 1);
    // The three zeros leave their settings alone; 3 lies within 1 to 19 and is taken as the depth.
    EXPECT_EQ(Veneer_SetAeroAttribute(dialog, 0, 0, 0, 3, 1, 2, 3), 1);
    EXPECT_EQ(frame->m_shadowOn, 1);
    EXPECT_EQ(frame->m_shadowDepth, 3);
    frame->hasFrameImage = false;
    EXPECT_EQ(Veneer_EnableAero(dialog, 1), 0);
    // A refused shadow is an ordinary 0 and doesn't set the last error; only a missing record
    // does.
    EXPECT_EQ(Veneer_GetLastError(), 0);

    // These three are top-level windows and not children of host, so TearDown wouldn't destroy
    // them.
    DestroyWindow(dialog);
    DestroyWindow(borderless);
    DestroyWindow(excluded);
}

TEST_F(ExportFixture, DialogFrameWithoutAnyWindowRecordSetsLastErrorOne)
{
    UnstallVeneer(); // an empty store
    // The painter kinds are registered once more so that the attach below can fail for one reason
    // only, the missing window record.
    registerPainters();
    HWND dialog = CreateWindowExA(0, "Static", "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(Veneer_SubclassFrameEx(dialog, "dialog"), 0);
    EXPECT_EQ(Veneer_GetLastError(), 1);
    EXPECT_EQ(painterOf<Dialog>(dialog), nullptr);
    DestroyWindow(dialog);
}

// Skinned scroll bars of the tests: a state record behind "PROP_Veneer".
struct TestBars {
    HBITMAP bitmap = nullptr;
    // Stays null for bars attached to a window that has no painter.
    CSkinBase* owner = nullptr;
    int position = 0, minimum = 0, maximum = 0;
    // -1 until showScrollBar is called, to tell an untouched state from one set to 0 or 1.
    int shown = -1;
};
// Owns the state records; the window property holds a plain pointer to one. As each record is
// allocated separately, its address stays the same when the vector grows. Clear the vector only
// after the windows are detached, or their properties would point to freed memory.
std::vector<std::unique_ptr<TestBars>> g_bars;
// Null when the window has no skinned bars. isAttached and setBitmap rest on this.
TestBars* barsOf(HWND window) { return static_cast<TestBars*>(GetPropA(window, kScrollBarProperty)); }

// The lambdas capture nothing: they find their state through the window property. The position and
// range entries ignore the bar argument, so a window has one position and one range here,
// whichever bar is named.
SkinScrollBarEntries testEntries()
{
    SkinScrollBarEntries entries;
    // Makes a state record and hangs it on the window. A null bitmap or a dead window is refused
    // before anything is stored.
    entries.attach = [](HWND window, HBITMAP bitmap, CSkinBase* owner) -> int {
        if (!IsWindow(window) || !bitmap)
            return 0;
        g_bars.push_back(std::make_unique<TestBars>());
        g_bars.back()->bitmap = bitmap;
        g_bars.back()->owner = owner;
        SetPropA(window, kScrollBarProperty, g_bars.back().get());
        return 1;
    };
    entries.setBitmap = [](HWND window, HBITMAP bitmap) -> int {
        TestBars* bars = barsOf(window);
        return bars ? (bars->bitmap = bitmap, 1) : 0;
    };
    entries.isAttached = [](HWND window) { return barsOf(window) != nullptr; };
    // Takes only the property off the window; the record stays in g_bars until the test clears it.
    // Answers 0 if there was nothing to remove.
    entries.detach = [](HWND window) -> int { return RemovePropA(window, kScrollBarProperty) ? 1 : 0; };
    // From here on the entries use the state record without a null check, so they may be called
    // only for windows with bars attached. The exports have to ask isAttached first.
    entries.showScrollBar = [](HWND window, int, BOOL show) -> BOOL { return barsOf(window)->shown = show, 1; };
    entries.enableScrollBar = [](HWND, UINT bar, UINT) -> BOOL { return bar == SB_CTL ? 0 : 1; };
    entries.setScrollPos = [](HWND window, int, int position, BOOL) {
        // Like the system's SetScrollPos, this answers the position before the change.
        int previous = barsOf(window)->position;
        barsOf(window)->position = position;
        return previous;
    };
    entries.getScrollPos = [](HWND window, int) { return barsOf(window)->position; };
    entries.setScrollRange = [](HWND window, int, int minimum, int maximum, BOOL) -> BOOL {
        barsOf(window)->minimum = minimum;
        barsOf(window)->maximum = maximum;
        return 1;
    };
    entries.getScrollRange = [](HWND window, int, LPINT minimum, LPINT maximum) -> BOOL {
        *minimum = barsOf(window)->minimum;
        *maximum = barsOf(window)->maximum;
        return 1;
    };
    return entries;
}

// Checks the whole life of skinned bars: attached to a plain and to a painted window, answering
// the ordinary scroll calls, renewed from a painter's background image, and gone after detaching.
TEST_F(ExportFixture, SkinnedScrollBarsAnswerTheScrollCallsUntilDetached)
{
    HWND list = skinned(kSkinListBox);
    HWND plain = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VSCROLL, 0, 0, 50, 50, host, nullptr, nullptr, nullptr);
    HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(Veneer_SetScrollBarSkin(plain, first), 0) << "no scroll-bar painters: nothing to attach";

    // From here on attaching can succeed. The second call on the same window must reach setBitmap
    // and not attach again.
    SetSkinScrollBarEntries(testEntries());
    expectCases({
        {"null bitmap", Veneer_SetScrollBarSkin(plain, nullptr), 0},
        {"attach", Veneer_SetScrollBarSkin(plain, first), 1},
        {"replace the bitmap", Veneer_SetScrollBarSkin(plain, second), 1},
        {"a painted window", Veneer_SetScrollBarSkin(list, first), 1},
    });
    ASSERT_NE(barsOf(plain), nullptr);
    EXPECT_EQ(barsOf(plain)->bitmap, second);
    EXPECT_EQ(barsOf(plain)->owner, nullptr);
    EXPECT_EQ(barsOf(list)->owner, CSkinBase::FromWindow(list)) << "the painter owns its bars";
    // Three calls succeeded but two records exist: replacing the bitmap of the plain window made
    // no new one, and the null bitmap left nothing behind.
    EXPECT_EQ(g_bars.size(), 2u);


    // The rerouted calls go to the skinned bars, EnableScrollBar answers 0 for SB_CTL.
    EXPECT_EQ(SetScrollRange(plain, SB_VERT, 0, 50, TRUE), 1);
    // The answer is the previous position, still 0; the new one is read back on the next line.
    EXPECT_EQ(SetScrollPos(plain, SB_VERT, 30, TRUE), 0);
    EXPECT_EQ(GetScrollPos(plain, SB_VERT), 30);
    int low = -1, high = -1;
    EXPECT_EQ(GetScrollRange(plain, SB_VERT, &low, &high), 1);
    EXPECT_EQ(high, 50);
    EXPECT_EQ(ShowScrollBar(plain, SB_VERT, FALSE), 1);
    EXPECT_EQ(barsOf(plain)->shown, 0);
    EXPECT_EQ(EnableScrollBar(plain, SB_CTL, ESB_ENABLE_BOTH), 0);

    // A painter gives its window bars from its background image's bitmap, or renews it.
    HWND edit = skinned(kSkinEdit);
    CSkinBase* editPainter = CSkinBase::FromWindow(edit);
    editPainter->SetScrollBarImage(1, editPainter);
    EXPECT_EQ(barsOf(edit), nullptr) << "no background image: nothing";
    // Set by hand, as the edit painter has no background image of its own at this point.
    editPainter->m_backImage = GetSkinResourceManager()->GetImage("scrollbar");
    ASSERT_NE(editPainter->m_backImage, nullptr);
    editPainter->SetScrollBarImage(0, editPainter);
    EXPECT_EQ(barsOf(edit), nullptr) << "attach 0 only renews bars the window has";
    editPainter->SetScrollBarImage(1, editPainter);
    ASSERT_NE(barsOf(edit), nullptr);
    EXPECT_EQ(barsOf(edit)->bitmap, editPainter->m_backImage->GetBitmap());
    EXPECT_EQ(barsOf(edit)->owner, editPainter);
    // Wiped so that the check after the next call proves the bitmap was written again and hasn't
    // just stayed.
    barsOf(edit)->bitmap = nullptr;
    // Renewing works without an owner, because the window has its bars already.
    editPainter->SetScrollBarImage(0, nullptr);
    EXPECT_EQ(barsOf(edit)->bitmap, editPainter->m_backImage->GetBitmap());
    // The image was borrowed from the resource manager, so the painter lets go of it before it is
    // detached.
    editPainter->m_backImage = nullptr;

    // Detaching removes them also from a window without a painter.
    EXPECT_EQ(Veneer_UnsubclassWindow(plain), 0);
    EXPECT_EQ(barsOf(plain), nullptr);
    // The skinned bars stood at 30. An answer of 0 therefore can't come from them and shows that
    // the call reached the window's own bar.
    EXPECT_EQ(SetScrollPos(plain, SB_VERT, 10, FALSE), 0) << "the real bar again";
    EXPECT_EQ(Veneer_UnsubclassWindow(list), 1);
    EXPECT_EQ(barsOf(list), nullptr);
    EXPECT_EQ(Veneer_UnsubclassWindow(edit), 1);
    EXPECT_EQ(barsOf(edit), nullptr);
    // Possible only now that the three windows have lost their property.
    g_bars.clear();
    // The bars only referred to the bitmaps; the test made them and has to delete them, after the
    // last window is detached.
    DeleteObject(first);
    DeleteObject(second);
}

} // namespace

namespace {

// Runs one cell through the list view exports. The layout row must come first, since the text,
// image and visibility rows look up children in that layout; the bar and the image index belong to
// the cell itself and don't need one.
TEST_F(ExportFixture, ListViewCellsTakeLayoutsValuesProgressBarsAndImages)
{
    HWND list = skinned(kSkinListView);
    auto* painter = painterOf<ListView>(list);
    // The cell exports are refused unless the painter draws its items, so without this the table
    // would fail from its first row on.
    ASSERT_TRUE(painter->DrawsItems()) << "the shipped list view record draws its items";
    std::string path = GetAppDir() + "skin/ZelSkins/check/check_checked.bmp";
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);

    expectCases({
        {"layout", Veneer_ListCtrl_SetDrawItemSkin(list, 0, 1, "cell", 0), 1},
        {"no such layout", Veneer_ListCtrl_SetDrawItemSkin(list, 0, 2, "row", 0), 0},
        {"text", Veneer_ListCtrl_SetDrawItemSubItemValue(list, 0, 1, "caption", "浦发银行", 1), 1},
        {"no such child", Veneer_ListCtrl_SetDrawItemSubItemValue(list, 0, 1, "nothing", "x", 0), 0},
        {"no cell", Veneer_ListCtrl_SetDrawItemSubItemValue(list, 3, 3, "caption", "x", 0), 0},
        {"image from a file", Veneer_ListCtrl_SetDrawItemSubItemImage(list, 0, 1, "mark", path.c_str(), 0), 1},
        {"show the animation", Veneer_ListCtrl_SetDrawItemSubItemVisible(list, 0, 1, "wait", 1, 0), 1},
        {"shown already", Veneer_ListCtrl_SetDrawItemSubItemVisible(list, 0, 1, "wait", 1, 0), 0},
        {"event child hidden", Veneer_ListCtrl_SetDrawItemEventItemVisible(list, 0, 1, "hit", "hot", 0, 0), 1},
        {"a rectangle takes no value", Veneer_ListCtrl_SetDrawItemEventItemValue(list, 0, 1, "hit", "hot", "x", 0), 0},
        {"no such event item", Veneer_ListCtrl_SetDrawItemEventItemVisible(list, 0, 1, "miss", "hot", 0, 0), 0},
        {"bar", Veneer_ListCtrl_CreateItemProgressCtrl(list, 0, 1, 2, 3, 50, 8, "progress", 0), 1},
        {"second bar refused", Veneer_ListCtrl_CreateItemProgressCtrl(list, 0, 1, 0, 0, 9, 9, "progress", 0), 0},
        {"unknown bar skin: the default", Veneer_ListCtrl_CreateItemProgressCtrl(list, 4, 0, 0, 0, 9, 9, "none", 0), 1},
        {"position at start", Veneer_ListCtrl_GetItemProgressPos(list, 0, 1), 0},
        {"set position", Veneer_ListCtrl_SetItemProgressPos(list, 0, 1, 40, 1), 1},
        {"position", Veneer_ListCtrl_GetItemProgressPos(list, 0, 1), 40},
        {"range", Veneer_ListCtrl_SetItemProgressRange(list, 0, 1, 10, 90, 0), 1},
        {"hide bar", Veneer_ListCtrl_SetItemProgressCtrlVisible(list, 0, 1, 0, 0), 1},
        {"no bar: -1", Veneer_ListCtrl_GetItemProgressPos(list, 0, 2), -1},
        {"no bar: position refused", Veneer_ListCtrl_SetItemProgressPos(list, 7, 7, 1, 0), 0},
        {"index before an image list", Veneer_ListCtrl_SetImageListIndex(list, 0, 1, 1, 0), 0},
        {"image list", Veneer_ListCtrl_SetImageList(list, images), 1},
        {"index", Veneer_ListCtrl_SetImageListIndex(list, 0, 1, 1, 0), 1},
        {"a list view is not a tree", Veneer_TreeCtrl_SetDrawItemSkin(list, nullptr, "cell", 0), 0},
    });
    // The same pair of numbers the table passed to the exports; the cell was created by those
    // calls.
    SkinCell* cell = painter->FindCell({0, 1});
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->layout, nullptr);
    // The layout has the caption as its fifth child. The cast isn't checked, so the id comparison
    // below is what shows that the position still fits the layout.
    auto* caption = static_cast<DirectUI_Text*>(cell->layout->m_children[4].get());
    EXPECT_EQ(caption->m_id, "caption");
    EXPECT_EQ(caption->m_text, "浦发银行");
    EXPECT_NE(GetSkinResourceManager()->GetImage(path), nullptr) << "the image file was registered";
    EXPECT_EQ(cell->imageIndex, 1);
    ASSERT_NE(cell->progress, nullptr);
    // The bar was made at 2, 3 with a size of 50 by 8, so its right edge is 2 + 50 = 52 and its
    // bottom edge 3 + 8 = 11.
    EXPECT_EQ(cell->progress->m_rect.right, 52);
    EXPECT_EQ(cell->progress->m_rect.bottom, 11);
    EXPECT_EQ(cell->progress->m_lower, 10);
    EXPECT_EQ(cell->progress->m_upper, 90);
    EXPECT_EQ(cell->progress->m_visible, 0);
    // The record bars start from, compared by address.
    EXPECT_EQ(cell->progress->m_record, LookupSkinRecord("progress", "progress"));
    EXPECT_EQ(painter->m_imageList, images);

    // A new layout replaces the old one and keeps the cell's bar and image index.
    ASSERT_EQ(Veneer_ListCtrl_SetDrawItemSkin(list, 0, 1, "cell", 0), 1);
    // The new layout starts from the record's own text; values set on the old one aren't carried
    // over.
    EXPECT_NE(static_cast<DirectUI_Text*>(cell->layout->m_children[4].get())->m_text, "浦发银行");
    EXPECT_EQ(Veneer_ListCtrl_GetItemProgressPos(list, 0, 1), 40);
    // Detaching with cells and bars alive leaves nothing behind in the engine.
    size_t controls = GetSkinEngine()->ControlCount();
    EXPECT_EQ(Veneer_UnsubclassWindow(list), 1);
    EXPECT_EQ(GetSkinEngine()->ControlCount(), controls - 1);
    // The painter stored just the handle, so the list is destroyed after the painter has been
    // detached.
    ImageList_Destroy(images);
}

// The classes differ in what they ask for. Some exports need the drawItem flag of the record, some
// need the painter to have applied that flag, and some need neither. The test goes through the
// tables without the flag, with the flag in the record only, and after a re-skin.
TEST_F(ExportFixture, CellPreconditionsOfListBoxTreeAndHeader)
{
    // A real list box and not a Static, as the test adds strings and reads item heights. With the
    // variable owner-drawn style each item has a height of its own.
    HWND listBox = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                   0, 0, 120, 100, host, reinterpret_cast<HMENU>(intptr_t(300)), nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(listBox, kSkinListBox, ""), 1);
    for (const char* line : {"600000", "600036", "000001"})
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    HWND tree = skinned(kSkinTree);
    HWND header = skinned(kSkinHeader);
    HWND button = skinned(kSkinButton);
    auto* box = painterOf<ListBox>(listBox);
    auto* treePainter = painterOf<Tree>(tree);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    // An invented handle. The tree painter uses it only as the key of a cell, and the window
    // behind it is a Static without any tree items.
    HTREEITEM item = reinterpret_cast<HTREEITEM>(intptr_t(0x51));

    // The shipped list box and tree records do not draw their items.
    expectCases({
        {"list box layout needs drawItem", Veneer_ListBox_SetDrawItemSkin(listBox, 0, "cell", 0), 0},
        {"list box progress position without drawItem", Veneer_ListBox_GetItemProgressPos(listBox, 0), 0},
        {"list box event visibility needs no flag, but a cell", Veneer_ListBox_SetDrawItemEventItemVisible(listBox, 0, "hit", "hot", 0, 0), 0},
        {"list box index before an image list", Veneer_ListBox_SetImageListIndex(listBox, 1, 3, 0), 0},
        {"list box image list needs no flag", Veneer_ListBox_SetImageList(listBox, images), 1},
        {"list box index", Veneer_ListBox_SetImageListIndex(listBox, 1, 3, 0), 1},
        {"list box transparency needs drawItem", Veneer_ListBox_SetBackTransparent(listBox, 128, 0), 0},
        {"list box item height needs drawItem", Veneer_ListBox_SetItemHeight(listBox, 40, 0), 0},
        {"tree progress position", Veneer_TreeCtrl_GetItemProgressPos(tree, item), -1},
        {"tree index needs drawItem", Veneer_TreeCtrl_SetImageListIndex(tree, item, 2, 0), 0},
        {"header: no flag, but no layout in its record", Veneer_HeaderCtrl_SetDrawItemSkin(header, 0, "cell", 0), 0},
        {"header bar", Veneer_HeaderCtrl_CreateItemProgressCtrl(header, 2, 0, 0, 30, 6, "", 0), 1},
        {"header bar position", Veneer_HeaderCtrl_SetItemProgressPos(header, 2, 70, 1), 1},
        {"header position", Veneer_HeaderCtrl_GetItemProgressPos(header, 2), 70},
        {"header without a bar", Veneer_HeaderCtrl_GetItemProgressPos(header, 3), -1},
        {"a button is no header", Veneer_HeaderCtrl_GetItemProgressPos(button, 2), -1},
        {"a button is no list box", Veneer_ListBox_GetItemProgressPos(button, 2), 0},
    });
    // Setting an index creates the cell if it isn't there, even though this painter doesn't draw
    // its items yet.
    EXPECT_EQ(box->FindCell(1)->imageIndex, 3);

    // With drawItem set in the records: the list box applies the record's item height to every
    // item whatever height is asked; the tree needs its painter to have applied the flag.
    box->m_record->drawItem = 1;
    treePainter->m_record->drawItem = 1;
    expectCases({
        {"list box item height", Veneer_ListBox_SetItemHeight(listBox, 40, 0), 1},
        {"list box transparency", Veneer_ListBox_SetBackTransparent(listBox, 128, 0), 1},
        {"list box progress position now -1", Veneer_ListBox_GetItemProgressPos(listBox, 0), -1},
        {"tree image list not applied: 1, no effect", Veneer_TreeCtrl_SetImageList(tree, images), 1},
        {"tree index not applied: 1, no effect", Veneer_TreeCtrl_SetImageListIndex(tree, item, 2, 0), 1},
        {"tree transparency needs the applied flag", Veneer_TreeCtrl_SetBackTransparent(tree, 100, 0), 0},
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendMessageA(listBox, LB_GETITEMHEIGHT, WPARAM(i), 0), box->m_record->itemHeight) << i;
    EXPECT_EQ(box->m_alpha, 128);
    // Both tree calls answered 1 and yet stored nothing: neither the image list nor a cell for the
    // item is there.
    EXPECT_EQ(treePainter->m_imageList, nullptr);
    EXPECT_EQ(treePainter->FindCell(item), nullptr);

    // Applies the record again to the same painter, which is why treePainter stays valid. The flag
    // written above now reaches m_drawnItems.
    ASSERT_EQ(Veneer_SubclassWindowEx(tree, kSkinTree, ""), 1) << "a re-skin applies the flag";
    ASSERT_EQ(treePainter->m_drawnItems, 1);
    // Smaller than the window, which is 200 by 120, so that the redrawn area shows which of the
    // two rectangles was used.
    treePainter->m_client = RECT{0, 0, 60, 20};
    // Clears what is still waiting to be painted, or the update rectangle below would include
    // older areas.
    ValidateRect(tree, nullptr);
    expectCases({
        {"tree image list", Veneer_TreeCtrl_SetImageList(tree, images), 1},
        {"tree index, redrawn", Veneer_TreeCtrl_SetImageListIndex(tree, item, 2, 1), 1},
        {"tree transparency", Veneer_TreeCtrl_SetBackTransparent(tree, 100, 0), 1},
    });
    EXPECT_EQ(treePainter->FindCell(item)->imageIndex, 2);
    EXPECT_EQ(treePainter->m_alpha, 100);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(tree, &dirty, FALSE));
    EXPECT_EQ(dirty.right, 60) << "the tree redraws its stored client rectangle";
    EXPECT_EQ(dirty.bottom, 20);
    ImageList_Destroy(images);
}

} // namespace

namespace {

// An edit painter looks at its window's parent when it is attached. Below a combo box or an
// address control it takes the colour of the parent's painter and enters itself there; anywhere
// else it uses its own record.
TEST_F(ExportFixture, EditFieldsOfComboBoxesAndAddressControlsTakeTheParentsLook)
{
    // A drop-down list has no edit field of its own, so the combo starts without one and the first
    // setter answers 0.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 120, 24, host,
                                 reinterpret_cast<HMENU>(intptr_t(400)), nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(combo, kSkinComboBox, ""), 1);
    EXPECT_EQ(Veneer_ComboBox_SetTextColor(combo, RGB(1, 2, 3)), 0) << "no field yet, the combo's colour is set";
    auto* comboPainter = painterOf<Combo>(combo);
    // Set before the field is attached, because the field picks up font and colour at that moment.
    comboPainter->m_font = Veneer_UI_GetFont("caption");
    // It is the combo as parent that makes this a field, not the window class, which is a plain
    // Static.
    HWND field = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, combo, nullptr, nullptr,
                                 nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(field, kSkinEdit, ""), 1);
    auto* edit = painterOf<Edit>(field);
    EXPECT_EQ(edit->m_comboEdit, 1);
    EXPECT_EQ(edit->m_textColour, RGB(1, 2, 3));
    EXPECT_EQ(edit->m_font, Veneer_UI_GetFont("caption"));
    EXPECT_EQ(edit->m_record, nullptr) << "the edit record is not applied to a combo field";
    EXPECT_EQ(comboPainter->m_edit, field);
    EXPECT_EQ(Veneer_ComboBox_SetTextColor(combo, RGB(4, 5, 6)), 1);
    EXPECT_EQ(edit->m_textColour, RGB(4, 5, 6));

    HWND address = CreateWindowExA(0, "SysIPAddress32", "", WS_CHILD | WS_VISIBLE, 0, 40, 160, 24, host,
                                   reinterpret_cast<HMENU>(intptr_t(401)), nullptr, nullptr);
    ASSERT_NE(address, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(address, kSkinIPAddress, ""), 1);
    auto* addressPainter = painterOf<Address>(address);
    // Changed before the fields exist, so that they can only have the colour from here.
    addressPainter->m_textColour = RGB(7, 8, 9);
    std::vector<HWND> fields;
    // Two fields are enough to show that they fill the slots in order and leave the next one
    // empty.
    for (int i = 0; i < 2; ++i) {
        fields.push_back(CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 30, 20, address, nullptr, nullptr, nullptr));
        ASSERT_EQ(Veneer_SubclassWindowEx(fields.back(), kSkinEdit, ""), 1);
        EXPECT_EQ(painterOf<Edit>(fields.back())->m_addressField, 1);
        EXPECT_EQ(painterOf<Edit>(fields.back())->m_textColour, RGB(7, 8, 9));
    }
    EXPECT_EQ(addressPainter->m_fields[0], fields[0]);
    EXPECT_EQ(addressPainter->m_fields[1], fields[1]) << "the first free slot";
    EXPECT_EQ(addressPainter->m_fields[2], nullptr);

    // The counterpart: an edit painter directly below host gets the shared edit record and isn't
    // marked as a combo field.
    HWND plainEdit = skinned(kSkinEdit);
    EXPECT_EQ(painterOf<Edit>(plainEdit)->m_record, LookupSkinRecord("edit", "edit"));
    EXPECT_EQ(painterOf<Edit>(plainEdit)->m_comboEdit, 0);
}

} // namespace

namespace {

// Separates two kinds of failure. A call that finds no painter, frame or image just answers 0,
// while a missing record also sets code 1. That code is not cleared by later calls and blocks hook
// mode.
TEST_F(ExportFixture, LastErrorOnlyFromMissingRecordsAndStaysSet)
{
    HWND plain = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
    // Refusals for want of a painter or an item never set the last error.
    expectCases({
        {"menu skin of the shipped skin", Veneer_Menu_SetCurrentSkin("menu"), 1},
        {"setter without a painter", Veneer_Button_SetFont(plain, "caption", 1), 0},
        {"cell export without a painter", Veneer_ListCtrl_SetDrawItemSkin(plain, 0, 0, "cell", 1), 0},
        {"element export without a painter", Veneer_DirectUI_SetSubItemImage(plain, "icon", "x.png", 1), 0},
        {"frame export without a frame", Veneer_EnableAero(plain, 1), 0},
        {"unknown image", Veneer_UI_StretchBlt("no such image", nullptr, 0, 0, 1, 1), 0},
        {"still no error", Veneer_GetLastError(), 0},
    });

    // Throwing the engine away also gives a fresh last error, which the first row below confirms
    // before the code is set.
    UnstallVeneer(); // an empty store: no menu record at all
    registerPainters();
    expectCases({
        {"fresh engine", Veneer_GetLastError(), 0},
        {"no menu record", Veneer_Menu_SetCurrentSkin("menu"), 0},
        {"code 1", Veneer_GetLastError(), 1},
        {"hook mode refused while set", Veneer_EnableHookSkin(1), 0},
        {"an attach does not clear it", Veneer_SubclassWindowEx(plain, kSkinButton, ""), 0},
        {"still code 1", Veneer_GetLastError(), 1},
    });
}

} // namespace

namespace {

// A shadow window finds its frame through a window property. The test sets that property by hand
// and checks that the shadow shows only with a visible frame and shadows on, hands its messages to
// the frame, and does neither once the property is gone.
TEST_F(ExportFixture, ShadowWindowsFollowTheirFrame)
{
    HWND dialog = CreateWindowExA(0, "Static", "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassFrameEx(dialog, "dialog"), 1);
    auto* frame = painterOf<Dialog>(dialog);
    // The blank at the end belongs to the class name; without it this would name the system's
    // drop-down list class.
    HWND shadow = CreateWindowExA(0, "ComboLBox ", "", WS_POPUP, 0, 0, 210, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(shadow, nullptr) << "the shadow class is registered at load";
    // The link from the shadow to its painter. It is a plain pointer, so it must be removed before
    // the frame goes.
    SetPropA(shadow, "VENEER_F", frame);

    struct Step {
        const char* what;
        bool frameVisible;
        int shadowsOn;
        bool shadowVisible;
    };
    // Each of the two conditions is missing once while the other holds, and then both hold.
    for (const Step& step : {Step{"frame hidden", false, 1, false}, Step{"shadows off", true, 0, false},
                             Step{"frame shown, shadows on", true, 1, true}}) {
        // Shows the dialog without activating it.
        ShowWindow(dialog, step.frameVisible ? SW_SHOWNA : SW_HIDE);
        // Written directly, past EnableShadow, so that just the flag changes and no shadow is
        // redrawn.
        frame->m_shadowOn = step.shadowsOn;
        // Asks for the window to be shown and for nothing else. The shadow's own handling has to
        // turn the request down when its frame is hidden or shadows are off.
        SetWindowPos(shadow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        EXPECT_EQ(IsWindowVisible(shadow) != 0, step.shadowVisible) << step.what;
        // The next step must start from a hidden window, or a leftover from this one could pass as
        // its result.
        ShowWindow(shadow, SW_HIDE);
    }
    // The steps above sent messages through the frame too; from here on the lists hold only what
    // the next call causes.
    frame->activations.clear();
    frame->shadowMessages.clear();
    SendMessageA(shadow, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(frame->activations, std::vector<int>{WA_INACTIVE});
    EXPECT_NE(std::find(frame->shadowMessages.begin(), frame->shadowMessages.end(), UINT(WM_ACTIVATE)),
              frame->shadowMessages.end()) << "default handling first, through the frame's handler";

    RemovePropA(shadow, "VENEER_F");
    // The number of messages so far; it must not grow when a shadow without its property gets one.
    size_t seen = frame->shadowMessages.size();
    SendMessageA(shadow, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(frame->shadowMessages.size(), seen) << "without its frame a shadow is a plain window";
    DestroyWindow(shadow);
    DestroyWindow(dialog);
}

} // namespace

namespace {

// A pop-up menu painter that notes which handler each message reached.
class MenuPainter : public CSkinMenuSB {
public:
    explicit MenuPainter(HWND window) : CSkinMenuSB(window) {}
    ~MenuPainter() override { ++gone; }
    void ApplyColourAdjust(int, int, int) override {}
    void MakeItemsOwnerDrawn() override { seen.push_back("owner-drawn"); }
    void OnMenuMove() override { seen.push_back("move"); }
    LRESULT OnMenuMessage(UINT message, WPARAM, LPARAM) override
    {
        seen.push_back("handler " + std::to_string(message));
        // A fixed answer by which the test can tell this handler's result from that of the old
        // procedure.
        return 77;
    }
    void OnMenuDestroy() override { seen.push_back("destroy"); }
    static CSkinBase* Create(HWND window) { return new MenuPainter(window); }
    // Static, because the test reads it after the painter has been destroyed. It outlasts a test
    // for the same reason, so it is cleared before use.
    static inline std::vector<std::string> seen;
    static inline int gone = 0;
};

// Counts deletions through the base class, to show when the engine frees the records handed to it.
struct CountedItem : SkinOwnerDrawItem {
    ~CountedItem() override { ++freed; }
    static inline int freed = 0;
};

// First checks which messages of a menu window reach the painter, before and after it knows its
// menu. Then it checks the engine's registries of menus and items, and who frees what when the
// window and the engine go.
TEST_F(ExportFixture, MenuWindowsRouteToTheMenuPainterAndTheEngineKeepsMenuRecords)
{
    SkinPainterKind menuKind;
    menuKind.kind = kSkinMenuWindow;
    menuKind.recordKind = "menu";
    menuKind.create = MenuPainter::Create; // no procedure of its own: the engine's routing
    RegisterSkinPainter(menuKind);
    MenuPainter::seen.clear();
    MenuPainter::gone = 0;
    HWND popup = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(popup, kSkinMenuWindow, ""), 1);
    auto* painter = painterOf<MenuPainter>(popup);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(GetSkinEngine()->FindMenuPainter(popup), painter);

    // Local to this test and hides the Case above. A negative result means that the answer isn't
    // compared, only the handler that was reached.
    struct Case {
        UINT message;
        LRESULT result;
        const char* reached;
    };
    auto route = [&](const Case& c) {
        MenuPainter::seen.clear();
        LRESULT result = SendMessageA(popup, c.message, 0, 0);
        // Looks at the first note only; if the painter noted nothing, the message went past it to
        // the old procedure.
        std::string reached = MenuPainter::seen.empty() ? "old procedure" : MenuPainter::seen.front();
        EXPECT_EQ(reached, c.reached) << c.message;
        if (c.result >= 0) {
            EXPECT_EQ(result, c.result) << c.message;
        }
    };
    // The painter has no menu yet, so painting and keys still go to the old procedure while size
    // and frame messages are handled. WM_NCCALCSIZE reaches the handler as well, but the answer is
    // 0 and not the handler's 77.
    for (const Case& c : {Case{WM_SIZE, 77, "handler 5"}, Case{WM_NCPAINT, 77, "handler 133"},
                          Case{482, 77, "handler 482"}, Case{WM_NCCALCSIZE, 0, "handler 131"},
                          Case{WM_MOVE, -1, "move"}, Case{WM_PAINT, -1, "old procedure"},
                          Case{WM_KEYDOWN, -1, "old procedure"}, Case{WM_USER, -1, "old procedure"}})
        route(c);
    HMENU menu = CreatePopupMenu();
    painter->m_menu = menu; // the painter has learnt its popup's menu
    // WM_PAINT and WM_KEYDOWN are the same messages as above; with the menu known they now reach
    // the handler and its answer counts.
    for (const Case& c : {Case{WM_PAINT, 77, "handler 15"}, Case{WM_KEYDOWN, 77, "handler 256"},
                          Case{485, 77, "handler 485"}})
        route(c);
    EXPECT_EQ(GetSkinEngine()->FindMenuPainterByMenu(menu), painter);
    EXPECT_EQ(GetSkinEngine()->FindMenuPainterByMenu(nullptr), nullptr);

    // Registries of the menu painters: stored, found, freed.
    CSkinWndManager* engine = GetSkinEngine();
    CountedItem::freed = 0;
    // Made with new and not deleted here: once entered in the registries the items belong to the
    // engine.
    auto* popupItem = new CountedItem;
    auto* barItem = new CountedItem;
    engine->m_popupItems[popupItem] = popupItem;
    engine->m_menuBarItems[barItem] = barItem;
    engine->m_ownerDrawnMenus[menu] = menu;
    engine->m_menuPopupPoints[menu] = POINT{12, 34};
    EXPECT_EQ(engine->FindPopupItem(popupItem), popupItem);
    // The two registries are separate: an item entered in one isn't found in the other.
    EXPECT_EQ(engine->FindMenuBarItem(popupItem), nullptr);
    EXPECT_EQ(engine->IsOwnerDrawnMenu(menu), menu);
    EXPECT_EQ(engine->GetMenuPopupPoint(menu).y, 34);
    // The value for a menu that has no stored point.
    EXPECT_EQ(engine->GetMenuPopupPoint(nullptr).x, -100);
    // Frees the bar item alone; the pop-up item lives until the engine goes, so the count is 1
    // here and 2 at the end.
    engine->ClearMenuBarItems();
    EXPECT_EQ(CountedItem::freed, 1);

    MenuPainter::seen.clear();
    DestroyWindow(popup);
    // Comparing the whole list shows that destroying the window caused this one note and no other.
    EXPECT_EQ(MenuPainter::seen, std::vector<std::string>{"destroy"});
    EXPECT_EQ(MenuPainter::gone, 1);
    // The handle is dead by now and serves only as a key; the engine must have dropped its entry
    // along with the painter.
    EXPECT_EQ(engine->FindMenuPainter(popup), nullptr);
    // Done here and not left to TearDown, so that the freeing can be checked; TearDown then calls
    // it a second time.
    UnstallVeneer();
    EXPECT_EQ(CountedItem::freed, 2) << "the engine frees the popup item records as it goes";
    DestroyMenu(menu);
    // registerPainters doesn't know this kind, so the test removes the registration it made
    // itself.
    UnregisterSkinPainter(kSkinMenuWindow);
}

} // namespace

} // namespace skinexporttest

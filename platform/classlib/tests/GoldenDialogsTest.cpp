// One golden picture per template shape of our own test templates (about box, prompt, a bar of
// buttons and edits, a report list view with check boxes, a check-box tree, a two-page property
// sheet, each message-box kind, the colour and font dialogs), and the behaviour of property
// sheets and the common dialogs driven as a user would.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <glib.h>

#include "GoldenImage.h"
#include "Scripted.h"
#include "TestFolder.h"
#include "platform/afxdlgs.h"
#include "platform/commdlg.h"
#include "platform/fontfamilies.h"
#include "platform/sys/FileSystem.h"

using namespace quorvin_test;

namespace {

// Registers dialog templates, then opens real dialogs, sheets and common dialogs on them and
// compares their rendering, results and files with fixed expectations. The tests share a fixture
// that registers the templates, makes an owner window and checks at the end that no window or GDI
// object was left behind. Modal calls block, so a script or a responder is installed first, acts
// on the dialog from inside the call, and leaves what it saw in locals that are checked
// afterwards. Responders that a test replaces are put back before it ends, since they capture that
// test's locals by reference.
constexpr UINT kPrompt = 9107;
constexpr UINT kAbout = 9101, kBar = 9102, kReport = 9103, kTree = 9104, kPageOne = 9105,
               kPageTwo = 9106;

// Runs before each test and registers the same numbers again. An item reads id, class, text, then
// x, y, width and height in dialog units, then its style. Templates that use "|=" keep the default
// style of a DialogTemplate and add to it, while "=" replaces it. Number 9199 must stay out of
// here, because one test needs it to be unregistered.
void registerTemplates()
{
    platform::DialogTemplate about;
    about.id = kAbout;
    about.cx = 229;
    about.cy = 87;
    about.caption = "关于本系统";
    about.faceName = "MS Shell Dlg";
    about.pointSize = 8;
    about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    about.items = {
        {IDCANCEL, WC_BUTTON, "关闭", 176, 67, 43, 12, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {1014, WC_STATIC, "Quorvin_V1.0", 41, 14, 179, 9, SS_LEFT, 0},
        {1013, WC_STATIC, "行情数据来源:\r\n上海证券交易所、深圳证券交易所", 41, 44, 178, 18,
         SS_LEFT, 0},
        {1015, WC_STATIC, "", 18, 69, 139, 8, SS_LEFT, 0},
        {1017, WC_STATIC, "", 11, 9, 18, 19, SS_BLACKFRAME, 0},
    };
    platform::registerDialogTemplate(about);

    platform::DialogTemplate prompt;
    prompt.id = kPrompt;
    prompt.cx = 230;
    prompt.cy = 82;
    prompt.caption = "错误";
    prompt.faceName = "MS Shell Dlg";
    prompt.pointSize = 8;
    prompt.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // The text control is 8 units high, room for one line, so the part after the line break falls
    // below it. The picture thereby covers clipping as well as the grey rectangle.
    prompt.items = {
        {IDOK, WC_BUTTON, "确定", 175, 63, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {1003, WC_STATIC, "版面文件无法打开,请检查文件是否存在。\n第二行不显示", 62, 9, 164, 8,
         SS_LEFTNOWORDWRAP, 0},
        {1004, WC_STATIC, "", 10, 10, 40, 40, SS_GRAYRECT, 0},
    };
    platform::registerDialogTemplate(prompt);

    platform::DialogTemplate bar;
    bar.id = kBar;
    bar.cx = 300;
    bar.cy = 96;
    bar.caption = "条件设置";
    bar.style |= WS_VISIBLE;
    // The two radio buttons form one group, opened by WS_GROUP on 2001, so checking one clears the
    // other. The combo box's height of 80 includes its dropped list, not just the closed field.
    // The help button is disabled so that the picture holds that look too.
    bar.items = {
        {IDC_STATIC, WC_BUTTON, "周期", 7, 4, 140, 40, BS_GROUPBOX, 0},
        {2001, WC_BUTTON, "日线", 14, 16, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
        {2002, WC_BUTTON, "周线", 60, 16, 40, 10, BS_AUTORADIOBUTTON, 0},
        {2003, WC_BUTTON, "含停牌", 14, 29, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {2004, WC_EDIT, "600000", 154, 8, 70, 13, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {2005, WC_EDIT, "******", 154, 26, 70, 13, WS_BORDER | WS_TABSTOP | ES_PASSWORD, 0},
        {2006, WC_COMBOBOX, "", 230, 8, 63, 80, CBS_DROPDOWNLIST | WS_TABSTOP, 0},
        {2007, WC_EDIT, "多行\r\n文本", 230, 26, 63, 24, WS_BORDER | ES_MULTILINE, 0},
        {2008, PROGRESS_CLASS, "", 7, 52, 140, 10, 0, 0},
        {2009, TRACKBAR_CLASS, "", 154, 50, 139, 18, TBS_AUTOTICKS, 0},
        {IDOK, WC_BUTTON, "确定", 130, 75, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {IDCANCEL, WC_BUTTON, "取消", 186, 75, 50, 14, WS_TABSTOP, 0},
        {IDHELP, WC_BUTTON, "帮助", 243, 75, 50, 14, WS_TABSTOP | WS_DISABLED, 0},
    };
    platform::registerDialogTemplate(bar);

    platform::DialogTemplate report;
    report.id = kReport;
    report.cx = 240;
    report.cy = 120;
    report.caption = "自选股导入";
    report.style |= WS_VISIBLE;
    report.items = {
        {3001, WC_LISTVIEW, "", 7, 7, 226, 86,
         WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 0},
        {IDOK, WC_BUTTON, "导入", 127, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {IDCANCEL, WC_BUTTON, "取消", 183, 99, 50, 14, WS_TABSTOP, 0},
    };
    platform::registerDialogTemplate(report);

    platform::DialogTemplate tree;
    tree.id = kTree;
    tree.cx = 160;
    tree.cy = 130;
    tree.caption = "选择板块";
    tree.style |= WS_VISIBLE;
    // The tree draws its own check boxes through TVS_CHECKBOXES, and TVS_SHOWSELALWAYS keeps the
    // selection visible although the test never gives the tree the focus.
    tree.items = {
        {4001, WC_TREEVIEW, "", 7, 7, 146, 96,
         WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES |
             TVS_SHOWSELALWAYS,
         0},
        {IDOK, WC_BUTTON, "确定", 47, 109, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {IDCANCEL, WC_BUTTON, "取消", 103, 109, 50, 14, WS_TABSTOP, 0},
    };
    platform::registerDialogTemplate(tree);

    platform::DialogTemplate one;
    one.id = kPageOne;
    one.cx = 180;
    one.cy = 80;
    one.caption = "常规";
    // CGeneralPage exchanges 5002 with its refresh field and watches it for edits, so this id has
    // to match the one in that class. The text "3" equals the field's starting value.
    one.items = {
        {5001, WC_STATIC, "刷新间隔(秒):", 7, 9, 60, 9, SS_LEFT, 0},
        {5002, WC_EDIT, "3", 70, 7, 40, 13, WS_BORDER | WS_TABSTOP | ES_NUMBER, 0},
        {5003, WC_BUTTON, "启动时连接", 7, 28, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    };
    platform::registerDialogTemplate(one);
    platform::DialogTemplate two;
    two.id = kPageTwo;
    two.cx = 180;
    two.cy = 80;
    two.caption = "显示";
    two.items = {
        {5101, WC_BUTTON, "显示网格", 7, 7, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    };
    platform::registerDialogTemplate(two);
}

// Holds what every test needs, and turns a leaked window or GDI object into a failure of the test
// that leaked it.
struct GoldenFixture : ::testing::Test {
    void SetUp() override
    {
        registerTemplates();
        // The baseline is taken before the owner window exists, so the owner has to be gone again
        // when the counts are compared.
        start = platform::liveObjectCounts();
        owner = std::make_unique<ScriptOwner>();
    }
    void TearDown() override
    {
        // The order matters: destroy the owner, let the messages still queued run, and only then
        // count. A count taken earlier could include objects about to be released.
        owner.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    ::testing::AssertionResult looksRight(HWND window, const std::string& name)
    {
        // Paint messages still waiting are handled first, so the picture shows the state the test
        // has just set up. The bitmap belongs to this method and is deleted before returning;
        // otherwise each picture would upset the GDI count in TearDown.
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(window);
        auto result = matchesGolden(picture, name);
        DeleteObject(picture);
        return result;
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> owner;
};

// Each shape lives in its own block, so one dialog is destroyed before the next is created. These
// dialogs are modeless, which lets the test fill the controls directly, without a script.
TEST_F(GoldenFixture, TemplateShapes)
{
    {
        CDialog about;
        ASSERT_TRUE(about.Create(kAbout, CWnd::FromHandle(owner->handle)));
        EXPECT_TRUE(looksRight(about.m_hWnd, "about_box"));
        // The dialog units of the template's font: MapDialogRect of the button matches its place.
        RECT units{176, 67, 176 + 43, 67 + 12};
        about.MapDialogRect(&units);
        RECT placed;
        ::GetWindowRect(::GetDlgItem(about.m_hWnd, IDCANCEL), &placed);
        ::MapWindowPoints(nullptr, about.m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
        // Left and bottom between them cover both axes: x = 176 units across, and y = 67 + 12 = 79
        // units down. The button's screen rectangle was first mapped to client coordinates,
        // because MapDialogRect answers in those.
        EXPECT_EQ(placed.left, units.left);
        EXPECT_EQ(placed.bottom, units.bottom);
    }
    {
        CDialog prompt;
        ASSERT_TRUE(prompt.Create(kPrompt, CWnd::FromHandle(owner->handle)));
        EXPECT_TRUE(looksRight(prompt.m_hWnd, "prompt"));
    }
    {
        CDialog bar;
        ASSERT_TRUE(bar.Create(kBar, CWnd::FromHandle(owner->handle)));
        bar.CheckRadioButton(2001, 2002, 2001);
        bar.CheckDlgButton(2003, BST_CHECKED);
        bar.SendDlgItemMessage(2006, CB_ADDSTRING, 0, LPARAM("全部A股"));
        bar.SendDlgItemMessage(2006, CB_SETCURSEL, 0, 0);
        // The two controls take their position in different arguments: PBM_SETPOS in wParam,
        // TBM_SETPOS in lParam, where wParam only asks for a redraw. On the default range of 0 to
        // 100 the bar stands at 60 and the slider at 30, with a tick every 10.
        bar.SendDlgItemMessage(2008, PBM_SETPOS, 60, 0);
        bar.SendDlgItemMessage(2009, TBM_SETPOS, TRUE, 30);
        bar.SendDlgItemMessage(2009, TBM_SETTICFREQ, 10, 0);
        EXPECT_TRUE(looksRight(bar.m_hWnd, "button_bar"));
    }
    {
        CDialog report;
        ASSERT_TRUE(report.Create(kReport, CWnd::FromHandle(owner->handle)));
        CListCtrl list;
        // Attaches the wrapper to the list the template has already created, so the extended
        // styles and columns go to the dialog's own control.
        list.SubclassDlgItem(3001, &report);
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        list.InsertColumn(0, "代码", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "名称", LVCFMT_LEFT, 120);
        list.InsertColumn(2, "现价", LVCFMT_RIGHT, 80);
        const char* rows[][3] = {{"600000", "浦发银行", "7.85"},
                                 {"000001", "平安银行", "11.20"},
                                 {"600519", "贵州茅台", "1688.00"}};
        for (int r = 0; r < 3; ++r) {
            // The row must exist before its other columns can be filled: InsertItem sets column 0,
            // and SetItemText then sets columns 1 and 2 of the same row.
            list.InsertItem(r, rows[r][0]);
            list.SetItemText(r, 1, rows[r][1]);
            list.SetItemText(r, 2, rows[r][2]);
        }
        list.SetCheck(0);
        list.SetCheck(2);
        // Rows 0 and 2 are checked and row 1 is selected, so the picture would show it if checking
        // and selecting were mixed up.
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(looksRight(report.m_hWnd, "report_list"));
        // The wrapper was declared after the dialog and is destroyed before it. Detaching it here
        // leaves the window to the dialog that owns it.
        list.UnsubclassWindow();
    }
    {
        CDialog tree;
        ASSERT_TRUE(tree.Create(kTree, CWnd::FromHandle(owner->handle)));
        CTreeCtrl control;
        control.SubclassDlgItem(4001, &tree);
        HTREEITEM sectors = control.InsertItem("行业板块");
        control.InsertItem("银行", sectors);
        HTREEITEM liquor = control.InsertItem("白酒", sectors);
        HTREEITEM regions = control.InsertItem("地区板块");
        control.InsertItem("上海", regions);
        // Expanding works only once the item has children, so it comes after the inserts. The
        // second branch stays closed, which puts an open and a closed branch in one picture.
        control.Expand(sectors, TVE_EXPAND);
        control.SetCheck(liquor);
        control.SelectItem(liquor);
        EXPECT_TRUE(looksRight(tree.m_hWnd, "checkbox_tree"));
        control.UnsubclassWindow();
    }
}

// First page of the sheet test. It records the notifications it gets, in order, and can be told to
// refuse being left.
class CGeneralPage : public CPropertyPage {
public:
    CGeneralPage() : CPropertyPage(kPageOne) {}
    std::vector<std::string> calls;
    int refresh = 3;
    // While true, OnKillActive answers FALSE and the sheet has to stay on this page.
    bool refuseLeaving = false;
    BOOL OnSetActive() override
    {
        calls.push_back("set-active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        calls.push_back("kill-active");
        // The call is recorded before the decision, so a refused attempt appears in the list too.
        // On refusal the base class is not reached, so it does not take over the page's data.
        return refuseLeaving ? FALSE : CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        calls.push_back("apply");
        return CPropertyPage::OnApply();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // The range check must directly follow the exchange of the same control, since it reports
        // on the control exchanged last. Values from 1 to 60 pass; 0 or 61 would be rejected when
        // saving.
        DDX_Text(dx, 5002, refresh);
        DDV_MinMaxInt(dx, refresh, 1, 60);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // An edit notification carries the control id in the low word and the code in the high
        // word. SetModified is what enables the sheet's Apply button, and the base class still
        // gets the command.
        if (LOWORD(wParam) == 5002 && HIWORD(wParam) == EN_CHANGE)
            SetModified(TRUE);
        return CPropertyPage::OnCommand(wParam, lParam);
    }
};

class CDisplayPage : public CPropertyPage {
public:
    CDisplayPage() : CPropertyPage(kPageTwo) {}
    // Counts how often the page is really shown; a switch refused by the other page must not raise
    // it.
    int activations = 0;
    BOOL OnSetActive() override
    {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
};

// Plays a user who edits a value, applies it, fails to leave the page, then leaves it with
// Ctrl+Tab and closes the sheet with Enter. The script is handed over before DoModal, which
// returns only when the sheet closes.
TEST_F(GoldenFixture, PropertySheetPagesApplyAndPicture)
{
    CGeneralPage general;
    CDisplayPage display;
    CPropertySheet sheet("系统设置", CWnd::FromHandle(owner->handle));
    sheet.AddPage(&general);
    sheet.AddPage(&display);
    bool applyEnabledAfterEdit = false, applyDisabledAfterApply = false, stayedOnRefusal = false;
    owner->play({
        [&](HWND dialog) {
            EXPECT_TRUE(looksRight(dialog, "property_sheet"));
            SetFocus(GetDlgItem(general.m_hWnd, 5002));
            // Selecting the whole text makes the typed "15" replace the "3". Added to it instead,
            // the digits would give 153 or 315, both outside the range of 1 to 60.
            SendDlgItemMessage(general.m_hWnd, 5002, EM_SETSEL, 0, -1);
            platform::injectText("15");
        },
        [&](HWND dialog) {
            // Read before Apply is pressed: the typed text must already have reached OnCommand and
            // marked the page as modified.
            applyEnabledAfterEdit = IsWindowEnabled(GetDlgItem(dialog, CPropertySheet::kApplyId));
            // SendMessage returns only after the command has been handled, so the button's new
            // state can be read on the next line.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CPropertySheet::kApplyId, BN_CLICKED), 0);
            applyDisabledAfterApply =
                !IsWindowEnabled(GetDlgItem(dialog, CPropertySheet::kApplyId));
            // A page that refuses to be left keeps the sheet on it.
            general.refuseLeaving = true;
            // Both halves are needed: the call must report failure, and the index must still be
            // that of the first page.
            stayedOnRefusal = !sheet.SetActivePage(1) && sheet.GetActiveIndex() == 0;
            general.refuseLeaving = false;
            // Ctrl+Tab to the next page.
            platform::injectKey(VK_CONTROL, true);
            platform::injectKeyPress(VK_TAB);
            platform::injectKey(VK_CONTROL, false);
        },
        [&](HWND) {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            // The focus is not on a push button of its own choosing, so Enter goes to the sheet's
            // default button and DoModal answers IDOK.
            platform::injectKeyPress(VK_RETURN);
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(applyEnabledAfterEdit);
    EXPECT_TRUE(applyDisabledAfterApply);
    EXPECT_TRUE(stayedOnRefusal);
    EXPECT_EQ(general.refresh, 15);
    EXPECT_EQ(display.activations, 1);
    // Traced: opening gives set-active; Apply gives kill-active and apply; the refused
    // SetActivePage gives a lone kill-active; Ctrl+Tab gives another. Closing with OK then applies
    // this page as well, though the second page is the active one.
    std::vector<std::string> expected{"set-active",  "kill-active", "apply",
                                      "kill-active", "kill-active", "apply"};
    EXPECT_EQ(general.calls, expected);
}

// A page built from a template object of its own (never put in the process-wide table, where
// another module's template may have the same number).
class COwnTemplatePage : public CPropertyPage {
public:
    COwnTemplatePage() : CPropertyPage(9199)
    {
        platform::DialogTemplate shape;
        shape.id = 9199;
        // A page is a child window inside the sheet, so this style has no caption or popup bits.
        // DS_CONTROL lets the Tab key move through the page's controls as part of the parent
        // dialog.
        shape.style = WS_CHILD | DS_CONTROL;
        shape.cx = 260;
        shape.cy = 90;
        shape.caption = "自带模板";
        shape.items = {{5101, WC_EDIT, "", 10, 10, 100, 14, WS_BORDER | WS_TABSTOP, 0}};
        InitModalIndirect(shape);
    }
};

TEST_F(GoldenFixture, APageRunsFromItsOwnTemplateObject)
{
    // If the number were registered, the page could get its shape from the table and the test
    // would prove nothing, so it stops here.
    ASSERT_EQ(platform::findDialogTemplate(UINT(9199)), nullptr);
    COwnTemplatePage page;
    CPropertySheet sheet("", CWnd::FromHandle(owner->handle));
    sheet.AddPage(&page);
    std::string tab;
    LONG width = 0, wanted = 0;
    bool edit = false;
    owner->play({[&](HWND dialog) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // TCM_GETITEM writes into the caller's buffer, so the mask, the pointer and the size must
        // all be set before sending.
        item.cchTextMax = sizeof text;
        SendMessage(GetDlgItem(dialog, CPropertySheet::kTabId), TCM_GETITEM, 0, LPARAM(&item));
        tab = text;
        edit = page.m_hWnd && GetDlgItem(page.m_hWnd, 5101) != nullptr;
        // 260 + 14 = 274 units, turned into pixels by the sheet's own font, so the expected width
        // follows the font in use. A client rectangle starts at 0, which makes its right edge the
        // width.
        RECT client{}, units{0, 0, 260 + 14, 0};
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &units);
        width = client.right;
        wanted = units.right;
        // Posted, not sent, so the step finishes before the sheet closes. Everything about the
        // page is read before this, because its window goes away with the sheet.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(tab, "自带模板");
    EXPECT_TRUE(edit);
    // As wide as the page's 260 units and the margins (a sheet that finds no page shape is 200).
    EXPECT_EQ(width, wanted);
}

// Only the pictures are checked, not the returned button. Each name picks its golden picture and
// has to be unique. MB_DEFBUTTON2 makes the second button the default in the three-button warning.
TEST_F(GoldenFixture, EachMessageBoxKind)
{
    struct Kind {
        UINT type;
        const char* name;
    };
    const Kind kinds[] = {
        {MB_OK, "message_box_ok"},
        {MB_OKCANCEL | MB_ICONINFORMATION, "message_box_okcancel_information"},
        {MB_YESNO | MB_ICONQUESTION, "message_box_yesno_question"},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, "message_box_yesnocancel_warning"},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, "message_box_abortretryignore_error"},
        {MB_RETRYCANCEL | MB_ICONWARNING, "message_box_retrycancel_warning"},
        {MB_CANCELTRYCONTINUE | MB_ICONERROR, "message_box_canceltrycontinue_error"},
    };
    for (const Kind& kind : kinds) {
        // The responder lives for one turn of the loop and has to exist before MessageBox is
        // called, as it answers from inside that call.
        BoxResponder responder({IDCANCEL}, [&](const platform::MessageBoxRequest& request) {
            EXPECT_TRUE(looksRight(request.box, kind.name));
        });
        MessageBox(owner->handle, "自选股文件已损坏,是否恢复为默认设置?", "提示", kind.type);
    }
}

TEST_F(GoldenFixture, MessageBoxIsWideEnoughForItsCaption)
{
    // A short text under a long caption (the product title) must not cut the caption.
    auto widthOf = [&](const char* caption) {
        // Stays 0 if the responder is never asked, which the check that the short caption's width
        // is above 0 would catch.
        int width = 0;
        BoxResponder responder({IDOK}, [&](const platform::MessageBoxRequest& request) {
            RECT rect{};
            GetWindowRect(request.box, &rect);
            width = rect.right - rect.left;
        });
        MessageBox(owner->handle, "好", caption, MB_OK);
        return width;
    };
    const int shortCaption = widthOf("提示");
    const int longCaption = widthOf("Quorvin行情交易终端的一个很长的标题");
    EXPECT_GT(shortCaption, 0);
    // The text is the same in both boxes, so the extra width can come only from the caption. The
    // 100 pixels keep a small rounding difference from passing as growth.
    EXPECT_GT(longCaption, shortCaption + 100);
}

TEST_F(GoldenFixture, MessageBoxSizesItselfToItsTextWithMargins)
{
    // The text in the font the box draws it with fits its control, and the control keeps a margin
    // of two characters (24 pixels of the 12-pixel font) from the box's edges on both sides.
    for (const char* text : {"账号或密码错误", "好", "网络超时，请检查网络后重试!"}) {
        RECT box{}, label{};
        SIZE needed{};
        BoxResponder responder({IDOK}, [&](const platform::MessageBoxRequest& request) {
            HWND control = GetWindow(request.box, GW_CHILD);
            // Walks the box's children to the one with id 0xFFFF, the id of a message box's text.
            // If there is none, the ASSERT leaves just this lambda; the rectangles stay zero, and
            // the margin checks after the box fail as well.
            while (control && GetDlgCtrlID(control) != 0xFFFF)
                control = GetWindow(control, GW_HWNDNEXT);
            ASSERT_NE(control, nullptr);
            GetClientRect(request.box, &box);
            GetWindowRect(control, &label);
            // A RECT is mapped as two points, from the screen to the box's client area, so label
            // and box can be compared directly.
            MapWindowPoints(nullptr, request.box, reinterpret_cast<POINT*>(&label), 2);
            HDC dc = GetDC(control);
            // A fresh DC has the default font, and measuring with that would give the wrong width.
            // The old font is selected back before the DC is released.
            HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(control, WM_GETFONT, 0, 0)));
            GetTextExtentPoint32(dc, text, int(std::strlen(text)), &needed);
            SelectObject(dc, old);
            ReleaseDC(control, dc);
        });
        MessageBox(owner->handle, text, "提示", MB_OK);
        EXPECT_GE(label.right - label.left, needed.cx) << text;
        EXPECT_GE(label.left - box.left, 24) << text;
        EXPECT_GE(box.right - label.right, 24) << text;
    }
}

// Drives the dialog through its own commands, and checks both the returned colour and the slot the
// added colour went into.
TEST_F(GoldenFixture, ColourDialogChoosesAndKeepsCustomColours)
{
    COLORREF custom[16] = {};
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLOR choose;
    choose.hwndOwner = owner->handle;
    choose.rgbResult = RGB(255, 0, 0);
    choose.Flags = CC_RGBINIT;
    // The dialog reads and writes the caller's 16 colours in place, so the array has to outlive
    // the call.
    choose.lpCustColors = custom;
    // The setter hands back the responder it replaces, which is kept so that it can be restored
    // once this one is done.
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        EXPECT_EQ(kind, "color");
        EXPECT_TRUE(looksRight(dialog, "colour_dialog"));
        // Pick the basic colour in row 2, column 3, then set blue to 200 and add it.
        SendMessage(dialog, WM_COMMAND,
                    MAKEWPARAM(platform::commondialog::kBasicColourFirst + 8 + 2, BN_CLICKED), 0);
        SetDlgItemText(dialog, platform::commondialog::kBlue, "200");
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(platform::commondialog::kAddCustom, BN_CLICKED),
                    0);
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&choose));
    platform::setCommonDialogResponder(previous);
    // The basic colours stand eight to a row, so row 2, column 3 is offset 8 + 2 = 10. It supplies
    // red 128 and green 255, and typing 200 replaces its blue.
    EXPECT_EQ(choose.rgbResult, RGB(128, 255, 200));
    // The added colour takes the first custom slot, which was white before.
    EXPECT_EQ(custom[0], RGB(128, 255, 200));
    // Without a responder and a display the dialog answers at once.
    EXPECT_FALSE(ChooseColor(&choose));
}

TEST_F(GoldenFixture, FontDialogAnswersALogFont)
{
    LOGFONT font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "宋体");
    font.lfHeight = -12;
    CHOOSEFONT choose;
    choose.hwndOwner = owner->handle;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    // The families the set-up installs, whatever else the machine has (the list's length sets
    // the scroll bar); a family the fixed faces hold already is listed once.
    auto families = platform::setFontFamilyLister([] {
        return std::vector<std::string>{"DejaVu Sans", "Liberation Serif", "Noto Sans CJK SC",
                                        "WenQuanYi Micro Hei", "黑体"};
    });
    std::vector<std::string> listed;
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string&) {
        EXPECT_TRUE(looksRight(dialog, "font_dialog"));
        HWND faces = GetDlgItem(dialog, platform::commondialog::kFaceList);
        for (int i = 0; i < SendMessage(faces, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT is given no buffer size, so the array must be large enough for the
            // longest entry. Here that is "WenQuanYi Micro Hei", 19 characters and the terminator.
            char text[64] = {};
            SendMessage(faces, LB_GETTEXT, WPARAM(i), LPARAM(text));
            listed.push_back(text);
        }
        // Starting at -1 searches the whole list from the top, and only a full match counts, not a
        // prefix.
        int yahei = int(SendMessage(faces, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("微软雅黑")));
        EXPECT_GE(yahei, 0);
        SendMessage(faces, LB_SETCURSEL, WPARAM(yahei), 0);
        SendDlgItemMessage(dialog, platform::commondialog::kStyleList, LB_SETCURSEL, 2, 0);
        SetDlgItemText(dialog, platform::commondialog::kSizeCombo, "12");
        return IDOK;
    });
    EXPECT_TRUE(ChooseFont(&choose));
    platform::setCommonDialogResponder(previous);
    platform::setFontFamilyLister(families);
    // Eleven fixed faces come first, then the lister's families in their order. The lister's "黑体"
    // is already among the fixed ones, so 11 + 4 = 15 names are expected, not 16.
    const std::vector<std::string> expected{
        "宋体",  "新宋体",      "黑体",        "微软雅黑",         "楷体",
        "仿宋",  "Arial",       "Tahoma",      "Verdana",          "Times New Roman",
        "Courier New", "DejaVu Sans", "Liberation Serif", "Noto Sans CJK SC", "WenQuanYi Micro Hei"};
    EXPECT_EQ(listed, expected);
    EXPECT_STREQ(font.lfFaceName, "微软雅黑");
    // 700 is the bold weight, which comes from the style at index 2.
    EXPECT_EQ(font.lfWeight, 700);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
    // height. iPointSize counts tenths of a point, hence 120.
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(choose.iPointSize, 120);
}

TEST_F(GoldenFixture, FileDialogsFilterChooseSeveralAndAskBeforeOverwriting)
{
    TestFolder folder;
    std::string root = platform::sys::fromFsPath(folder.path());
    for (const char* name : {"自选股.txt", "行情.csv", "说明.txt"})
        platform::sys::writeFileAtomic(root + "/" + name, "x");
    std::filesystem::create_directories(platform::sys::toFsPath(root + "/子目录"));
    std::vector<std::string> shown;
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        EXPECT_EQ(kind, "open");
        HWND list = GetDlgItem(dialog, platform::commondialog::kEntries);
        for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            shown.push_back(text);
        }
        // Several names are typed in quotes with a space between them. They stand in the opposite
        // order to the list, and the selected paths are expected in the typed order.
        SetDlgItemText(dialog, platform::commondialog::kFileName, "\"自选股.txt\" \"说明.txt\"");
        return IDOK;
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||",
                     CWnd::FromHandle(owner->handle));
    // The structure holds a bare pointer into root, so root has to stay alive and unchanged until
    // DoModal has returned.
    open.m_ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(open.DoModal(), IDOK);
    // The .csv file is missing because of the *.txt filter. The order tells GBK from Unicode: by
    // code point 自 (U+81EA) would come before 说 (U+8BF4), while in GBK it comes after.
    EXPECT_EQ(shown, (std::vector<std::string>{"子目录/", "说明.txt", "自选股.txt"}))
        << "folders first, then the filter's files, in GBK order";
    EXPECT_EQ(open.GetSelectedPaths(),
              (std::vector<std::string>{root + "/自选股.txt", root + "/说明.txt"}));

    // Saving over an existing file asks first; "No" keeps the dialog, a new name passes.
    BoxResponder boxes({IDNO});
    int step = 0;
    // The returned responder is ignored on purpose: previous must go on holding the one from
    // before the test, not the "open" responder above.
    platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        EXPECT_EQ(kind, "save");
        SetDlgItemText(dialog, platform::commondialog::kFileName, "自选股");
        // The name gets the default extension and becomes "自选股.txt", which exists, so the question
        // appears inside this call. The dialog is still open when the call returns.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // asks, answered No
        ++step;
        SetDlgItemText(dialog, platform::commondialog::kFileName, "新文件");
        return IDOK;
    });
    CFileDialog save(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "文本文件 (*.txt)|*.txt||",
                     CWnd::FromHandle(owner->handle));
    save.m_ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(step, 1);
    // One box only: "新文件.txt" does not exist, so the second OK asks nothing. The ASSERT also
    // protects the access to the first box below.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("自选股.txt"), std::string::npos);
    EXPECT_EQ(save.GetPathName(), root + "/新文件.txt");
    EXPECT_EQ(save.GetFileExt(), "txt");
    platform::setCommonDialogResponder(previous);
}

} // namespace

namespace {

TEST_F(GoldenFixture, FileDialogsShowTheCallersTitleFiltersAndNameAndSaveWithTheChosenFiltersExtension)
{
    TestFolder folder;
    std::string root = platform::sys::fromFsPath(folder.path());
    for (const char* name : {"委托.xls", "成交.csv", "说明.txt"})
        platform::sys::writeFileAtomic(root + "/" + name, "x");
    // Open: the caller's title, its filters with the chosen one (the second) listing its files.
    // (The temporary folder's name varies: for the pictures its field shows a fixed one.)
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string&) {
        SetDlgItemText(dialog, platform::commondialog::kFolder, "/home/用户/交易记录");
        EXPECT_TRUE(looksRight(dialog, "file_dialog_open"));
        return IDCANCEL;
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Excel Files(*.xls)|*.xls|Text Table (*.csv)|*.csv||",
                     CWnd::FromHandle(owner->handle));
    open.m_ofn.lpstrInitialDir = root.c_str();
    open.m_ofn.lpstrTitle = "导入委托";
    // Filter indexes count from 1 here, so 2 is the .csv filter.
    open.m_ofn.nFilterIndex = 2;
    EXPECT_EQ(open.DoModal(), IDCANCEL);

    // Save: the proposed name; a typed name without an extension takes the chosen filter's
    // (not the default extension), one with an extension keeps it, and the index comes back.
    struct Case {
        int filter; // 0-based, as chosen in the type box
        const char* typed;
        const char* saved;
    } cases[] = {{0, "20261229", "20261229.xls"}, {1, "20261229", "20261229.csv"},
                 {1, "报表.txt", "报表.txt"}};
    for (const Case& c : cases) {
        platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
            EXPECT_EQ(kind, "save");
            if (c.filter == 0) {
                // The real folder is saved, covered by a fixed one for the picture, and put back;
                // otherwise the file would be saved under the invented path. The string keeps its
                // length of 1024, so c_str() is used to stop at the first terminator.
                std::string folder(1024, '\0');
                GetDlgItemText(dialog, platform::commondialog::kFolder, folder.data(), 1024);
                SetDlgItemText(dialog, platform::commondialog::kFolder, "/home/用户/交易记录");
                EXPECT_TRUE(looksRight(dialog, "file_dialog_save"));
                SetDlgItemText(dialog, platform::commondialog::kFolder, folder.c_str());
            }
            char proposed[64] = {};
            GetDlgItemText(dialog, platform::commondialog::kFileName, proposed, sizeof proposed);
            EXPECT_STREQ(proposed, "20261229");
            HWND types = GetDlgItem(dialog, platform::commondialog::kFileType);
            SendMessage(types, CB_SETCURSEL, WPARAM(c.filter), 0);
            // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause
            // is sent by hand. Without it the dialog would not learn of the new filter.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(platform::commondialog::kFileType, CBN_SELCHANGE),
                        LPARAM(types));
            SetDlgItemText(dialog, platform::commondialog::kFileName, c.typed);
            return IDOK;
        });
        CFileDialog save(FALSE, "xls", "20261229", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Excel Table(*.xls)|*.xls|Text Table (*.csv)|*.csv||",
                         CWnd::FromHandle(owner->handle));
        save.m_ofn.lpstrInitialDir = root.c_str();
        save.m_ofn.lpstrTitle = "导出数据";
        EXPECT_EQ(save.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(save.GetPathName(), root + "/" + c.saved);
        // Converts the 0-based choice of the type box to the 1-based index of the structure:
        // choice 1 comes back as 2.
        EXPECT_EQ(save.m_ofn.nFilterIndex, DWORD(c.filter + 1));
    }
    // An empty default extension asks for the filter's extension too; none leaves the name be.
    for (const char* extension : {"", static_cast<const char*>(nullptr)}) {
        platform::setCommonDialogResponder([&](HWND dialog, const std::string&) {
            SetDlgItemText(dialog, platform::commondialog::kFileName, "导出");
            return IDOK;
        });
        CFileDialog save(FALSE, extension, nullptr, OFN_HIDEREADONLY, "Text Files(*.txt)|*.txt||",
                         CWnd::FromHandle(owner->handle));
        save.m_ofn.lpstrInitialDir = root.c_str();
        EXPECT_EQ(save.DoModal(), IDOK);
        EXPECT_EQ(save.GetPathName(), root + (extension ? "/导出.txt" : "/导出"));
    }
    platform::setCommonDialogResponder(previous);
}

TEST_F(GoldenFixture, AFileDialogWithoutAFolderStartsInTheDocumentsNotInTheProgramsFolder)
{
    TestFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    // Makes the test folder the current directory, so a dialog that fell back to the current
    // directory would show exactly this folder.
    std::filesystem::current_path(folder.path());
    std::string shown;
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string&) {
        char text[1024] = {};
        GetDlgItemText(dialog, platform::commondialog::kFolder, text, sizeof text);
        shown = text;
        return IDCANCEL;
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "所有文件 (*.*)|*.*||",
                     CWnd::FromHandle(owner->handle));
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Restored before the first ASSERT, which could leave the test early, and before the folder
    // object is destroyed while still being the current directory.
    std::filesystem::current_path(before);
    platform::setCommonDialogResponder(previous);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(platform::sys::toFsPath(shown), folder.path());
    const std::string home = platform::sys::fromFsPath(std::filesystem::path(g_get_home_dir()));
    // A prefix comparison: the folder shown may be the home directory itself or lie below it.
    EXPECT_EQ(shown.compare(0, home.size(), home), 0) << shown << " lies in " << home;
}

// Follows the whole life of a printer DC: the dialog makes it, a document with two pages is drawn
// on it, and the caller deletes it.
TEST_F(GoldenFixture, PrintingWritesThePagesToAPdfFile)
{
    TestFolder folder;
    std::string path = platform::sys::fromFsPath(folder.path()) + "/报表.pdf";
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        EXPECT_EQ(kind, "print");
        SetDlgItemText(dialog, platform::commondialog::kCopies, "2");
        return IDOK;
    });
    PRINTDLG print;
    print.hwndOwner = owner->handle;
    print.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&print));
    platform::setCommonDialogResponder(previous);
    EXPECT_EQ(print.nCopies, 2);
    ASSERT_TRUE(print.hDC);
    DOCINFO document;
    document.lpszDocName = "行情报表";
    document.lpszOutput = path.c_str();
    EXPECT_GT(StartDoc(print.hDC, &document), 0);
    // Each StartPage needs its EndPage, and all the pages have to lie between StartDoc and EndDoc.
    for (int page = 1; page <= 2; ++page) {
        EXPECT_EQ(StartPage(print.hDC), 1);
        std::string line = "第 " + std::to_string(page) + " 页";
        TextOut(print.hDC, 100, 100, line.c_str(), int(line.size()));
        EXPECT_EQ(EndPage(print.hDC), 1);
    }
    EXPECT_EQ(EndDoc(print.hDC), 1);
    std::string bytes;
    ASSERT_TRUE(platform::sys::readWholeFile(path, bytes));
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    // The page tree counts two pages, the ones drawn. The two copies asked for do not multiply
    // them, which would give 4.
    EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
    DeleteDC(print.hDC);
    EXPECT_EQ(platform::livePrinterPages(), 0);
    EXPECT_EQ(StartPage(print.hDC), 0) << "a deleted printer DC is refused";
}

TEST_F(GoldenFixture, ThePrintSetUpChoosesThePaperAndOrientationOfTheNextPages)
{
    // The chosen settings outlast the dialog and apply to later printers, so they are saved here
    // and put back at the end for the tests that follow.
    const platform::PageSettings kept = platform::currentPageSettings();
    auto previous = platform::setCommonDialogResponder([&](HWND dialog, const std::string& kind) {
        EXPECT_EQ(kind, "printsetup");
        EXPECT_TRUE(looksRight(dialog, "print_setup_dialog"));
        namespace cd = platform::commondialog;
        // A3 (the second paper), lying.
        SendDlgItemMessage(dialog, cd::kPaper, CB_SETCURSEL, 1, 0);
        CheckRadioButton(dialog, cd::kPortrait, cd::kLandscape, cd::kLandscape);
        return IDOK;
    });
    PRINTDLG setup;
    setup.hwndOwner = owner->handle;
    setup.Flags = PD_PRINTSETUP;
    EXPECT_TRUE(PrintDlg(&setup));
    platform::setCommonDialogResponder(previous);
    EXPECT_EQ(setup.hDC, nullptr) << "the set-up makes no printer";
    const platform::PageSettings chosen = platform::currentPageSettings();
    EXPECT_EQ(chosen.paper, "iso_a3");
    EXPECT_TRUE(chosen.landscape);
    // The next printer's page: 420 x 297 mm at 96 dots per inch, and its PDF page in points.
    TestFolder folder;
    std::string path = platform::sys::fromFsPath(folder.path()) + "/横向.pdf";
    PRINTDLG print;
    // PD_RETURNDEFAULT asks for a printer without showing a dialog, so no responder is needed and
    // the DC takes the settings just chosen.
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&print));
    BITMAP page{};
    GetObject(GetCurrentObject(print.hDC, OBJ_BITMAP), sizeof page, &page);
    // 420 / 25.4 * 96 = 1587.4 gives 1587 pixels, and 297 / 25.4 * 96 = 1122.5 gives 1123. The
    // width is the longer side because the page is lying.
    EXPECT_EQ(page.bmWidth, 1587);
    EXPECT_EQ(page.bmHeight, 1123);
    DOCINFO document;
    document.lpszOutput = path.c_str();
    EXPECT_GT(StartDoc(print.hDC, &document), 0);
    EXPECT_EQ(StartPage(print.hDC), 1);
    EXPECT_EQ(EndPage(print.hDC), 1);
    EXPECT_EQ(EndDoc(print.hDC), 1);
    DeleteDC(print.hDC);
    EXPECT_EQ(platform::livePrinterPages(), 0);
    std::string bytes;
    ASSERT_TRUE(platform::sys::readWholeFile(path, bytes));
    // The size follows from the whole pixels, not from the millimetres: 1587 * 72 / 96 = 1190.25
    // and 1123 * 72 / 96 = 842.25. A3 taken straight from 420 mm would be about 1190.55 points
    // wide.
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 1190.25 842.25 ]"), std::string::npos);
    // Cancelled, the set-up keeps what was chosen before.
    previous = platform::setCommonDialogResponder([](HWND dialog, const std::string&) {
        CheckRadioButton(dialog, platform::commondialog::kPortrait, platform::commondialog::kLandscape,
                         platform::commondialog::kPortrait);
        return IDCANCEL;
    });
    // Uses the same structure again, which still asks for the set-up. The responder picks portrait
    // before cancelling, so a dialog that stored choices at once would lose the landscape setting
    // checked next.
    EXPECT_FALSE(PrintDlg(&setup));
    platform::setCommonDialogResponder(previous);
    EXPECT_TRUE(platform::currentPageSettings().landscape);
    platform::setPageSettings(kept);
}

} // namespace

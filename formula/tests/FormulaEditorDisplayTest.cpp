// The formula text editor on a display (Xvfb): text typed with real keys and text committed by
// an input method land in the editor as GBK, and the screen shows what the headless render
// gives.
#include <gtk/gtk.h>

#include "DisplayTestSupport.h"
#include "FormulaEditorHost.h"
#include "editor/FormulaLexer.h"
#include "service/FormulaCore.h"

using namespace formula;
using namespace formula::test;
using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The test's input method: "n" starts composing, "space" commits "均线".
struct EditorImContext {
    GtkIMContext parent;
};
struct EditorImContextClass {
    GtkIMContextClass parent;
};

G_DEFINE_TYPE(EditorImContext, editor_im_context, GTK_TYPE_IM_CONTEXT)

gboolean editorImFilter(GtkIMContext* context, GdkEventKey* event)
{
    if (event->type != GDK_KEY_PRESS)
        return FALSE;
    if (event->keyval == GDK_KEY_n) {
        g_signal_emit_by_name(context, "preedit-start");
        return TRUE;
    }
    if (event->keyval == GDK_KEY_space) {
        g_signal_emit_by_name(context, "commit", reinterpret_cast<const char*>(u8"均线"));
        g_signal_emit_by_name(context, "preedit-end");
        return TRUE;
    }
    return FALSE;
}

void editor_im_context_class_init(EditorImContextClass* klass)
{
    GTK_IM_CONTEXT_CLASS(klass)->filter_keypress = editorImFilter;
}

void editor_im_context_init(EditorImContext*) {}

} // namespace

TEST(FormulaEditorDisplayTest, TypedAndInputMethodTextShowAsTheHeadlessRender)
{
    CFormulaCore core;
    EditorHost host;
    host.editor.SetFormulaService(&core);
    host.editor.InitEditor();
    host.editor.SetText("{量}\r\nA:");
    host.editor.SendMessage(MXE_GOTOPOS, 9, 0);
    platform::flushDisplay();
    ASSERT_TRUE(runUntil([] { return xFocusWindowNamed("formula-editor"); }));
    SetFocus(host.editor.m_hWnd);
    xType("ma");
    std::string text;
    ASSERT_TRUE(runUntil([&] {
        host.editor.GetText(text);
        return text == "{量}\r\nA:ma";
    })) << text;
    EXPECT_TRUE(host.editor.SendMessage(MXE_AUTOCACTIVE, 0, 0)) << "MA, MAX, ... begin with ma";

    GtkIMContext* context = GTK_IM_CONTEXT(g_object_new(editor_im_context_get_type(), nullptr));
    platform::setInputMethodContext(context);
    g_object_unref(context);
    xKey("n", true);
    xKey("n", false);
    xKey("space", true);
    xKey("space", false);
    ASSERT_TRUE(runUntil([&] {
        host.editor.GetText(text);
        return text == "{量}\r\nA:ma均线";
    })) << text;
    platform::setInputMethodContext(nullptr);
    EXPECT_FALSE(host.editor.SendMessage(MXE_AUTOCACTIVE, 0, 0)) << "no function begins with ma均线";
    EXPECT_EQ(host.editor.SendMessage(MXE_GETSTYLEAT, 11, 0), STYLE_FORMULA_TEXT) << "ma均线 is a name";
    expectScreenIsTheRender(host.editor.m_hWnd, "formula_editor_typed");
}

#include "dialogs/FormulaEditorDlg.h"
#include "dialogs/FormulaManagerDlg.h"
#include "dialogs/FormulaPickers.h"
#include "dialogs/ParamModifyDlg.h"

// The formula dialogs shown for real: what the X server shows of each is its headless picture
// (the manager's trees, the editor on a shipped formula, the indicator picker, the
// parameter-adjust dialog with its spins), and closing each leaves no window or drawing object.
TEST(FormulaDialogsOnTheDisplay, EachDialogOnScreenIsItsHeadlessRender)
{
    CFormulaCore core;
    ASSERT_GT(core.LoadSystemFormulas(), 100);
    ASSERT_TRUE(RegisterFormulaEditorClass());
    CIndexFormula* macd = nullptr;
    ASSERT_TRUE(core.GetFormulaSet()->FindFormula("MACD", 1, macd));
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    auto onScreen = [&](CDialog& dialog, const char* name) {
        dialog.ShowWindow(SW_SHOW);
        platform::flushDisplay();
        expectScreenIsTheRender(dialog.m_hWnd, name);
        dialog.DestroyWindow();
    };
    // Once the dialog object is gone too (a dialog's parts own their fonts).
    auto noneLeft = [&](const char* name) {
        platform::pumpMessages();
        const platform::LiveObjectCounts now = platform::liveObjectCounts();
        EXPECT_EQ(now.windows, start.windows) << name;
        EXPECT_EQ(now.gdiTotal(), start.gdiTotal()) << name;
    };
    {
        CVavevevOveagerDlg manager(&core, nullptr);
        ASSERT_TRUE(manager.CreateModeless());
        onScreen(manager, "formula_manager_screen");
    }
    noneLeft("formula_manager_screen");
    {
        CFormulaEditerDlg editor(&core, nullptr);
        editor.SetFormula(macd);
        ASSERT_TRUE(editor.CreateModeless());
        onScreen(editor, "formula_editor_screen");
    }
    noneLeft("formula_editor_screen");
    {
        CSelectIndexDlg picker(&core, nullptr);
        picker.SetOptions(1, 1);
        ASSERT_TRUE(picker.CreateModeless());
        onScreen(picker, "formula_picker_screen");
    }
    noneLeft("formula_picker_screen");
    {
        CIndexParamModifyDlg adjust(nullptr, [](CIndexFormula*) {});
        adjust.SetFormula(macd);
        ASSERT_TRUE(adjust.CreateModeless());
        onScreen(adjust, "formula_adjust_screen");
    }
    noneLeft("formula_adjust_screen");
}

namespace {

std::string editorText(CScintillaEdit& editor)
{
    std::string text;
    editor.GetText(text);
    return text;
}

void chord(const char* modifier, const char* key)
{
    xKey(modifier, true);
    xKey(key, true);
    xKey(key, false);
    xKey(modifier, false);
}

void press(const char* key)
{
    xKey(key, true);
    xKey(key, false);
}

} // namespace

// The editor dialog on the display, edited with real keys and the wheel: Ctrl+A and Delete
// clear the formula, Ctrl+Z brings it back, a selection made with Shift and the arrows is
// copied and pasted at the end, and the wheel scrolls a long formula; a test of a broken
// formula shows its Chinese error lines apart and whole in the message pane.
TEST(FormulaDialogsOnTheDisplay, TheEditorClearsUndoesPastesAndScrolls)
{
    CFormulaCore core;
    ASSERT_GT(core.LoadSystemFormulas(), 100);
    ASSERT_TRUE(RegisterFormulaEditorClass());
    CFormulaEditerDlg dialog(&core, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetWindowText("formula-editor-dialog");
    dialog.ShowWindow(SW_SHOW);
    platform::flushDisplay();
    ASSERT_TRUE(runUntil([] { return xFocusWindowNamed("formula-editor-dialog"); }));
    CScintillaEdit& editor = dialog.Editor();
    std::string formula = "{均线}\r\nA:MA(C,5);";
    for (int i = 0; i < 30; ++i)
        formula += "\r\nL" + std::to_string(i) + ":MA(C," + std::to_string(i + 2) + ");";
    editor.SetText(formula.c_str());
    editor.SetFocus();
    editor.SendMessage(MXE_GOTOPOS, 0, 0);
    platform::flushDisplay();

    chord("Control_L", "a");
    press("Delete");
    ASSERT_TRUE(runUntil([&] { return editorText(editor).empty(); })) << editorText(editor);
    expectScreenIsTheRender(dialog.m_hWnd, "formula_editor_cleared");
    chord("Control_L", "z");
    ASSERT_TRUE(runUntil([&] { return editorText(editor) == formula; })) << editorText(editor);

    // "{均线}" selected with Shift and Right (four characters), copied, pasted at the end.
    editor.SendMessage(MXE_GOTOPOS, 0, 0);
    xKey("Shift_L", true);
    for (int i = 0; i < 4; ++i)
        press("Right");
    xKey("Shift_L", false);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_GETSELECTIONEND, 0, 0) == 6; }));
    chord("Control_L", "c");
    chord("Control_L", "End");
    chord("Control_L", "v");
    ASSERT_TRUE(runUntil([&] { return editorText(editor) == formula + "{均线}"; }))
        << editorText(editor);

    // The wheel over the editor: three lines a notch.
    editor.SendMessage(MXE_GOTOPOS, 0, 0);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0) == 0; }));
    RECT placed;
    editor.GetWindowRect(&placed);
    xMove((placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2);
    xButton(5, true);
    xButton(5, false);
    xButton(5, true);
    xButton(5, false);
    ASSERT_TRUE(runUntil([&] { return editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0) == 6; }))
        << editor.SendMessage(MXE_GETFIRSTVISIBLELINE, 0, 0);
    expectScreenIsTheRender(dialog.m_hWnd, "formula_editor_wheeled");

    // Two broken lines: the message pane's Chinese lines on the screen.
    editor.SetText("{我的均线}\r\nA:MA(C,N);\r\nB:MA(C,,N);");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
    ASSERT_TRUE(runUntil([&] { return dialog.PaneText(0).find("错误句") != std::string::npos; }));
    expectScreenIsTheRender(dialog.m_hWnd, "formula_editor_errors");
    dialog.DestroyWindow();
}

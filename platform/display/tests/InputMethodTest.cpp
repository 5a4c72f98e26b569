// Text input through an input-method context of the test's own: keys it takes arrive as the
// processing key, its pre-edit is placed at our caret and announced, and committed text
// reaches the focus window once, as the bytes of its GBK form.
#include <gtk/gtk.h>

#include <cstring>

#include "DisplayTestSupport.h"
#include "TestWindow.h"

using namespace quorvin_test;

namespace {

// The test's input method: "n" starts composing, "space" commits the composed text.
struct TestImContext {
    GtkIMContext parent;
};
struct TestImContextClass {
    GtkIMContextClass parent;
};
GdkRectangle g_cursor{};
std::string g_toCommit;

G_DEFINE_TYPE(TestImContext, test_im_context, GTK_TYPE_IM_CONTEXT)

gboolean testFilter(GtkIMContext* context, GdkEventKey* event)
{
    if (event->type != GDK_KEY_PRESS)
        return FALSE;
    if (event->keyval == GDK_KEY_n) {
        g_signal_emit_by_name(context, "preedit-start");
        g_signal_emit_by_name(context, "preedit-changed");
        return TRUE;
    }
    if (event->keyval == GDK_KEY_space) {
        g_signal_emit_by_name(context, "commit", g_toCommit.c_str());
        g_signal_emit_by_name(context, "preedit-end");
        return TRUE;
    }
    return FALSE;
}

void testSetCursor(GtkIMContext*, GdkRectangle* area)
{
    g_cursor = *area;
}

void test_im_context_class_init(TestImContextClass* klass)
{
    GtkIMContextClass* im = GTK_IM_CONTEXT_CLASS(klass);
    im->filter_keypress = testFilter;
    im->set_cursor_location = testSetCursor;
}

void test_im_context_init(TestImContext*) {}

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::vector<Received> received(TestWindow& window, UINT message)
{
    std::lock_guard guard(window.lock);
    std::vector<Received> result;
    for (const Received& r : window.log)
        if (r.message == message)
            result.push_back(r);
    return result;
}

} // namespace

TEST(InputMethodTest, PreeditAtTheCaretAndCommitAsGbkBytes)
{
    GtkIMContext* context = GTK_IM_CONTEXT(g_object_new(test_im_context_get_type(), nullptr));
    platform::setInputMethodContext(context);
    g_object_unref(context);

    TestWindow window;
    createTestWindow(window, WS_POPUP | WS_VISIBLE, 300, 200, 200, 100);
    SetFocus(window.handle);
    CreateCaret(window.handle, nullptr, 1, 16);
    SetCaretPos(40, 12);
    platform::flushDisplay();
    RECT rect;
    GetWindowRect(window.handle, &rect);
    xMove(rect.left + 50, rect.top + 50);

    // "你好" and a character with no GBK form, which is left out.
    g_toCommit = reinterpret_cast<const char*>(u8"你好\U0001F600!");
    xKey("n", true);
    xKey("n", false);
    ASSERT_TRUE(runUntil([&] { return !received(window, WM_IME_STARTCOMPOSITION).empty(); }));
    EXPECT_EQ(g_cursor.x, 40);
    EXPECT_EQ(g_cursor.y, 12);
    xKey("space", true);
    xKey("space", false);
    ASSERT_TRUE(runUntil([&] { return received(window, WM_CHAR).size() == 5; }));
    ASSERT_TRUE(runUntil([&] { return !received(window, WM_IME_ENDCOMPOSITION).empty(); }));
    std::string bytes;
    for (const Received& r : received(window, WM_CHAR))
        bytes += char(r.wParam);
    EXPECT_EQ(bytes, "你好!"); // the literal is GBK in this program
    for (const Received& r : received(window, WM_KEYDOWN))
        EXPECT_EQ(r.wParam, WPARAM(VK_PROCESSKEY)); // the method took both keys
    DestroyCaret();
    DestroyWindow(window.handle);
    platform::setInputMethodContext(nullptr);
}
